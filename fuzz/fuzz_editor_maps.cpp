// The custom maps' files: the first byte picks the file (the map index, a map's object
// file or the bonus file), the rest is its content. Whatever is read must be in range
// (known dolls, finite places within the limits), a map must open in the editor model
// with exactly its usable records, and a file that reads must take one more record and
// read back with it; one that does not read is moved aside and left unwritten.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/platform/json_list.h"
#include "engine/platform/key_value_store.h"
#include "fuzz/fuzz_support.h"
#include "game/editor/editor_model.h"
#include "game/editor_data/editor_kinds.h"
#include "game/editor_data/game_data_editor_mode.h"

namespace {

bool inRange(rf::Vec3 v) {
  for (float c : {v.x, v.y, v.z})
    if (!std::isfinite(c) || std::fabs(c) > rf::kMapCoordinateLimit) return false;
  return true;
}

void index(rf::GameDataEditorMode& maps, rf::DataFolder& folder, std::string_view content) {
  folder.writeText(rf::GameDataEditorMode::kIndexFile, content);
  const bool readable = rf::fromJsonList<rf::LevelEditor>(content).ok();
  const std::vector<rf::LevelEditor> list = maps.GetLevelEditor();
  if (!readable && !list.empty()) std::abort();
  for (const rf::LevelEditor& h : list) {
    const int doll = static_cast<int>(h.doll);
    if (doll < 0 || doll >= rf::kEditorDollCount || !inRange(h.posDoll) || !inRange(h.posCamera)) std::abort();
  }
  std::optional<int32_t> id = maps.CreateMap("fuzz");
  if (!id) {
    // Refused only when the largest id is taken.
    if (!maps.findHeader(INT32_MAX, true)) std::abort();
    return;
  }
  const std::vector<rf::LevelEditor> after = maps.GetLevelEditor();
  if (after.size() != list.size() + 1) std::abort();
  for (size_t i = 0; i + 1 < after.size(); ++i)
    if (after[i].id >= *id && *id != INT32_MAX) std::abort();
}

void objects(rf::GameDataEditorMode& maps, rf::DataFolder& folder, std::string_view content) {
  folder.writeText(rf::GameDataEditorMode::mapFile(1), content);
  const std::vector<rf::ObjectMapInfo> records = maps.GetLevelEditorMap(1);
  const std::vector<rf::ObjectMapInfo> usable = rf::usableObjects(records);
  for (const rf::ObjectMapInfo& r : usable)
    if (!rf::findEditorKind(r.idClassified) || !inRange(r.posObject)) std::abort();
  rf::EditorModel model(maps);
  model.LoadLevelCurrent(1, "fuzz", 0);
  if (model.objects().size() != usable.size()) std::abort();
  (void)model.GetFlagCollider();
  model.BoundLevel();
  const rf::ThumbnailFrame f =
      rf::frameThumbnail(model.boundXMin, model.boundXMax, model.boundYmin, model.boundYMax, 250, 250);
  if (!std::isfinite(f.orthographicSize) || f.orthographicSize <= 0) std::abort();
  const int32_t next = model.id_next_object();
  for (const rf::ObjectMapInfo& r : records)
    if (r.idObject >= next && next != INT32_MAX) std::abort();
  if (!model.CreatItem(0, {})) {
    if (next != INT32_MAX) std::abort();
    return;
  }
  if (maps.GetLevelEditorMap(1).size() != records.size() + 1) std::abort();
}

void bonus(rf::GameDataEditorMode& maps, rf::DataFolder& folder, std::string_view content) {
  folder.writeText(rf::GameDataEditorMode::kItemPlusFile, content);
  const std::vector<rf::ItemPlus> list = maps.GetLevelItemPlusEditor();
  if (!maps.WriteLevelItemPlusEditor({-7, true, false, true})) std::abort();
  const std::vector<rf::ItemPlus> after = maps.GetLevelItemPlusEditor();
  bool had = false;
  for (const rf::ItemPlus& b : list) had = had || b.idLevel == -7;
  if (after.size() != list.size() + (had ? 0 : 1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (rf::fuzz::silenceLog(), true);
  (void)quiet;
  static const std::filesystem::path folderPath = rf::fuzz::tempFolder("editor_maps");
  static const std::filesystem::path storePath = rf::fuzz::tempFolder("editor_maps_store") / "store.sqlite";
  static rf::DataFolder folder(folderPath);
  static rf::KeyValueStore store(storePath);
  if (size < 1) return 0;
  store.setInt("Level Editor Current", 1);
  rf::GameDataEditorMode maps(store, folder);
  const std::string_view content = rf::fuzz::text(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: index(maps, folder, content); break;
    case 1: objects(maps, folder, content); break;
    default: bonus(maps, folder, content); break;
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folderPath, ec))
    std::filesystem::remove_all(entry.path(), ec);
  return 0;
}
