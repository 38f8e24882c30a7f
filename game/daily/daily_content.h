#pragma once
// The daily systems' content: the mission catalogue with its reward tiers, the three weeks
// of the login calendar, the lucky wheel's prizes and the avatar and frame missions. The
// values are the game's own tuning; code reads them only through these records.

#include <array>
#include <string>
#include <vector>

#include "game/base/mission_types.h"

namespace rf {

/// One tier of a daily mission: reach `require`, be paid `reward` coins.
struct RewardType {
  int require = 0;
  int reward = 0;
};

struct DailyMission {
  DailyMissionType dmType = DailyMissionType::EarnCoin;
  std::vector<RewardType> rewardTypes;
};

enum class DailyRewardType : int { Coin = 0, Vehicle = 1, Prop = 2, Doll = 3, Avatar = 4, Frame = 5 };

struct DailyReward {
  DailyRewardType drType = DailyRewardType::Coin;
  /// Coins, a position in the item's pool, or the avatar / frame number shown.
  int value = 0;
};

/// One week of the calendar, day 0 to day 6.
struct DailyRewardList {
  std::array<DailyReward, 7> drRewards;
};

/// Prize amounts below 0 stand for an item not yet owned of one kind.
enum WheelItemPrize : int { kWheelDoll = -1, kWheelVehicle = -2, kWheelProp = -3, kWheelKit = -4 };

struct WheelPrize {
  /// Drawn when a uniform draw from [0, maxSeed) is at least this and below the next seed.
  int seed = 0;
  /// Coins (above 0) or a WheelItemPrize.
  int amount = 0;
};

struct AvatarMission {
  AvatarMissionType amType = AvatarMissionType::Free;
  int require = 0;
};

struct AvatarFrameMission {
  AvatarFrameMissionType afmType = AvatarFrameMissionType::None;
  int require = 0;
};

struct DailyContent {
  /// At least 5 missions (rows show ids 0 to 4), each with at least 3 tiers.
  std::vector<DailyMission> dailyMissions;
  /// At least 3 weeks.
  std::vector<DailyRewardList> drList;
  /// Ascending seeds from 0, all below maxSeed; the wheel's segments go round in this order.
  std::vector<WheelPrize> prizes;
  int maxSeed = 100;
  /// Avatar i's mission at index i, frame i's at index i.
  std::vector<AvatarMission> amList;
  std::vector<AvatarFrameMission> afmList;
};

/// The game's content.
const DailyContent& dailyContent();

/// The mission's description with its requirement filled in ("Earn 500 Coins"); empty for a
/// type outside the enumeration.
std::string dailyMissionDescription(DailyMissionType type, int require);

/// Prize index for a draw from [0, maxSeed): the last prize whose seed is at most the draw.
int prizeForDraw(const std::vector<WheelPrize>& prizes, int draw);

}  // namespace rf
