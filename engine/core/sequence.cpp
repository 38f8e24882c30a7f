/*
 * Drives coroutines that wait for frames, fixed steps or seconds. start runs a sequence up to its
 * first wait, where suspend stores the resume point and files the entry under its kind of wait;
 * resumeFrame and resumeFixedStep later collect the due ids and resume them. Nested sequences
 * share the id of their root, so a whole chain is one entry. While an entry runs, finished and
 * stop only set flags on it, and resume destroys it once control is back.
 */
#include "engine/core/sequence.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/sequencer.h"
#include "engine/core/time.h"

namespace rf {

// A finished child hands control straight to its parent. A finished root is only marked done, and
// the no-op handle returns control to Sequencer::resume, which frees it.
std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.sequencer) p.sequencer->finished(p.id);
  return std::noop_coroutine();
}

// The child takes over the parent's id, so a wait deep inside it suspends the shared entry with
// the child as resume point. Returning h_ starts the child at once, without waiting for a frame.
std::coroutine_handle<> Sequence::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
  auto& child = h_.promise();
  child.sequencer = parent.promise().sequencer;
  child.id = parent.promise().id;
  child.continuation = parent;
  return h_;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.sequencer) p.sequencer->suspend(p.id, h, kind, seconds);
}

// --- Sequencer ---

Sequencer::~Sequencer() { stopEverything(); }

SequenceHandle Sequencer::start(ObjectId owner, Sequence seq) {
  Sequence::Handle h = seq.release();
  if (!h) return {};
  uint64_t id = nextId_++;
  h.promise().sequencer = this;
  h.promise().id = id;
  Entry& e = entries_[id];
  e.owner = owner;
  // A sequence without an owner is out of reach for stopAll; only its handle or stopEverything
  // ends it.
  if (owner) byOwner_[owner].push_back(id);
  e.root = h;
  e.resumePoint = h;
  resume(id);
  // The first run may already have reached the end, in which case the caller gets an empty handle.
  if (!entries_.count(id)) return {};
  return SequenceHandle{id};
}

void Sequencer::resume(uint64_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  unlistWait(id, it->second);
  it->second.running = true;
  std::coroutine_handle<> point = it->second.resumePoint;
  point.resume();
  it = entries_.find(id);  // std::map nodes are stable, but be explicit
  if (it == entries_.end()) return;
  it->second.running = false;
  if (it->second.done || it->second.stopRequested) destroyEntry(id);
}

void Sequencer::destroyEntry(uint64_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  unlistWait(id, it->second);
  if (const ObjectId owner = it->second.owner) {
    auto mine = byOwner_.find(owner);
    if (mine != byOwner_.end()) {
      std::erase(mine->second, id);
      if (mine->second.empty()) byOwner_.erase(mine);
    }
  }
  // The entry goes before the frame, because destroying the frame runs the destructors of its
  // locals, and one that calls back into the sequencer must find the entry gone.
  std::coroutine_handle<> root = it->second.root;
  entries_.erase(it);
  root.destroy();
}

void Sequencer::listWait(uint64_t id, Entry& e) {
  switch (e.kind) {
    case WaitKind::NextFixedStep: stepWaits_.insert(id); break;
    case WaitKind::NextFrame: frameWaits_.insert(id); break;
    case WaitKind::ScaledSeconds: scaledWaits_.insert({e.wakeAt, id}); break;
    case WaitKind::RealSeconds: realWaits_.insert({e.wakeAt, id}); break;
  }
  e.waiting = true;
}

void Sequencer::unlistWait(uint64_t id, Entry& e) {
  if (!e.waiting) return;
  switch (e.kind) {
    case WaitKind::NextFixedStep: stepWaits_.erase(id); break;
    case WaitKind::NextFrame: frameWaits_.erase(id); break;
    case WaitKind::ScaledSeconds: scaledWaits_.erase({e.wakeAt, id}); break;
    case WaitKind::RealSeconds: realWaits_.erase({e.wakeAt, id}); break;
  }
  e.waiting = false;
}

