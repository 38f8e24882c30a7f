#pragma once
// The gameplay screen's mission strip: when a dismount is set up on a level with an
// unlock mission, a strip under the score slides in with the mission's text, what it pays
// and a tick once it is done, and slides out again 5 s of game time later.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/base/game_types.h"

namespace rf {

class GameController;
class Level;
namespace ui {
class Label;
class Tween;
class Widget;
}  // namespace ui

class PanelMission : public Behaviour {
 public:
  static constexpr float kShownSeconds = 5;

  void start() override;
  void onDestroy() override;

  /// Cancels a slide-out still waiting and asks for one kShownSeconds from now.
  void TweenBack();
  /// The strip slides out.
  void realTween();
  /// Fills the strip from the level's mission and slides it in; false (and nothing shown)
  /// when the level has no mission.
  bool ShowMission(const Level& level);

  /// The strip; its position tween slides it in (forward) and out (reverse).
  Ref<ui::Widget> panel;
  Ref<ui::Label> lbDesc, lbReward;
  Ref<ui::Widget> tickicon;
  Ref<GameController> gameController;

  ui::Tween* tweener() const;
  bool slideOutPending() const;

 private:
  Sequence slideOutLater();
  void onState(GAMESTATE state);

  SequenceHandle pending_;
  Subscription state_;
  GAMESTATE last_ = GAMESTATE::JUST_LOADED;
};

/// Builds the strip's widgets under `root` (off screen to the left until it slides in) and
/// hands them to `mission`.
void buildPanelMission(ui::Widget& root, PanelMission& mission);

}  // namespace rf
