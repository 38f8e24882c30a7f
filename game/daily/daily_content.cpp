/*
 * Holds the tuning tables of the daily systems and the two lookups that go with them. The tables
 * are filled once, on the first call of dailyContent(), and shared read-only from then on. Several
 * of them are addressed by position, so the order of entries is part of the data.
 */
#include "game/daily/daily_content.h"

#include <fmt/format.h>

namespace rf {

namespace {

using DM = DailyMissionType;
using DR = DailyRewardType;
using AM = AvatarMissionType;
using AFM = AvatarFrameMissionType;

DailyContent makeContent() {
  DailyContent c;
  // Five kinds of task; the Online requirement is minutes of play.
  c.dailyMissions = {
      {DM::EarnCoin, {{500, 300}, {1500, 600}, {3000, 1000}}},
      {DM::Online, {{5, 400}, {10, 700}, {15, 1000}}},
      {DM::Dismount, {{3, 300}, {6, 600}, {10, 900}}},
      {DM::DoFlip, {{2, 400}, {5, 700}, {8, 1000}}},
      {DM::BreakBone, {{10, 300}, {25, 600}, {40, 900}}},
      {DM::UseKit, {{1, 300}, {3, 600}, {5, 900}}},
  };
  // Each week pays more, with an item mid-week and a big last day.
  c.drList = {
      DailyRewardList{{{{DR::Coin, 500}, {DR::Coin, 800}, {DR::Vehicle, 1}, {DR::Coin, 1200}, {DR::Prop, 2},
                        {DR::Coin, 1500}, {DR::Doll, 1}}}},
      DailyRewardList{{{{DR::Coin, 1000}, {DR::Coin, 1500}, {DR::Avatar, 21}, {DR::Coin, 2000}, {DR::Prop, 4},
                        {DR::Coin, 2500}, {DR::Vehicle, 3}}}},
      DailyRewardList{{{{DR::Coin, 1500}, {DR::Coin, 2000}, {DR::Frame, 8}, {DR::Coin, 2500}, {DR::Coin, 3000},
                        {DR::Prop, 5}, {DR::Coin, 5000}}}},
  };
  // Eight segments: small coins are common, an item or the jackpot rare.
  c.prizes = {{0, 500},         {20, 1000}, {35, kWheelProp}, {50, 2000},
              {60, 300},        {75, 3000}, {85, kWheelVehicle}, {92, 10000}};
  // The position is the avatar's number, so an entry inserted in the middle renumbers those after
  // it. The last one, 21, is the avatar that the second week's calendar gives on its third day.
  c.amList = {
      {AM::Free, 0},      {AM::Free, 0},       {AM::Dismount, 20},  {AM::Play, 10},     {AM::UnlockHook, 1},
      {AM::CompleteAchievement, 3}, {AM::Play, 25}, {AM::Play, 50}, {AM::Play, 100},   {AM::Play, 150},
      {AM::Play, 200},    {AM::Play, 300},     {AM::Coin, 8000},    {AM::UseSpearStickPow, 20}, {AM::Coin, 5000},
      {AM::Play, 500},    {AM::Coin, 12000},   {AM::ClaimWeekDeposit, 1}, {AM::Coin, 20000}, {AM::Coin, 30000},
      {AM::OwnedAllMap, 1}, {AM::DailyReward, 0},
  };
  // Numbered by position as well; the last, 8, is the frame on the third day of the third week.
  c.afmList = {
      {AFM::Dismount, 50},       {AFM::OwnedMap, 10},       {AFM::ReachScore, 50000},
      {AFM::OwnedCoin, 100000},  {AFM::OwnedCoin, 500000},  {AFM::TopHighestScore, 1},
      {AFM::TopHighestScore, 2}, {AFM::TopHighestScore, 3}, {AFM::DailyReward, 0},
  };
  return c;
}

}  // namespace

const DailyContent& dailyContent() {
  static const DailyContent content = makeContent();
  return content;
}

std::string dailyMissionDescription(DailyMissionType type, int require) {
  switch (type) {
    case DM::EarnCoin: return fmt::format("Earn {0} Coins", require);
    case DM::Online: return fmt::format("Online {0} minutes", require);
    case DM::Dismount: return fmt::format("Dismount {0} times", require);
    case DM::UseKit: return fmt::format("Use kit {0} times", require);
    case DM::DoFlip: return fmt::format("Do {0} flips", require);
    case DM::BreakBone: return fmt::format("Break bones {0} times", require);
  }
  // Reached only by a value outside the enumeration, for example one cast from a number.
  return {};
}

// Relies on ascending seeds: the scan keeps overwriting found, so the last match wins. A draw of
// 55 passes seeds 0, 20, 35 and 50 and gives index 3. An empty list also gives 0, so callers need
// at least one prize before using the result as an index.
int prizeForDraw(const std::vector<WheelPrize>& prizes, int draw) {
  int found = 0;
  for (size_t i = 0; i < prizes.size(); ++i)
    if (prizes[i].seed <= draw) found = static_cast<int>(i);
  return found;
}

}  // namespace rf
