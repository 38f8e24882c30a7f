#pragma once
// Runs the started sequences: each waits in scaled time, real time, for the next frame
// or for the next physics step.

#include <coroutine>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace rf {

class Time;

class Sequencer {
 public:
  explicit Sequencer(const Time& time) : time_(time) {}
  ~Sequencer();
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;

  /// Starts `seq` owned by `owner` (an object id, or empty for none) and runs it up to
  /// its first wait. Returns an empty handle when the sequence ended at once.
  SequenceHandle start(ObjectId owner, Sequence seq);
  /// Stops one sequence; safe from inside that sequence. Clears the handle.
  void stop(SequenceHandle& h);
  void stopAll(ObjectId owner);
  void stopEverything();
  bool running(SequenceHandle h) const;
  size_t runningCount() const;

  /// Called by the engine after update: resumes due scaled/real waits and next-frame waits.
  void resumeFrame();
  /// Called by the engine after each physics step.
  void resumeFixedStep();

  // Used by the awaiters.
  void suspend(uint64_t id, std::coroutine_handle<> resumePoint, WaitKind kind, double seconds);
  void finished(uint64_t id);

 private:
  struct Entry {
    ObjectId owner;
    std::coroutine_handle<> root;
    std::coroutine_handle<> resumePoint;
    WaitKind kind = WaitKind::NextFrame;
    double wakeAt = 0;
    uint64_t frameArmed = 0;  // a next-frame wait armed in this frame resumes in a later one
    uint64_t stepArmed = 0;
    bool running = false;  // inside its own resume
    bool stopRequested = false;
    bool done = false;
    bool waiting = false;  // listed in the waits of its kind
  };
  void resumeWhere(bool fixedStep);
  void resume(uint64_t id);
  void destroyEntry(uint64_t id);
  void listWait(uint64_t id, Entry& e);
  void unlistWait(uint64_t id, Entry& e);
  /// Adds `id` to `due` when its wait is over in this pass.
  void collectIfDue(uint64_t id, uint64_t startedBefore, bool fixedStep, std::vector<uint64_t>& due) const;

  const Time& time_;
  uint64_t nextId_ = 1;
  std::map<uint64_t, Entry> entries_;  // ordered by start: resumes run in start order
  // The waiting sequences by what ends their wait, so that a pass looks only at those
  // that can be due (a level with hundreds of effects on timers has hundreds waiting),
  // and the sequences of each owner, so that a destroyed object finds its own at once.
  std::set<uint64_t> stepWaits_, frameWaits_;
  std::set<std::pair<double, uint64_t>> scaledWaits_, realWaits_;  // by wake time
  std::map<ObjectId, std::vector<uint64_t>> byOwner_;              // ids in start order
};

}  // namespace rf
