#pragma once
// Every fixed key of the key-value store with its kind and its default. A key that was
// never written reads as its default. Keys are case-sensitive and written exactly as
// here, spaces included. Families of keys built from a name and an id (missions,
// achievements, unlock missions) are made by their owners.

#include <cstdint>
#include <string_view>

namespace rf {

struct IntKey {
  std::string_view name;
  int32_t def;
};
/// Stored as an int: true exactly when the stored value is 1; written as 1 or 0.
struct BoolKey {
  std::string_view name;
  bool def;
};
struct FloatKey {
  std::string_view name;
  float def;
};
struct StringKey {
  std::string_view name;
  std::string_view def;
};

namespace keys {

// Economy, settings and items.
inline constexpr IntKey Coin{"Coin", 0};
inline constexpr IntKey Spin{"Spin", 0};
inline constexpr BoolKey Sound{"Sound", true};
inline constexpr BoolKey Slow{"Slow", true};
inline constexpr StringKey ShopItemOwned{"ShopItemOwned", "LEVEL0-DOLL0"};
inline constexpr BoolKey NewDollActive{"NewDollActive", false};
inline constexpr BoolKey NewVehicleActive{"NewVehicleActive", false};
inline constexpr BoolKey NewKitActive{"NewKitActive", false};
inline constexpr BoolKey NewPropActive{"NewPropActive", false};
inline constexpr StringKey BestScore{"BestScore", " 0:0"};
inline constexpr IntKey FA_HighestScore{"FA_HighestScore", 0};
inline constexpr IntKey ZOR_LastDoll{"ZOR_LastDoll", 0};
inline constexpr IntKey ZOR_LastVehicle{"ZOR_LastVehicle", -1};
inline constexpr IntKey ZOR_LastKit{"ZOR_LastKit", -1};
inline constexpr IntKey ZOR_TodayFreeTrial{"ZOR_TodayFreeTrial", 2};
inline constexpr BoolKey Editor_Lock{"Editor_Lock", false};
inline constexpr IntKey CanShowAd{"CanShowAd", 1};
inline constexpr IntKey buy_map{"buy_map", 0};

// Daily systems and bank.
inline constexpr StringKey DailyReward{"DailyReward", "2017:12:20:-1"};
inline constexpr IntKey DailyRewardWeekCount{"DailyRewardWeekCount", 0};
inline constexpr BoolKey ZOR_FreeSpin{"ZOR_FreeSpin", false};
inline constexpr FloatKey ZOR_LastTimeFreeSpin{"ZOR_LastTimeFreeSpin", 0};
inline constexpr BoolKey ZOR_OnlineBonus{"ZOR_OnlineBonus", false};
inline constexpr BoolKey ZOR_Achie{"ZOR_Achie", false};
inline constexpr IntKey ZOR_OnlinePlayTime{"ZOR_OnlinePlayTime", 0};
inline constexpr StringKey DailyMissionID{"DailyMissionID", "0-1-2-3-4"};
/// One tier per mission row, five rows.
inline constexpr StringKey DailyMissionRewardID{"DailyMissionRewardID", "0-0-0-0-0"};
inline constexpr IntKey ZOR_DailyMissionChestProgressCount{"ZOR_DailyMissionChestProgressCount", 0};
inline constexpr BoolKey ZOR_DailyMissionChestActive{"ZOR_DailyMissionChestActive", false};
inline constexpr BoolKey ZOR_DailyMissionCanReset{"ZOR_DailyMissionCanReset", true};
inline constexpr IntKey ZOR_CoinDailyDeposit{"ZOR_CoinDailyDeposit", 0};
inline constexpr IntKey ZOR_MaxCoinDailyDeposit{"ZOR_MaxCoinDailyDeposit", 15000};
inline constexpr BoolKey ZOR_DailyDepositCanTake{"ZOR_DailyDepositCanTake", false};
inline constexpr IntKey ZOR_CoinWeekDeposit{"ZOR_CoinWeekDeposit", 0};
inline constexpr IntKey ZOR_TotalCoinWeekDeposit{"ZOR_TotalCoinWeekDeposit", 0};
inline constexpr IntKey ZOR_MaxCoinWeekDeposit{"ZOR_MaxCoinWeekDeposit", 15000};
inline constexpr IntKey ZOR_WeekDepositDayCount{"ZOR_WeekDepositDayCount", 0};
inline constexpr BoolKey ZOR_WeekDepositCanTake{"ZOR_WeekDepositCanTake", false};
/// The day the new-day routine last ran, its calendar day and video multiplier
/// ("year:month:day:order:rate"); empty before the first run. Written as the routine starts,
/// so a day's spin, missions and bank day are granted once however often the menu opens.
inline constexpr StringKey ZOR_DailyProcessed{"ZOR_DailyProcessed", ""};

// Profile, avatars and ranking.
inline constexpr StringKey UserDisplayName{"UserDisplayName", ""};
inline constexpr StringKey CountryCode{"CountryCode", ""};
inline constexpr IntKey AvatarId{"AvatarId", 0};
inline constexpr IntKey AvatarFrameId{"AvatarFrameId", -1};
inline constexpr BoolKey FirstTimeAvatarTutorial{"FirstTimeAvatarTutorial", true};
inline constexpr BoolKey FirstTimeChangeName{"FirstTimeChangeName", true};
inline constexpr BoolKey ZOR_AllowCheckRank{"ZOR_AllowCheckRank", false};

// Owned by the game controller, the map editor and the service bridges; kept here so
// that every reader uses the same default.
inline constexpr IntKey PlayCountForRate{"PlayCountForRate", 0};
inline constexpr IntKey RateTheGame{"RateTheGame", 0};
inline constexpr IntKey RateType{"RateType", 0};
inline constexpr IntKey LevelEditorCurrent{"Level Editor Current", 1};
inline constexpr IntKey ExampleMap{"Example Map", 0};
inline constexpr FloatKey LevelPlay_TimeShowAds{"LevelPlay_TimeShowAds", 45};
inline constexpr FloatKey TimeShowAds{"TimeShowAds", 45};
inline constexpr FloatKey Applovin_TimeShowAdsSpam{"Applovin_TimeShowAdsSpam", 30};
inline constexpr FloatKey TimeShowAdsSpamEditor{"TimeShowAdsSpamEditor", 45};
inline constexpr FloatKey Applovin_TimeRangeEditor{"Applovin_TimeRangeEditor", 60};
inline constexpr FloatKey TimeShowAOA{"TimeShowAOA", 10};
inline constexpr IntKey OpenAdsOnAwake{"OpenAdsOnAwake", 0};
inline constexpr IntKey RewardedLevelPlayToday{"RewardedLevelPlayToday", 0};

/// Default of every achievement's key ("amount:state:rewards taken").
inline constexpr std::string_view kAchievementDefault = "0:0:0";

}  // namespace keys
}  // namespace rf
