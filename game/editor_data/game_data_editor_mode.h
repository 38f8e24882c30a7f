#pragma once
// The store of custom maps: the map index "/LevelEditor.json", one object file
// "/LevelEditorMap<id>.json" per map, the bonus flags "/LevelItemPlusEditor.json" and the
// thumbnails "/ScreenShotLevel<id>.png", plus the two keys of the key-value store. Every
// operation reads the whole file it needs and writes the whole file back, atomically.
// It also carries, from scene to scene, the map being edited or played.
//
// A file that does not parse is moved aside by the reader and reads as empty; a file that
// exists but could not be read (or moved aside) makes every write to it fail, so nothing
// stored is ever overwritten by a list that lost its records.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/editor_data/map_records.h"

namespace rf {

class DataFolder;
class Engine;
class KeyValueStore;

class GameDataEditorMode {
 public:
  GameDataEditorMode(KeyValueStore& store, DataFolder& folder) : store_(store), folder_(folder) {}

  /// The engine's store, or nullptr when start-up made none.
  static GameDataEditorMode* instance(Engine& engine);

  static std::string mapFile(int32_t id) { return "/LevelEditorMap" + std::to_string(id) + ".json"; }
  static std::string thumbnailFile(int32_t id) { return "/ScreenShotLevel" + std::to_string(id) + ".png"; }
  static constexpr std::string_view kIndexFile = "/LevelEditor.json";
  static constexpr std::string_view kItemPlusFile = "/LevelItemPlusEditor.json";

  // The two keys.
  int32_t levelCurrent() const;
  void setLevelCurrent(int32_t v);
  int32_t isLoadMapExample() const;
  void setIsLoadMapExample(int32_t v);

  // Reading: a missing or unparsable file is an empty list. A header's doll outside the
  // known dolls reads as doll 0; far-away positions are pulled in.
  std::vector<LevelEditor> GetLevelEditor() const;
  std::vector<ObjectMapInfo> GetLevelEditorMap(int32_t level) const;
  std::vector<ItemPlus> GetLevelItemPlusEditor() const;

  // Upserts by key; false (logged) when nothing was written.
  bool WriteLevelEditor(const LevelEditor& record);
  bool WriteLevelMapEditor(const ObjectMapInfo& record, int32_t level);
  bool WriteLevelItemPlusEditor(const ItemPlus& record);
  // Whole lists.
  bool WriteLevelEditorData(const std::vector<LevelEditor>& list);
  bool WriteLevelEditorMapData(const std::vector<ObjectMapInfo>& list, int32_t level);
  bool WriteLevelEditorDataItemPlus(const std::vector<ItemPlus>& list);
  /// The bytes of the map's thumbnail; empty when there is none.
  std::vector<uint8_t> readThumbnail(int32_t level) const;
  /// Removes the map's object file and thumbnail (each only when there); the index stays.
  void DeleteLevelEditorData(int32_t level);

  /// The id a new map takes: the key, or past every stored id when the key was lost.
  int32_t nextMapId() const;
  /// Writes the header of a new map named `name` (trimmed) and moves the key past its id;
  /// nothing when the header could not be written.
  std::optional<int32_t> CreateMap(std::string_view name);
  /// The first header with that id; deleted ones only when asked.
  std::optional<LevelEditor> findHeader(int32_t id, bool includeDeleted) const;
  /// The number an object made next in that map takes: past every record of its file.
  int32_t nextObjectId(int32_t level) const;

  /// Pose families of a custom map's doll: the first for doll 0, the second otherwise.
  static const std::vector<std::string>& prefixDefault();
  static const std::vector<std::string>& prefixPoseNotDefault();

  /// The map being edited or played.
  int32_t id_level_current = 0;
  /// Set on the way from a custom-map dismount back to the map being edited.
  bool isBackToLevelCurrent = false;

 private:
  template <class T>
  std::vector<T> read(std::string_view file, bool* writable) const;
  template <class T, class Key>
  bool upsert(std::string_view file, const T& record, Key key);

  KeyValueStore& store_;
  DataFolder& folder_;
};

/// Leading and trailing white space cut off.
std::string trimName(std::string_view name);
/// The records of a map that can be placed: existing ones of a known kind, with their
/// positions and scales pulled into range. The rest are skipped, each with a log line.
std::vector<ObjectMapInfo> usableObjects(const std::vector<ObjectMapInfo>& records);

}  // namespace rf
