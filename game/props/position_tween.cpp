/*
 * Slides an object between two local positions by advancing a factor from 0 to 1 each frame while
 * playing.
 */
#include "game/props/position_tween.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace rf {

void PositionTween::describe(Fields<PositionTween>& f) {
  f("from", &PositionTween::from)("to", &PositionTween::to)("duration", &PositionTween::duration);
}

void PositionTween::restart() {
  factor_ = 0;
  playing_ = true;
  apply();
}

void PositionTween::resetToBeginning() {
  factor_ = 0;
  playing_ = false;
  apply();
}

void PositionTween::update() {
  if (!playing_) return;
  // With a duration of 0.15, a frame of 0.03 adds 0.2. A zero or negative duration skips the
  // division and finishes on this update.
  factor_ = duration > 0 ? factor_ + engine().time().deltaTime() / duration : 1.0f;
  if (factor_ >= 1) {
    factor_ = 1;
    playing_ = false;
  }
  apply();
}

void PositionTween::apply() { transform().setLocalPosition(lerp(from, to, factor_)); }

}  // namespace rf
