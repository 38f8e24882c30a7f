/*
 * Reads and writes the custom maps' records as JSON lists in the data folder. Getters go through
 * read, while single-record writers go through upsert, which reads the list, changes one record
 * and writes the list back. Headers are repaired as they are read, object records only when
 * usableObjects is asked for the placeable ones. Ids for new maps and objects are worked out from
 * what is stored.
 */
#include "game/editor_data/game_data_editor_mode.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/json_list.h"
#include "engine/platform/key_value_store.h"
#include "game/doll/doll.h"
#include "game/editor_data/editor_kinds.h"
#include "game/player/player_keys.h"

namespace rf {

namespace {

// Infinity and NaN become 0, since clamping would let NaN through; with a limit of 5000, 7000
// becomes 5000.
float pullIn(float v, float limit) { return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.0f; }

Vec3 pullIn(Vec3 v, float limit) { return {pullIn(v.x, limit), pullIn(v.y, limit), pullIn(v.z, limit)}; }

Vec3 scaleInRange(Vec3 s) {
  auto one = [](float v) {
    // A zero scale would leave the object without size, so it becomes 1 like a non-finite one.
    // Negative scales keep their sign: -250 becomes -100.
    if (!std::isfinite(v) || v == 0) return 1.0f;
    return std::clamp(v, -kMapScaleLimit, kMapScaleLimit);
  };
  return {one(s.x), one(s.y), one(s.z)};
}

}  // namespace

GameDataEditorMode* GameDataEditorMode::instance(Engine& engine) { return engine.get<GameDataEditorMode>(); }

int32_t GameDataEditorMode::levelCurrent() const {
  return store_.getInt(keys::LevelEditorCurrent.name, keys::LevelEditorCurrent.def);
}
void GameDataEditorMode::setLevelCurrent(int32_t v) { store_.setInt(keys::LevelEditorCurrent.name, v); }
int32_t GameDataEditorMode::isLoadMapExample() const {
  return store_.getInt(keys::ExampleMap.name, keys::ExampleMap.def);
}
void GameDataEditorMode::setIsLoadMapExample(int32_t v) { store_.setInt(keys::ExampleMap.name, v); }

// Passing a null writable means the caller only reads; whoever means to write the list back has to
// ask for the flag and obey it.
template <class T>
std::vector<T> GameDataEditorMode::read(std::string_view file, bool* writable) const {
  JsonListResult<T> r = readJsonListFile<T>(folder_, file);
  if (writable) {
    // A damaged file the reader could not move aside must not be replaced by a list that
    // lost its records.
    *writable = r.ok() || (r.status == JsonListStatus::Malformed && !folder_.exists(file));
    if (!*writable) log::error("editor maps: {} cannot be read; it is left as it is and nothing is written", file);
  }
  return std::move(r.items);
}

template <class T, class Key>
bool GameDataEditorMode::upsert(std::string_view file, const T& record, Key key) {
  bool writable = false;
  std::vector<T> list = read<T>(file, &writable);
  if (!writable) return false;
  // Only the first record with the same key is replaced, and it keeps its place in the list; a new
  // key goes to the end.
  auto it = std::find_if(list.begin(), list.end(), [&](const T& r) { return key(r) == key(record); });
  if (it != list.end()) {
    *it = record;
  } else {
    list.push_back(record);
  }
  return writeJsonListFile(folder_, file, list);
}

std::vector<LevelEditor> GameDataEditorMode::GetLevelEditor() const {
  std::vector<LevelEditor> list = read<LevelEditor>(kIndexFile, nullptr);
  for (LevelEditor& h : list) {
    // The doll is checked as a plain number because a file can hold one outside the enum. The
    // repair touches the returned list, not the file.
    const int32_t doll = static_cast<int32_t>(h.doll);
    if (doll < 0 || doll >= kEditorDollCount) {
      log::error("editor maps: map {} names doll {}, which does not exist; it plays doll 0", h.id, doll);
      h.doll = ObjectDoll::Doll0;
    }
    h.posDoll = pullIn(h.posDoll, kMapCoordinateLimit);
    h.posCamera = pullIn(h.posCamera, kMapCoordinateLimit);
  }
  return list;
}

std::vector<ObjectMapInfo> GameDataEditorMode::GetLevelEditorMap(int32_t level) const {
  return read<ObjectMapInfo>(mapFile(level), nullptr);
}

std::vector<ItemPlus> GameDataEditorMode::GetLevelItemPlusEditor() const {
  return read<ItemPlus>(kItemPlusFile, nullptr);
}

bool GameDataEditorMode::WriteLevelEditor(const LevelEditor& record) {
  return upsert(kIndexFile, record, [](const LevelEditor& r) { return r.id; });
}

bool GameDataEditorMode::WriteLevelMapEditor(const ObjectMapInfo& record, int32_t level) {
  log::info("Save item");
  return upsert(mapFile(level), record, [](const ObjectMapInfo& r) { return r.idObject; });
}

bool GameDataEditorMode::WriteLevelItemPlusEditor(const ItemPlus& record) {
  return upsert(kItemPlusFile, record, [](const ItemPlus& r) { return r.idLevel; });
}

bool GameDataEditorMode::WriteLevelEditorData(const std::vector<LevelEditor>& list) {
  return writeJsonListFile(folder_, kIndexFile, list);
}

bool GameDataEditorMode::WriteLevelEditorMapData(const std::vector<ObjectMapInfo>& list, int32_t level) {
  return writeJsonListFile(folder_, mapFile(level), list);
}

bool GameDataEditorMode::WriteLevelEditorDataItemPlus(const std::vector<ItemPlus>& list) {
  return writeJsonListFile(folder_, kItemPlusFile, list);
}

std::vector<uint8_t> GameDataEditorMode::readThumbnail(int32_t level) const {
  return folder_.readBytes(thumbnailFile(level));
}

void GameDataEditorMode::DeleteLevelEditorData(int32_t level) {
  folder_.remove(mapFile(level));
  folder_.remove(thumbnailFile(level));
}

int32_t GameDataEditorMode::nextMapId() const {
  // Counts in 64 bits so that adding 1 to the largest id cannot overflow. With the key at 3 and
  // stored ids 1, 2 and 7 the result is 8. Deleted headers still in the index count as well, so
  // their ids are not handed out again.
  int64_t next = std::max(1, levelCurrent());
  for (const LevelEditor& h : read<LevelEditor>(kIndexFile, nullptr)) next = std::max<int64_t>(next, int64_t{h.id} + 1);
  return static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX));
}

