#pragma once
// Game time: scaled time that stretches and stops with the time scale, and real time.

#include <cstdint>

namespace rf {

class Time {
 public:
  /// Scaled seconds since the engine started.
  double time() const { return time_; }
  /// Scaled seconds of this frame; inside fixedUpdate, the physics step length.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  /// Real seconds since the engine started.
  double realtime() const { return realtime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Scaled time at the start of the current (or last) physics step.
  double fixedTime() const { return fixedTime_; }

  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 1e-5f ? dt : 1e-5f; }
  /// Longest scaled time one frame may simulate; the rest is dropped.
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void setMaximumDeltaTime(float dt) { maximumDeltaTime_ = dt; }

  uint64_t frameCount() const { return frameCount_; }
  uint64_t fixedStepCount() const { return fixedStepCount_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class Engine;
  double time_ = 0, realtime_ = 0, fixedTime_ = 0, accumulator_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  float timeScale_ = 1, fixedDeltaTime_ = 1.0f / 60.0f, maximumDeltaTime_ = 1.0f / 3.0f;
  uint64_t frameCount_ = 0, fixedStepCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace rf
