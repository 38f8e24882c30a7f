#pragma once
// Sequences: timed multi-step behaviour written as C++20 coroutines.
//
//   Sequence Door::open() {
//     co_await waitSeconds(1);      // scaled time: stretches in slow motion, stops at scale 0
//     co_await waitRealtime(0.5f);  // real time
//     co_await nextFrame();
//     co_await nextFixedStep();
//     co_await closeLater();        // another Sequence, run to its end
//   }
//
// A sequence starts running at once, up to its first wait. Coroutines are member
// functions or free functions taking arguments by value: never capturing lambdas.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace rf {

class Sequencer;

class Sequence {
 public:
  struct promise_type {
    Sequencer* sequencer = nullptr;
    uint64_t id = 0;                       // the root sequence this frame belongs to
    std::coroutine_handle<> continuation;  // the awaiting parent, for nested sequences

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() { destroy(); }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a sequence from inside another runs it to its end first.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
  void await_resume() const noexcept {}

 private:
  void destroy() {
    if (h_) std::exchange(h_, {}).destroy();
  }
  Handle h_;
};

/// Names one started sequence. Empty (false) when nothing was started.
struct SequenceHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const SequenceHandle&) const = default;
};

enum class WaitKind { ScaledSeconds, RealSeconds, NextFrame, NextFixedStep };

struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};

/// Waits `s` seconds of scaled game time.
inline WaitAwaiter waitSeconds(double s) { return {WaitKind::ScaledSeconds, s}; }
/// Waits `s` seconds of real time, whatever the time scale.
inline WaitAwaiter waitRealtime(double s) { return {WaitKind::RealSeconds, s}; }
/// Resumes in the next frame, after update.
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0}; }
/// Resumes after the next physics step.
inline WaitAwaiter nextFixedStep() { return {WaitKind::NextFixedStep, 0}; }

}  // namespace rf
