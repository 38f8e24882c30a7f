#pragma once
// Builds the menu scene: the controller's object (with the menu music), every widget of
// the main panel, the level list, the confirmation dialog and the no-internet panel, and
// wires each button to the operation it stands for.
//
//   Scene& scene = engine.loadScene("menu");
//   MenuScene menu = installMenuScene(scene, ui.root());

#include "engine/core/object.h"

namespace rf {

class MenuUIController;
class Scene;
namespace ui {
class Widget;
}

struct MenuScene {
  Ref<MenuUIController> controller;
  Ref<ui::Widget> root;
};

/// The widgets go with the scene (the controller destroys them).
MenuScene installMenuScene(Scene& scene, ui::Widget& parent);

/// Whether this build carries the developer aids (the coin button, the item keys).
bool developerBuild();

/// Widget name of the menu's root.
inline constexpr const char* kMenuUiRoot = "menuUi";

}  // namespace rf
