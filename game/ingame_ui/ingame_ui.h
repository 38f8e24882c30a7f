#pragma once
// Puts the in-game interface together: builds every screen's widgets under a parent
// widget (normally the interface root), adds the HUD behaviours to the gameplay scene and
// wires each button to the controller operation it stands for.
//
//   GameplaySceneObjects objs = game.enterGameplay(level);
//   IngameUi hud = installIngameUi(engine.scene(), ui.root(), objs.controller.get());

#include "engine/core/object.h"

namespace rf {

class EndgameUIController;
class GameController;
class HudFeedback;
class IngameMultilang;
class IngameUIController;
class PauseUIController;
class PowerBar;
class Scene;
namespace ui {
class Widget;
}

struct IngameUi {
  Ref<IngameUIController> hud;
  Ref<PowerBar> powerBar;
  Ref<EndgameUIController> endgame;
  Ref<IngameMultilang> multilang;
  Ref<PauseUIController> pause;
  Ref<HudFeedback> feedback;
  /// The widget everything of the in-game interface hangs under.
  Ref<ui::Widget> root;
};

/// `controller` null: the scene's live controller. The widgets go when the scene does.
IngameUi installIngameUi(Scene& scene, ui::Widget& parent, GameController* controller = nullptr);

/// Widget name of the in-game interface's root.
inline constexpr const char* kIngameUiRoot = "ingameUi";

}  // namespace rf
