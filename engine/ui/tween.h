#pragma once
// Tweens animate one property of a widget between two values. A tween is created
// stopped; restart() runs it from its start, playForward()/playReverse() from where it is.

#include <functional>

#include "engine/core/math.h"
#include "engine/ui/geometry.h"

namespace rf::ui {

class Widget;

enum class TweenProperty { Position, Scale, Rotation, Color, Alpha };
enum class TweenLoop { Once, Loop, PingPong };
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutElastic,
  OutBounce
};

/// Eased progress for t in [0, 1]; every curve starts at 0 and ends at 1.
float ease(Ease e, float t);

class Tween {
 public:
  Tween(Widget& target, TweenProperty property);

  Widget& target() const { return *target_; }
  TweenProperty property() const { return property_; }

  // Endpoints; use the setter matching the property.
  void setPositions(Vec2 from, Vec2 to);
  void setScales(Vec2 from, Vec2 to);
  void setRotations(float fromDegrees, float toDegrees);
  void setColors(Color from, Color to);
  void setAlphas(float from, float to);

  float duration = 0.3f;
  /// Seconds before the first movement after each play or restart.
  float delay = 0;
  Ease easing = Ease::Linear;
  TweenLoop loop = TweenLoop::Once;
  /// Runs on real time, so it keeps moving while the game is paused or slowed.
  bool realTime = false;
  /// Called once a Once tween reaches its end (either end when playing in reverse).
  std::function<void()> onFinished;

  /// Back to the start and play forward.
  void restart();
  void playForward();
  void playReverse();
  /// Stops where it is.
  void stop() { playing_ = false; }
  bool playing() const { return playing_; }
  /// Progress before easing, 0 at the start and 1 at the end.
  float factor() const { return factor_; }
  /// Jumps to a progress and writes the value.
  void setFactor(float f);
  /// The value at the current progress written to the widget.
  void apply() const;

  void update(float scaledSeconds, float realSeconds);

 private:
  void play(int direction);

  Widget* target_;
  TweenProperty property_;
  float from_[4] = {0, 0, 0, 0}, to_[4] = {0, 0, 0, 0};
  float factor_ = 0;
  int direction_ = 1;
  float delayLeft_ = 0;
  bool playing_ = false;
};

}  // namespace rf::ui
