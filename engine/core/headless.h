#pragma once
// Drives the engine without a window from a manual clock: tests, benchmarks and batch runs.

#include <functional>

namespace rf {

class Engine;

class HeadlessLoop {
 public:
  explicit HeadlessLoop(Engine& engine, float frameSeconds = 1.0f / 60.0f)
      : engine_(engine), frameSeconds_(frameSeconds) {}

  /// Runs one frame of the frame length.
  void frame();
  /// Runs whole frames until `seconds` of real time have passed (the last frame is shortened).
  void advance(double seconds);
  /// Runs frames until `pred` holds (checked before each frame) or `maxSeconds` of real time
  /// have passed. Answers whether `pred` held.
  bool runUntil(const std::function<bool()>& pred, double maxSeconds);

  float frameSeconds() const { return frameSeconds_; }
  void setFrameSeconds(float s) { frameSeconds_ = s; }

 private:
  Engine& engine_;
  float frameSeconds_;
};

}  // namespace rf
