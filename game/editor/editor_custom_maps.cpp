/*
 * These functions connect the in-game screens to the editor's map store. Each call looks the store
 * up again and reads a map's header from it, so no score or name is cached here. Start-up creates
 * the one object in the engine and hands its pointer to the in-game services.
 */
#include "game/editor/editor_custom_maps.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/widget.h"
#include "game/base/game_setup.h"
#include "game/editor/game_editor_controller.h"
#include "game/editor/map_thumbnail.h"
#include "game/editor_data/game_data_editor_mode.h"
#include "game/gameplay/template_map.h"

namespace rf {

namespace {

/// The thumbnail's name inside the results card's frame.
constexpr std::string_view kResultsThumbnail = "mapThumb";

// None means there is no store or no matching header; a stored score of 0 is still a value.
std::optional<int64_t> headerBest(Engine& engine, int mapId, bool includeDeleted) {
  const GameDataEditorMode* store = GameDataEditorMode::instance(engine);
  if (!store) return std::nullopt;
  std::optional<LevelEditor> h = store->findHeader(mapId, includeDeleted);
  if (!h) return std::nullopt;
  return h->bestScore;
}

}  // namespace

// Gives 0 when there is no store.
int EditorCustomMaps::currentMapId() const {
  const GameDataEditorMode* store = GameDataEditorMode::instance(engine_);
  return store ? store->id_level_current : 0;
}

std::optional<int64_t> EditorCustomMaps::bestScore(int mapId) const { return headerBest(engine_, mapId, false); }

std::optional<int64_t> EditorCustomMaps::shownBestScore(int mapId) const { return headerBest(engine_, mapId, true); }

bool EditorCustomMaps::writeBestScore(int mapId, int64_t score) {
  GameDataEditorMode* store = GameDataEditorMode::instance(engine_);
  if (!store) return false;
  std::optional<LevelEditor> h = store->findHeader(mapId, /*includeDeleted=*/false);
  if (!h) return false;
  // The header is a copy, so the change counts only once it is written back. The score is stored
  // as given, without comparing it to the old one, so the caller decides whether it is a record.
  h->bestScore = score;
  return store->WriteLevelEditor(*h);
}

bool EditorCustomMaps::showThumbnail(int mapId, ui::Widget& frame) {
  const GameDataEditorMode* store = GameDataEditorMode::instance(engine_);
  if (!store) return false;
  std::optional<LevelEditor> h = store->findHeader(mapId, /*includeDeleted=*/true);
  // The old thumbnail goes first, so showing the card again does not stack them.
  if (ui::Widget* old = frame.find(kResultsThumbnail)) old->destroy();
  auto& thumb = frame.add<MapThumbnail>(std::string(kResultsThumbnail));
  // Square, as the map list shows it, inside the frame's border.
  const float side = std::max(0.0f, std::min(frame.size().x, frame.size().y) - 16);
  thumb.place({0.5f, 0.5f}, {0, 0}, {side, side});
  thumb.setRaycastTarget(false);
  thumb.loadOrDraw(*store, mapId, h ? std::string_view(h->name) : std::string_view());
  return true;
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
