#pragma once
// Plays named animation states. The poses themselves are drawn (or applied) elsewhere;
// this keeps which state runs and how far it is.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace rf {

class Animator : public Component {
 public:
  struct State {
    std::string name;
    /// Seconds per cycle.
    float length = 1;
    bool loop = true;
    static void describe(Fields<State>& f);
  };

  std::vector<State> states;
  /// Played when the component is enabled; empty plays nothing.
  std::string defaultState;
  /// Multiplies the advance of the state time.
  float speed = 1;

  static void describe(Fields<Animator>& f);

  void onEnable() override;
  void update() override;

  /// Starts the named state from its beginning; logs and keeps the current one if unknown.
  void play(const std::string& name);
  bool hasState(const std::string& name) const;
  /// Empty when nothing plays.
  const std::string& currentState() const { return current_; }
  bool isPlaying(const std::string& name) const { return !current_.empty() && current_ == name; }
  /// Seconds since the current state started, times speed.
  float stateTime() const { return stateTime_; }
  /// Cycles completed as a fraction (1.5 = half-way through the second cycle); a
  /// non-looping state stops at 1.
  float normalizedTime() const;

 private:
  const State* find(const std::string& name) const;

  std::string current_;
  float stateTime_ = 0;
};

}  // namespace rf
