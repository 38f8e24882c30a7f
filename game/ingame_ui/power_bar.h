#pragma once
// The launch control: while the dismount button is held the fill runs up and down between
// empty and full; releasing it launches the dismount with the fill as its strength.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace rf {

class GameController;
namespace ui {
class Image;
class Widget;
}  // namespace ui

class PowerBar : public Behaviour {
 public:
  /// Fill travelled per second of scaled time.
  static constexpr float kSpeed = 1.8f;

  void start() override;
  void update() override;

  /// The fill amount, 0 to 1; writing clamps.
  float Value() const { return value_; }
  void setValue(float v);

  /// One frame of `dt` scaled seconds: moves the fill while the button is held and turns
  /// it round at either end.
  void advance(float dt);

  // Buttons.
  void dismountDown();
  /// Launches with the current fill, whatever it is, if the button was held and the bar
  /// is armed (a release while paused or after the launch launches nothing).
  void dismountUp();
  /// The press was lost without a release (the window lost focus): the bar stops, and
  /// nothing is launched.
  void dismountCancel();
  void readyDismount();
  void resetDismount();
  void ShowReset();

  // Called by the HUD on state changes.
  void prepare();
  void propsplacing();
  void simulating();

  /// A ShowReset is waiting for its second.
  bool resetPending() const { return static_cast<bool>(showReset_); }

  /// The bar; its fill amount shows the value.
  Ref<ui::Image> imageSprite;
  /// The dismount button is held.
  bool down = false;
  /// Direction of travel: +1 up, -1 down; 0 until the first frame that moves the bar.
  int side = 0;
  Ref<ui::Widget> dismount, reset, ready;
  Ref<GameController> gc;

 private:
  Sequence showResetLater();
  void refreshFill();

  float value_ = 0;
  SequenceHandle showReset_;
};

}  // namespace rf
