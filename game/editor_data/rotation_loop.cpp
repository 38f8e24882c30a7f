/*
 * Turns elapsed time into an angle between two ends, either wrapping round or stopping at the far
 * end.
 */
#include "game/editor_data/rotation_loop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace rf {

void RotationLoop::describe(Fields<RotationLoop>& f) {
  f("from", &RotationLoop::from)("to", &RotationLoop::to)("duration", &RotationLoop::duration)("loop",
                                                                                               &RotationLoop::loop);
}

void RotationLoop::update() {
  if (duration <= 0) return;
  elapsed_ += engine().time().deltaTime();
  float t = elapsed_ / duration;
  // With the defaults, 4.5 seconds give t = 1.5, which wraps to 0.5 and an angle of 180; without
  // `loop`, t stays at 1.
  t = loop ? t - std::floor(t) : std::min(t, 1.0f);
  transform().setLocalRotation(from + (to - from) * t);
}

}  // namespace rf
