/*
 * Gives each mission value the exact spelling that stored keys use, with one overload per mission
 * family. The argument's type picks the family, so Dismount or DailyReward can occur in more than
 * one without a clash. Nothing is allocated: the returned views point at string literals and stay
 * valid for the whole run.
 */
#include "game/base/mission_types.h"

namespace rf {

std::string_view missionTypeName(DailyMissionType t) {
  switch (t) {
    case DailyMissionType::EarnCoin: return "EarnCoin";
    case DailyMissionType::Online: return "Online";
    case DailyMissionType::Dismount: return "Dismount";
    case DailyMissionType::UseKit: return "UseKit";
    case DailyMissionType::DoFlip: return "DoFlip";
    case DailyMissionType::BreakBone: return "BreakBone";
  }
  // Reached only by a number cast from outside the enumeration, such as 6. With no default case,
  // compilers can warn when a new value has no name yet.
  return {};
}

std::string_view missionTypeName(AvatarMissionType t) {
  switch (t) {
    case AvatarMissionType::Free: return "Free";
    case AvatarMissionType::Dismount: return "Dismount";
    case AvatarMissionType::Play: return "Play";
    case AvatarMissionType::UnlockHook: return "UnlockHook";
    case AvatarMissionType::CompleteAchievement: return "CompleteAchievement";
    case AvatarMissionType::EarnCoinWithRageStick: return "EarnCoinWithRageStick";
    case AvatarMissionType::UseSpearStickPow: return "UseSpearStickPow";
    case AvatarMissionType::Coin: return "Coin";
    case AvatarMissionType::Watch: return "Watch";
    case AvatarMissionType::ClaimWeekDeposit: return "ClaimWeekDeposit";
    case AvatarMissionType::OwnedAllMap: return "OwnedAllMap";
    case AvatarMissionType::DailyReward: return "DailyReward";
  }
  return {};
}

std::string_view missionTypeName(AvatarFrameMissionType t) {
  switch (t) {
    // None has a real name too, so it stays distinct from the empty result.
    case AvatarFrameMissionType::None: return "None";
    case AvatarFrameMissionType::Dismount: return "Dismount";
    case AvatarFrameMissionType::OwnedMap: return "OwnedMap";
    case AvatarFrameMissionType::ReachScore: return "ReachScore";
    case AvatarFrameMissionType::OwnedCoin: return "OwnedCoin";
    case AvatarFrameMissionType::TopHighestScore: return "TopHighestScore";
    case AvatarFrameMissionType::DailyReward: return "DailyReward";
  }
  return {};
}

}  // namespace rf
