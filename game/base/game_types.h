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

/// Doll ids the rules name: the plain stick doll and the six heroes. Every other doll of
/// the catalogue is an ordinary doll without a power.
enum DollId : int {
  kStickDoll = 0,
  kSwingStick = 1,
  kHookStick = 2,
  kRocketStick = 3,
  kRageStick = 4,
  kSpearStick = 5,
  kShieldStick = 6,
};

inline constexpr int kFirstHero = kSwingStick;
inline constexpr int kLastHero = kShieldStick;

/// What a hero's power does when its button is pressed.
enum class HeroPower : int {
  RopeSwing,
  GrapplingHook,
  BladeVolley,
  /// No button: every score award counts double while the hero is the current doll.
  DoubleScore,
  SpearVolley,
  ShieldThrow,
};

struct HeroInfo {
  int id;
  /// The name shown when the catalogue's item has none.
  std::string_view name;
  /// The language-pack key of the hero's description.
  std::string_view descriptionKey;
  HeroPower power;
};

inline constexpr HeroInfo kHeroes[] = {
    {kSwingStick, "Swing Stick", "ZOR_spiderman", HeroPower::RopeSwing},
    {kHookStick, "Hook Stick", "ZOR_batman", HeroPower::GrapplingHook},
    {kRocketStick, "Rocket Stick", "ZOR_ironman", HeroPower::BladeVolley},
    {kRageStick, "Rage Stick", "ZOR_hulk", HeroPower::DoubleScore},
    {kSpearStick, "Spear Stick", "ZOR_blackpanther", HeroPower::SpearVolley},
    {kShieldStick, "Shield Stick", "ZOR_captain", HeroPower::ShieldThrow},
};

constexpr bool isHero(int dollId) { return dollId >= kFirstHero && dollId <= kLastHero; }

/// The hero with that doll id; nullptr for any other doll.
constexpr const HeroInfo* findHero(int dollId) { return isHero(dollId) ? &kHeroes[dollId - kFirstHero] : nullptr; }

}  // namespace rf
