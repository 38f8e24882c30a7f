#include "game/gameplay/gameplay_scene.h"

#include "engine/core/log.h"

namespace rf {

void LoadUIAsync::LoadMenu() {
  requests_.emplace_back("menu");
  log::info("scene flow: the menu is not built yet; staying in the gameplay scene");
}

void LoadUIAsync::LoadGameEditorMode() {
  requests_.emplace_back("gameplayeditormode");
  log::info("scene flow: the map editor is not built yet; staying in the gameplay scene");
}

}  // namespace rf
