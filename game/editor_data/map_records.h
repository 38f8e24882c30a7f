#pragma once
// The records of a custom map: its header in the map index, one record per placed object,
// and the per-map bonus flags. Their members, in this order, are the members of the files.

#include <cstdint>
#include <string>
#include <tuple>

#include "engine/core/math.h"
#include "engine/platform/json_list.h"

namespace rf {

/// Which transform parts of an object record are applied when the map is reopened.
enum class ObjectMap : int32_t { NONE_SCALE_ROTATE = 0, ONLY_SCALE = 1, ONLY_ROTATE = 2, BOTH_SCALE_ROTATE = 3 };

enum class ObjectDoll : int32_t { Doll0 = 0, Doll1 = 1, Doll2 = 2, Doll3 = 3, Doll4 = 4, Doll5 = 5, Doll6 = 6 };
inline constexpr int kEditorDollCount = 7;

inline constexpr Vec3 kDefaultPosDoll{0, 20, 0};
inline constexpr Vec3 kDefaultPosCamera{0, 20, -10};

/// The header of one custom map; a deleted map keeps its header as a tombstone.
struct LevelEditor {
  int32_t id = 0;
  bool isDelete = false;
  std::string name;
  int64_t bestScore = 0;
  ObjectDoll doll = ObjectDoll::Doll0;
  bool canPlay = false;
  Vec3 posDoll = kDefaultPosDoll;
  Vec3 posCamera = kDefaultPosCamera;

  void SetDataLevel(const LevelEditor& other) { *this = other; }

  static constexpr auto jsonFields() {
    return std::tuple{jsonField("id", &LevelEditor::id),           jsonField("isDelete", &LevelEditor::isDelete),
                      jsonField("name", &LevelEditor::name),       jsonField("bestScore", &LevelEditor::bestScore),
                      jsonField("doll", &LevelEditor::doll),       jsonField("canPlay", &LevelEditor::canPlay),
                      jsonField("posDoll", &LevelEditor::posDoll), jsonField("posCamera", &LevelEditor::posCamera)};
  }
};

/// One object placed in a map; a deleted object keeps its record (only its number set).
struct ObjectMapInfo {
  int32_t idObject = 0;
  int32_t idClassified = 0;
  bool isExist = false;
  ObjectMap objectmap = ObjectMap::NONE_SCALE_ROTATE;
  Vec3 posObject{};
  Vec3 rotObject{};
  Vec3 scaleObject{1, 1, 1};
  Vec3 posParent{};
  Vec3 posChild1{}, posChild2{}, posChild3{}, posChild4{}, posChild5{}, posChild6{};
  int32_t sawRotate = 0;
  int32_t quatRotate = 0;

  void SetData(const ObjectMapInfo& other) { *this = other; }
  /// The record of a deleted object: its number, nothing else.
  static ObjectMapInfo tombstone(int32_t idObject);

  static constexpr auto jsonFields() {
    using O = ObjectMapInfo;
    return std::tuple{jsonField("idObject", &O::idObject),       jsonField("idClassified", &O::idClassified),
                      jsonField("isExist", &O::isExist),         jsonField("objectmap", &O::objectmap),
                      jsonField("posObject", &O::posObject),     jsonField("rotObject", &O::rotObject),
                      jsonField("scaleObject", &O::scaleObject), jsonField("posParent", &O::posParent),
                      jsonField("posChild1", &O::posChild1),     jsonField("posChild2", &O::posChild2),
                      jsonField("posChild3", &O::posChild3),     jsonField("posChild4", &O::posChild4),
                      jsonField("posChild5", &O::posChild5),     jsonField("posChild6", &O::posChild6),
                      jsonField("sawRotate", &O::sawRotate),     jsonField("quatRotate", &O::quatRotate)};
  }
};

/// The per-map bonus flags.
struct ItemPlus {
  int32_t idLevel = 0;
  bool itemBonus1 = false, itemBonus2 = false, itemBonus3 = false;

  void SetItemBonus(const ItemPlus& other) { *this = other; }

  static constexpr auto jsonFields() {
    return std::tuple{jsonField("idLevel", &ItemPlus::idLevel), jsonField("itemBonus1", &ItemPlus::itemBonus1),
                      jsonField("itemBonus2", &ItemPlus::itemBonus2), jsonField("itemBonus3", &ItemPlus::itemBonus3)};
  }
};

}  // namespace rf
