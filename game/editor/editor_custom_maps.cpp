#include "game/editor/editor_custom_maps.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/base/game_setup.h"
#include "game/editor/game_editor_controller.h"
#include "game/editor_data/game_data_editor_mode.h"
#include "game/gameplay/template_map.h"

namespace rf {

int EditorCustomMaps::currentMapId() const {
  const GameDataEditorMode* store = GameDataEditorMode::instance(engine_);
  return store ? store->id_level_current : 0;
}

std::optional<int64_t> EditorCustomMaps::bestScore(int mapId) const {
  const GameDataEditorMode* store = GameDataEditorMode::instance(engine_);
  if (!store) return std::nullopt;
  std::optional<LevelEditor> h = store->findHeader(mapId, /*includeDeleted=*/false);
  if (!h) return std::nullopt;
  return h->bestScore;
}

bool EditorCustomMaps::writeBestScore(int mapId, int64_t score) {
  GameDataEditorMode* store = GameDataEditorMode::instance(engine_);
  if (!store) return false;
  std::optional<LevelEditor> h = store->findHeader(mapId, /*includeDeleted=*/false);
  if (!h) return false;
  h->bestScore = score;
  return store->WriteLevelEditor(*h);
}

void registerEditor(GameSetup& setup) {
  // The editor's click is no template's clip; it rides along with the custom maps' level.
  setup.addClipNames([](const GameObject& root, std::vector<std::string>& names) {
    if (root.name() == kCustomMapLevelTemplate) names.push_back(kEditorClickClip);
  });
  Engine& engine = setup.engine();
  auto& maps = engine.emplace<EditorCustomMaps>(engine);
  IngameServices::of(engine).setMaps(&maps);
}

}  // namespace rf
