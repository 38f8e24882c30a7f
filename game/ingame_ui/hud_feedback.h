#pragma once
// What the HUD adds to the flight for the eye: a tint over the world while slow motion
// runs, and the points of a big award rising from the doll.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace rf {

class GameController;
namespace ui {
class Label;
class Widget;
}  // namespace ui

class HudFeedback : public Behaviour {
 public:
  /// An award of at least this many points rises from the doll.
  static constexpr int64_t kBigAward = 100;
  /// Reference pixels a floating award rises, and its seconds on screen.
  static constexpr float kRise = 110;
  static constexpr float kFloatSeconds = 0.9f;
  /// Reference pixels above the hip a floating award starts, clear of the doll.
  static constexpr float kAbove = 70;

  Ref<GameController> gameController;
  /// Covers the world (under the HUD's own widgets) while slow motion runs.
  Ref<ui::Widget> slowTint;
  /// Labels reused in turn for the floating awards.
  std::vector<Ref<ui::Label>> floaters;

  void start() override;
  void update() override;
  void onDestroy() override;

  /// Shows "+amount" rising from the doll's hip (where the camera shows it).
  void showAward(int64_t amount);

 private:
  std::vector<Subscription> subs_;
  int64_t lastTotal_ = 0;
  size_t nextFloater_ = 0;
};

/// The widgets `HudFeedback` drives, built under `parent` (first, so the HUD draws over them).
struct HudFeedbackWidgets {
  Ref<ui::Widget> slowTint;
  std::vector<Ref<ui::Label>> floaters;
};
HudFeedbackWidgets buildHudFeedback(ui::Widget& parent);

}  // namespace rf
