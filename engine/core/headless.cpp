#include "engine/core/headless.h"

#include "engine/core/engine.h"

#include <cmath>

namespace rf {

void HeadlessLoop::frame() { engine_.frame(frameSeconds_); }

void HeadlessLoop::advance(double seconds) {
  // Whole frames first, counted rather than summed, so advance(1) at 60 fps is exactly
  // 60 frames whatever the rounding of 1/60.
  double exact = seconds / frameSeconds_;
  auto frames = static_cast<long long>(std::floor(exact));
  if (exact - std::floor(exact) > 1 - 1e-4) ++frames;
  for (long long i = 0; i < frames; ++i) engine_.frame(frameSeconds_);
  double rest = seconds - static_cast<double>(frames) * frameSeconds_;
  if (rest > 1e-4 * frameSeconds_) engine_.frame(static_cast<float>(rest));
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
