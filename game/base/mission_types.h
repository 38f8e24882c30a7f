#pragma once
// The mission enumerations whose value names are part of stored keys ("ZOREarnCoin",
// "ZORzPlay3", "ZOROwnedCoin4Done"): renaming a value would lose the player's progress.

#include <string_view>

namespace rf {

enum class DailyMissionType : int {
  EarnCoin = 0,
  Online = 1,
  Dismount = 2,
  UseKit = 3,
  DoFlip = 4,
  BreakBone = 5,
};

enum class AvatarMissionType : int {
  Free = 0,
  Dismount = 1,
  Play = 2,
  UnlockHook = 3,
  CompleteAchievement = 4,
  EarnCoinWithRageStick = 5,
  UseSpearStickPow = 6,
  Coin = 7,
  Watch = 8,
  ClaimWeekDeposit = 9,
  OwnedAllMap = 10,
  DailyReward = 11,
};

enum class AvatarFrameMissionType : int {
  None = 0,
  Dismount = 1,
  OwnedMap = 2,
  ReachScore = 3,
  OwnedCoin = 4,
  TopHighestScore = 5,
  DailyReward = 6,
};

/// Mission state values of every mission family.
enum MissionState : int {
  kMissionRunning = 0,
  kMissionReached = 1,
  kMissionTaken = 2,
};

/// Achievement ids (`achieID`): which cumulative counter an achievement follows.
enum AchievementId : int {
  kAchieveCompleteDismount = 0,
  kAchieveScorePoints = 1,
  kAchieveBreakBones = 2,
  kAchieveDismemberParts = 3,
  kAchieveAirSeconds = 4,
  kAchieveFlips = 5,
  kAchieveBreakVehicleParts = 6,
  kAchieveEarnCoins = 7,
  /// Has a description but no counter that advances it.
  kAchieveWatchVideos = 8,
};

/// Avatar ids whose missions the game advances (the avatar catalogue is content).
enum AvatarId : int {
  kAvatarDismount = 2,
  kAvatarUnlockHook = 4,
  kAvatarCompleteAchievement = 5,
  kAvatarRageStickCoin = 12,
  kAvatarUseSpearStickPow = 13,
  kAvatarClaimWeekDeposit = 17,
  kAvatarOwnedAllMap = 20,
  kAvatarDailyReward = 21,
};

/// The avatars whose Play mission counts finished dismounts.
inline constexpr int kAvatarsPlay[] = {3, 6, 7, 8, 9, 10, 11, 15};

/// Avatar frame ids whose missions the game advances.
enum AvatarFrameId : int {
  kFrameDismount = 0,
  kFrameOwnedMap = 1,
  kFrameReachScore = 2,
  kFrameOwnedCoinFirst = 3,
  kFrameOwnedCoinSecond = 4,
  kFrameTopScoreFirst = 5,
  kFrameTopScoreSecond = 6,
  kFrameTopScoreThird = 7,
  kFrameDailyReward = 8,
};

// The value's identifier; empty for a value outside the enumeration.
std::string_view missionTypeName(DailyMissionType t);
std::string_view missionTypeName(AvatarMissionType t);
std::string_view missionTypeName(AvatarFrameMissionType t);

}  // namespace rf
