/*
 * Moves a widget property between two endpoints over time. A tween holds a linear factor from 0 to
 * 1; update advances it by elapsed time, delay and loop mode, then apply bends it through ease and
 * writes the blended value to the widget. Endpoints of every property share the same four floats,
 * so the property chosen at construction decides which of them are read. The widget is held by
 * plain pointer and must outlive the tween.
 */
#include "engine/ui/tween.h"

#include <cmath>

#include "engine/ui/widget.h"

namespace rf::ui {

float ease(Ease e, float t) {
  t = clamp01(t);
  constexpr float kBack = 1.70158f;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      float u = 1 - t;
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
    }
    case Ease::InSine: return 1 - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return 0.5f - 0.5f * std::cos(t * kPi);
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::OutElastic:
      // At t = 1 the formula would give 1 + 0.5 / 1024, so the ends are returned exactly.
      if (t <= 0 || t >= 1) return t;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::OutBounce: {
      // Since n equals d squared, each parabola meets its neighbour at 1: the first gives n * (1 /
      // d)^2 = 1, the second 0.75 + n * (0.5 / d)^2 = 1.
      constexpr float n = 7.5625f, d = 2.75f;
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
      }
      if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
      }
      t -= 2.625f / d;
      return n * t * t + 0.984375f;
    }
  }
  return t;
}

Tween::Tween(Widget& target, TweenProperty property) : target_(&target), property_(property) {
  // Sensible endpoints until told otherwise: the widget's current value to itself.
  switch (property) {
    case TweenProperty::Position: setPositions(target.position(), target.position()); break;
    case TweenProperty::Scale: setScales(target.scale(), target.scale()); break;
    case TweenProperty::Rotation: setRotations(target.rotation(), target.rotation()); break;
    case TweenProperty::Color: setColors(target.color(), target.color()); break;
    case TweenProperty::Alpha: setAlphas(target.alpha(), target.alpha()); break;
  }
}

void Tween::setPositions(Vec2 from, Vec2 to) {
  from_[0] = from.x;
  from_[1] = from.y;
  to_[0] = to.x;
  to_[1] = to.y;
}
void Tween::setScales(Vec2 from, Vec2 to) { setPositions(from, to); }
void Tween::setRotations(float from, float to) {
  from_[0] = from;
  to_[0] = to;
}
void Tween::setColors(Color from, Color to) {
  from_[0] = from.r;
  from_[1] = from.g;
  from_[2] = from.b;
  from_[3] = from.a;
  to_[0] = to.r;
  to_[1] = to.g;
  to_[2] = to.b;
  to_[3] = to.a;
}
void Tween::setAlphas(float from, float to) { setRotations(from, to); }

void Tween::restart() {
  factor_ = 0;
  play(1);
  // Writes the start value at once, so the widget shows it while the delay runs.
  apply();
}

// Neither direction resets the factor. Reversing at 0.4 takes 0.4 of the duration to get back to
// 0, after the delay has run again.
void Tween::playForward() { play(1); }
void Tween::playReverse() { play(-1); }

void Tween::play(int direction) {
  direction_ = direction;
  delayLeft_ = delay;
  playing_ = true;
}

void Tween::setFactor(float f) {
  factor_ = clamp01(f);
  apply();
}

void Tween::apply() const {
  float k = ease(easing, factor_);
  float v[4];
  // Unused slots blend 0 to 0. An eased value above 1 carries the result past the endpoint: 0 to
  // 100 at 1.088 gives 108.8.
  for (int i = 0; i < 4; ++i) v[i] = from_[i] + (to_[i] - from_[i]) * k;
  switch (property_) {
    case TweenProperty::Position: target_->setPosition({v[0], v[1]}); break;
    case TweenProperty::Scale: target_->setScale(Vec2{v[0], v[1]}); break;
    case TweenProperty::Rotation: target_->setRotation(v[0]); break;
    case TweenProperty::Color: target_->setColor({v[0], v[1], v[2], v[3]}); break;
    case TweenProperty::Alpha: target_->setAlpha(v[0]); break;
  }
}

void Tween::update(float scaledSeconds, float realSeconds) {
  if (!playing_) return;
  float dt = realTime ? realSeconds : scaledSeconds;
  // A paused game passes zero scaled time, which also holds the delay.
  if (dt <= 0) return;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    // With 0.1 s of delay left and a 0.25 s frame, 0.15 s goes into movement.
    dt = -delayLeft_;  // the part of this frame after the delay
    delayLeft_ = 0;
    if (dt <= 0) return;
  }
  // A step of 2 exceeds the whole 0 to 1 range, so a Once tween without duration finishes in one
  // update from any factor, in either direction.
  float step = duration > 0 ? dt / duration : 2.0f;
  float f = factor_ + step * static_cast<float>(direction_);
  bool finished = false;
  switch (loop) {
    case TweenLoop::Once:
      if (direction_ > 0 ? f >= 1 : f <= 0) {
        f = clamp01(f);
        finished = true;
      }
      break;
    case TweenLoop::Loop:
      if (duration <= 0) {
        f = direction_ > 0 ? 1.0f : 0.0f;
        break;
      }
      // Wraps both ways: 1.2 becomes 0.2, and -0.3 in reverse becomes 0.7.
      f -= std::floor(f);
      break;
    case TweenLoop::PingPong: {
      if (duration <= 0) {
        f = direction_ > 0 ? 1.0f : 0.0f;
        break;
      }
      // One period of 2 covers there and back: phase 0..1 rises, 1..2 falls.
      float phase = direction_ > 0 ? factor_ : 2 - factor_;
      // Falling at factor 0.3 is phase 1.7; a step of 0.5 reaches 2.2, which wraps to 0.2, rising
      // again. The direction stored below tells the next update which half it is in.
      phase = std::fmod(phase + step, 2.0f);
      if (phase <= 1) {
        f = phase;
        direction_ = 1;
      } else {
        f = 2 - phase;
        direction_ = -1;
      }
      break;
    }
  }
  factor_ = f;
  // Cleared before onFinished runs, so the handler can start this tween again without the new run
  // being stopped here.
  if (finished) playing_ = false;
  apply();
  if (finished && onFinished) onFinished();
}

}  // namespace rf::ui
