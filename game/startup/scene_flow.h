#pragma once
// Carries out the scene loader's requests: builds the loading scene, the menu, the
// gameplay scene on the level the menu chose, and the editor's scene, each with its
// interface, and keeps the scene-surviving overlay (the loader's mask and progress bar,
// the coin counter) on top of them. The window and the tests run one of these over a
// GameBootstrap and an interface root.
//
//   SceneFlow flow(game, ui.root());
//   flow.start();                       // the loading scene
//   ... every frame: game.loop().frame(); flow.afterFrame();

#include <string>

#include "engine/core/object.h"
#include "game/ingame_ui/ingame_ui.h"
#include "game/menu/menu_scene.h"

namespace rf {

class GameBootstrap;
class ShopCoinUI;
namespace ui {
class Image;
class Widget;
}  // namespace ui

class SceneFlow {
 public:
  SceneFlow(GameBootstrap& game, ui::Widget& uiRoot);
  ~SceneFlow();
  SceneFlow(const SceneFlow&) = delete;
  SceneFlow& operator=(const SceneFlow&) = delete;

  /// Builds the first scene: the loading scene.
  void start();
  /// Builds the scene asked for during the frame, if any. Answers whether one was built.
  bool afterFrame();
  /// Builds `name` now ("loading", "menu", "gameplay", "gameplayeditormode").
  bool build(const std::string& name);

  /// The active scene's name.
  const std::string& sceneName() const;
  /// Scenes built so far, counting the first.
  int loads() const { return loads_; }

  const MenuScene& menu() const { return menu_; }
  const IngameUi& hud() const { return hud_; }
  /// The loader's mask and its progress bar.
  ui::Widget* mask() const;
  ui::Image* progressBar() const;

 private:
  void showLoader();

  GameBootstrap& game_;
  ui::Widget& uiRoot_;
  Ref<ui::Widget> scenes_, overlay_, mask_;
  Ref<ui::Image> progress_;
  MenuScene menu_;
  IngameUi hud_;
  int loads_ = 0;
};

/// Widget names of the overlay.
inline constexpr const char* kLoaderMask = "loaderMask";
inline constexpr const char* kLoaderProgress = "loaderProgress";

}  // namespace rf
