#pragma once
// The small enumerations every gameplay subsystem shares. Values are stored and sent as
// ints, so they never change.

#include <string_view>

namespace rf {

enum class GAMESTATE : int {
  JUST_LOADED = 0,
  PREGAME_READY = 1,
  PREGAME_PROPS = 2,
  SIMULATING = 3,
  POSTGAME = 4,
  PAUSE = 5,
};

enum class GameMode : int {
  NORMAL = 0,
  EDITOR = 1,
};

enum class SCORE_TYPE : int {
  DAMAGE = 0,
  AIR = 1,
  FLIP = 2,
  BONEBREAK = 3,
  VEHICLE = 4,
  DISMEMBER = 5,
};

enum class SHOP_TYPE : int {
  DOLL = 0,
  VEHICLE = 1,
  KIT = 2,
  PROP = 3,
  COIN = 4,
  LEVEL = 5,
  NONE = 6,
};

/// The category's name in capitals as used in item keys ("DOLL"); empty for a value
/// outside the enumeration.
constexpr std::string_view shopTypeName(SHOP_TYPE t) {
  switch (t) {
    case SHOP_TYPE::DOLL: return "DOLL";
    case SHOP_TYPE::VEHICLE: return "VEHICLE";
    case SHOP_TYPE::KIT: return "KIT";
    case SHOP_TYPE::PROP: return "PROP";
    case SHOP_TYPE::COIN: return "COIN";
    case SHOP_TYPE::LEVEL: return "LEVEL";
    case SHOP_TYPE::NONE: return "NONE";
  }
  return {};
}

}  // namespace rf
