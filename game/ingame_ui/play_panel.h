#pragma once
// The play panel: everything shown before and during the flight. Score and best at the
// top left, coins, pause and mini map at the top right, the pre-launch button row (or the
// flight row), the power bar and the big bottom button of each state.

#include <array>

#include "engine/core/object.h"
#include "engine/ui/geometry.h"

namespace rf {
namespace ui {
class Button;
class Grid;
class Image;
class Label;
class Panel;
class Widget;
}  // namespace ui

/// Where the play panel's main pieces sit in the 720x1280 reference (centres and sizes),
/// shared with the screenshot checks.
namespace play_layout {
inline constexpr ui::Vec2 kDismountCentre{360, 1150};
inline constexpr ui::Vec2 kDismountSize{420, 150};
inline constexpr ui::Vec2 kPowerBarCentre{360, 1010};
inline constexpr ui::Vec2 kPowerBarSize{600, 64};
inline constexpr ui::Vec2 kButtonRowCentre{360, 880};
inline constexpr ui::Vec2 kScoreCardCentre{170, 90};
inline constexpr ui::Vec2 kScoreCardSize{300, 130};
}  // namespace play_layout

struct PlayPanel {
  /// The panel itself (`simulating` of the HUD).
  Ref<ui::Widget> root;
  /// The score card and the power bar's frame: dark see-through panels over the world.
  Ref<ui::Panel> scoreCard, powerFrame;
  Ref<ui::Label> scoreCaption, bestCaption, scoreValue, bestValue;
  Ref<ui::Button> pauseButton, viewMapButton, tryDollButton;
  /// The power bar object: the bar and the dismount button.
  Ref<ui::Widget> powerBar;
  Ref<ui::Image> powerFill;
  Ref<ui::Button> dismount;
  /// Pre-launch row: doll, vehicle, kit, props, pose.
  Ref<ui::Grid> buttonGrid;
  Ref<ui::Button> dollButton, vehicleButton, kitButton, propsButton, poseButton;
  /// New-item badges on the doll, vehicle, kit and props buttons.
  std::array<Ref<ui::Widget>, 4> badges;
  /// Flight row: eject, use kit, hero power.
  Ref<ui::Grid> simulatingGrid;
  Ref<ui::Button> ejectButton, useKitButton, powButton;
  Ref<ui::Widget> groupBottomPropPlacing, groupBottomSimulating;
  Ref<ui::Button> ready, clearProp, reset;
};

PlayPanel buildPlayPanel(ui::Widget& parent);

}  // namespace rf