void Sequencer::suspend(uint64_t id, std::coroutine_handle<> resumePoint, WaitKind kind, double seconds) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  // Has to come before kind and wakeAt change, as they are the key under which the old wait is
  // filed.
  unlistWait(id, e);
  e.resumePoint = resumePoint;
  e.kind = kind;
  // Remembering the frame makes even a wait of 0 seconds last until a later one: armed in frame
  // 10, it fails frameCount() > 10 there and can wake in frame 11 at the earliest.
  e.frameArmed = time_.frameCount();
  e.stepArmed = time_.fixedStepCount();
  if (kind == WaitKind::ScaledSeconds)
    e.wakeAt = time_.time() + seconds;
  else if (kind == WaitKind::RealSeconds)
    e.wakeAt = time_.realtime() + seconds;
  listWait(id, e);
}

void Sequencer::finished(uint64_t id) {
  auto it = entries_.find(id);
  if (it != entries_.end()) it->second.done = true;
}

void Sequencer::stop(SequenceHandle& h) {
  auto it = entries_.find(h.id);
  h = {};
  if (it == entries_.end()) return;
  // A sequence that stops itself is still executing, and destroying it now would free the frame
  // under it. resume sees the flag when control returns.
  if (it->second.running)
    it->second.stopRequested = true;  // it ends at its next wait
  else
    destroyEntry(it->first);
}

void Sequencer::stopAll(ObjectId owner) {
  if (!owner) return;
  auto mine = byOwner_.find(owner);
  if (mine == byOwner_.end()) return;
  // Copied because stop can erase ids from this very list, and drops the list itself with its last
  // id.
  const std::vector<uint64_t> ids = mine->second;
  for (uint64_t id : ids) {
    SequenceHandle h{id};
    stop(h);
  }
}

void Sequencer::stopEverything() {
  std::vector<uint64_t> ids;
  for (auto& [id, e] : entries_) ids.push_back(id);
  for (uint64_t id : ids) {
    SequenceHandle h{id};
    stop(h);
  }
}

// Counts a finished or stopped sequence as not running even while its entry still exists.
bool Sequencer::running(SequenceHandle h) const {
  auto it = entries_.find(h.id);
  return it != entries_.end() && !it->second.done && !it->second.stopRequested;
}

size_t Sequencer::runningCount() const {
  size_t n = 0;
  for (auto& [id, e] : entries_)
    if (!e.done && !e.stopRequested) ++n;
  return n;
}

void Sequencer::collectIfDue(uint64_t id, uint64_t startedBefore, bool fixedStep, std::vector<uint64_t>& due) const {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  const Entry& e = it->second;
  if (id >= startedBefore || e.running || e.done || e.stopRequested) return;
  bool wake = false;
  switch (e.kind) {
    case WaitKind::NextFixedStep: wake = fixedStep && time_.fixedStepCount() > e.stepArmed; break;
    case WaitKind::NextFrame: wake = !fixedStep && time_.frameCount() > e.frameArmed; break;
    case WaitKind::ScaledSeconds:
      wake = !fixedStep && time_.frameCount() > e.frameArmed && time_.time() >= e.wakeAt;
      break;
    case WaitKind::RealSeconds:
      wake = !fixedStep && time_.frameCount() > e.frameArmed && time_.realtime() >= e.wakeAt;
      break;
  }
  if (wake) due.push_back(id);
}

void Sequencer::resumeWhere(bool fixedStep) {
  if (entries_.empty()) return;
  // Only sequences that existed before this pass; ones started during it ran already.
  const uint64_t last = nextId_;
  // Ids are gathered before anything resumes, since resuming removes waits from these sets and
  // adds new ones.
  std::vector<uint64_t> due;
  if (fixedStep) {
    for (uint64_t id : stepWaits_) collectIfDue(id, last, true, due);
  } else {
    for (uint64_t id : frameWaits_) collectIfDue(id, last, false, due);
    for (const auto& [at, id] : scaledWaits_) {
      // Waits are ordered by wake time, so the first one still ahead ends the scan: at time 2.6, a
      // wait for 2.5 is collected and one for 2.7 stops the loop.
      if (at > time_.time()) break;
      collectIfDue(id, last, false, due);
    }
    for (const auto& [at, id] : realWaits_) {
      if (at > time_.realtime()) break;
      collectIfDue(id, last, false, due);
    }
    // In start order, whatever they waited for.
    std::sort(due.begin(), due.end());
  }
  for (uint64_t id : due) {
    auto it = entries_.find(id);
    // A sequence resumed earlier in this pass may have stopped this one.
    if (it == entries_.end() || it->second.stopRequested) continue;
    resume(id);
  }
}

void Sequencer::resumeFrame() { resumeWhere(false); }
void Sequencer::resumeFixedStep() { resumeWhere(true); }

}  // namespace rf