std::optional<int32_t> GameDataEditorMode::CreateMap(std::string_view name) {
  LevelEditor h;
  h.id = nextMapId();
  h.name = trimName(name);
  h.canPlay = true;
  if (findHeader(h.id, /*includeDeleted=*/true)) {
    // Only an index that already holds the largest id can get here.
    log::error("editor maps: no free map id is left; no map is made");
    return std::nullopt;
  }
  if (!WriteLevelEditor(h)) {
    log::error("editor maps: the new map \"{}\" could not be stored", h.name);
    return std::nullopt;
  }
  // The key moves only after the header is stored, so a failed write leaves it as it was. The
  // largest id is kept as it is because adding 1 would overflow.
  setLevelCurrent(h.id == INT32_MAX ? h.id : h.id + 1);
  return h.id;
}

// Returns a copy with the repairs of GetLevelEditor applied; changing it does not change the
// stored header.
std::optional<LevelEditor> GameDataEditorMode::findHeader(int32_t id, bool includeDeleted) const {
  for (const LevelEditor& h : GetLevelEditor())
    if (h.id == id && (includeDeleted || !h.isDelete)) return h;
  return std::nullopt;
}

int32_t GameDataEditorMode::nextObjectId(int32_t level) const {
  const std::vector<ObjectMapInfo> records = GetLevelEditorMap(level);
  // Starts from the record count and then passes the highest id: ids 1, 2 and 9 give 4 first, then
  // 10. Records marked as no longer existing count too, because upsert would otherwise overwrite
  // them.
  int64_t next = static_cast<int64_t>(records.size()) + 1;
  for (const ObjectMapInfo& r : records) next = std::max<int64_t>(next, int64_t{r.idObject} + 1);
  return static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX));
}

const std::vector<std::string>& GameDataEditorMode::prefixDefault() { return kEditorPrefixDefault; }
const std::vector<std::string>& GameDataEditorMode::prefixPoseNotDefault() { return kEditorPrefixNotDefault; }

std::string trimName(std::string_view name) {
  const char* space = " \t\r\n\f\v";
  const size_t b = name.find_first_not_of(space);
  // A name of nothing but white space has no first character to keep and becomes empty.
  if (b == std::string_view::npos) return {};
  const size_t e = name.find_last_not_of(space);
  // For "  My map " b is 2 and e is 7, which keeps 6 characters; spaces inside the name stay.
  return std::string(name.substr(b, e - b + 1));
}

std::vector<ObjectMapInfo> usableObjects(const std::vector<ObjectMapInfo>& records) {
  std::vector<ObjectMapInfo> out;
  for (const ObjectMapInfo& r : records) {
    // Removed objects are an expected state and drop out without a log line, unlike unknown kinds.
    if (!r.isExist) continue;
    if (!findEditorKind(r.idClassified)) {
      log::error("editor maps: object {} is of kind {}, which does not exist; it is left out", r.idObject,
                 r.idClassified);
      continue;
    }
    // Repairs are made on a copy, so the caller's records keep their stored values.
    ObjectMapInfo o = r;
    o.posObject = pullIn(o.posObject, kMapCoordinateLimit);
    // Angles are in degrees here, so the limit allows 1000 full turns either way.
    o.rotObject = pullIn(o.rotObject, 360000);
    o.scaleObject = scaleInRange(o.scaleObject);
    o.posParent = pullIn(o.posParent, kMapCoordinateLimit);
    for (Vec3* c : {&o.posChild1, &o.posChild2, &o.posChild3, &o.posChild4, &o.posChild5, &o.posChild6})
      *c = pullIn(*c, kMapCoordinateLimit);
    out.push_back(o);
  }
  return out;
}

}  // namespace rf
