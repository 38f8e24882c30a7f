#include "engine/core/headless.h"

#include "engine/core/engine.h"

namespace rf {

void HeadlessLoop::frame() { engine_.frame(frameSeconds_); }

void HeadlessLoop::advance(double seconds) {
  while (seconds > 1e-9) {
    float dt = seconds < frameSeconds_ ? static_cast<float>(seconds) : frameSeconds_;
    engine_.frame(dt);
    seconds -= dt;
  }
}

bool HeadlessLoop::runUntil(const std::function<bool()>& pred, double maxSeconds) {
  double elapsed = 0;
  while (true) {
    if (pred()) return true;
    if (elapsed >= maxSeconds - 1e-9) return false;
    engine_.frame(frameSeconds_);
    elapsed += frameSeconds_;
  }
}

}  // namespace rf
