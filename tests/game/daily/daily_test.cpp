// The new day and the login calendar, the daily missions with their chest and re-roll, the
// online bonus and the lucky wheel, in the real menu on a set clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "game/base/instantiate_object.h"
#include "game/base/mission_types.h"
#include "game/daily/daily_content.h"
#include "game/gameplay/game_flow_data.h"
#include "game/menu/menu_presentation.h"
#include "game/presentation/daily_sprite_names.h"
#include "tests/game/daily/daily_fixture.h"

namespace rf::testing {
namespace {

/// The numbers of a "-" list.
std::vector<int> numbers(const std::string& text) {
  // Each round cuts the piece from `at` to the next dash and goes on behind it: "3-0-12" gives 3,
  // 0 and 12. The last piece has no dash and ends the loop. An empty text or a piece without
  // digits makes std::stoi throw, which fails the calling test.
  std::vector<int> out;
  size_t at = 0;
  while (at <= text.size()) {
    size_t dash = text.find('-', at);
    out.push_back(std::stoi(text.substr(at, dash == std::string::npos ? std::string::npos : dash - at)));
    if (dash == std::string::npos) break;
    at = dash + 1;
  }
  return out;
}

// --- the content ----------------------------------------------------------------------------------

TEST_F(DailyTest, TheContentHoldsWhatTheSystemsIndex) {
  const DailyContent& c = dailyContent();
  ASSERT_GE(c.dailyMissions.size(), 5u);
  std::set<DailyMissionType> rolled;
  // Only the first five rows are checked because a day's roll uses the ids 0 to 4. Each needs
  // three tiers, since the rolled tier is 0, 1 or 2 and indexes rewardTypes.
  for (int i = 0; i < 5; ++i) {
    EXPECT_GE(c.dailyMissions[i].rewardTypes.size(), 3u) << i;
    rolled.insert(c.dailyMissions[i].dmType);
    for (const RewardType& t : c.dailyMissions[i].rewardTypes) EXPECT_TRUE(t.require > 0 && t.reward > 0) << i;
  }
  EXPECT_EQ(rolled.size(), 5u) << "one mission per type: a type's progress is shared by its rows";
  ASSERT_GE(c.drList.size(), 3u);
  for (const DailyRewardList& week : c.drList)
    for (const DailyReward& r : week.drRewards) {
      // The pool stays null for rewards whose value is no pool position, such as coins, and the
      // bound is then not checked. For a vehicle, prop or doll the value is an index, so a pool of
      // 4 allows 3 at most.
      const std::vector<Ref<InstantiateObject>>* pool = nullptr;
      if (r.drType == DailyRewardType::Vehicle) pool = &game.catalogue().vehiclePool;
      if (r.drType == DailyRewardType::Prop) pool = &game.catalogue().propPool;
      if (r.drType == DailyRewardType::Doll) pool = &game.catalogue().dollPool;
      if (pool) {
        EXPECT_LT(r.value, static_cast<int>(pool->size())) << "a calendar item beyond its pool";
      }
      if (r.drType == DailyRewardType::Avatar) {
        EXPECT_EQ(r.value, kAvatarDailyReward);
      }
      if (r.drType == DailyRewardType::Frame) {
        EXPECT_EQ(r.value, kFrameDailyReward);
      }
    }
  ASSERT_FALSE(c.prizes.empty());
  // Draw 0 must reach a prize, so the first seed has to be 0. Rising seeds below maxSeed then give
  // each prize a range of draws of its own; two equal seeds would leave the earlier prize without
  // one.
  EXPECT_EQ(c.prizes.front().seed, 0);
  for (size_t i = 0; i < c.prizes.size(); ++i) {
    if (i > 0) {
      EXPECT_GT(c.prizes[i].seed, c.prizes[i - 1].seed) << i;
    }
    EXPECT_LT(c.prizes[i].seed, c.maxSeed) << i;
    // An amount above 0 is a number of coins. The other permitted values are the item codes from
    // kWheelKit to kWheelDoll, which name a kind of item instead of a sum.
    EXPECT_TRUE(c.prizes[i].amount > 0 || (c.prizes[i].amount >= kWheelKit && c.prizes[i].amount <= kWheelDoll)) << i;
  }
  // The painted wheel and the picture sets are indexed by the same positions as these lists, so
  // adding a prize, an avatar or a frame needs its picture as well.
  EXPECT_EQ(static_cast<int>(c.prizes.size()), sprites::kLuckyWheelSegments) << "one painted segment per prize";
  EXPECT_EQ(static_cast<int>(c.amList.size()), sprites::kAvatarPictures);
  EXPECT_EQ(static_cast<int>(c.afmList.size()), sprites::kFramePictures);
  EXPECT_EQ(c.amList[kAvatarDailyReward].amType, AvatarMissionType::DailyReward);
  EXPECT_EQ(c.amList[kAvatarClaimWeekDeposit].amType, AvatarMissionType::ClaimWeekDeposit);
  EXPECT_EQ(c.afmList[kFrameDailyReward].afmType, AvatarFrameMissionType::DailyReward);
  for (int f : {kFrameTopScoreFirst, kFrameTopScoreSecond, kFrameTopScoreThird})
    EXPECT_EQ(c.afmList[f].afmType, AvatarFrameMissionType::TopHighestScore) << f;
}

TEST(WheelDraw, EachDrawFallsToTheLastPrizeWhoseSeedItReaches) {
  // The seeds 0, 40 and 90 are tested on both sides of each border: 89 has reached 0 and 40 but
  // not 90 and gives index 1, while 90 itself already gives index 2.
  const std::vector<WheelPrize> prizes = {{0, 100}, {40, 200}, {90, -1}};
  const int expected[][2] = {{0, 0}, {39, 0}, {40, 1}, {89, 1}, {90, 2}, {99, 2}};
  for (const auto& e : expected) EXPECT_EQ(prizeForDraw(prizes, e[0]), e[1]) << e[0];
}

// --- the new day ---------------------------------------------------------------------------------

TEST_F(DailyTest, TheFirstStartIsANewDayOnDayOneOfWeekOne) {
  openMenu();
  EXPECT_TRUE(calendar().shown());
  EXPECT_TRUE(calendar().pending());
  EXPECT_EQ(calendar().checkOrder, 0);
  EXPECT_EQ(calendar().week, 0);
  EXPECT_EQ(player().Spin(), 1);
  EXPECT_EQ(player().ZOR_TodayFreeTrial(), 2);
  const std::vector<int> ids = numbers(player().DailyMissionID());
  // The order of the missions is rolled, so the ids are compared as a set and not as a text.
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), (std::set<int>{0, 1, 2, 3, 4})) << player().DailyMissionID();
  const std::vector<int> tiers = numbers(player().DailyMissionRewardID());
  ASSERT_EQ(tiers.size(), 5u) << player().DailyMissionRewardID();
  for (int t : tiers) EXPECT_TRUE(t >= 0 && t <= 2) << t;
  EXPECT_EQ(player().ZOR_WeekDepositDayCount(), 0);
  EXPECT_EQ(player().ZOR_MaxCoinDailyDeposit(), 15000);
  EXPECT_FALSE(player().ZOR_DailyDepositCanTake()) << "nothing deposited yet, nothing to release";
  EXPECT_EQ(text("loginDayLabel0"), "Today");
  EXPECT_EQ(text("loginDayLabel3"), "Day 4");
  EXPECT_EQ(text("loginCaption0"), "+ 500");
}

TEST_F(DailyTest, ADeviceDateBeforeTheStoredDefaultStillStartsTheCalendar) {
  // The clock is set before the menu opens, because the new day is worked out while the menu is
  // built.
  clock().setNow(LocalDateTime::make(2017, 12, 1, 9, 0, 0));
  openMenu();
  EXPECT_TRUE(calendar().pending());
  EXPECT_EQ(calendar().checkOrder, 0);
  EXPECT_EQ(player().Spin(), 1);
  ASSERT_TRUE(tap("dailyCollectButton"));
  EXPECT_EQ(player().Coin(), 500);
  // The record holds year, month, day and the position of the reward in the week, counted from 0,
  // so the first day is stored with 0.
  EXPECT_EQ(player().DailyReward(), "2017:12:1:0");
}

TEST_F(DailyTest, ReopeningBeforeCollectingGrantsOnlyTheWaitingReward) {
  openMenu();
  // Copies taken after the first opening, to show that building the menu three more times leaves
  // the rolled missions and tiers as they are.
  const std::string ids = player().DailyMissionID(), tiers = player().DailyMissionRewardID();
  const int cap = player().ZOR_MaxCoinDailyDeposit();
  for (int i = 0; i < 3; ++i) reopenMenu();
  EXPECT_EQ(player().Spin(), 1) << "one spin for the day, however often the menu opens";
  EXPECT_EQ(player().DailyMissionID(), ids) << "the day's missions are not rolled again";
  EXPECT_EQ(player().DailyMissionRewardID(), tiers);
  EXPECT_EQ(player().ZOR_MaxCoinDailyDeposit(), cap);
  EXPECT_EQ(player().ZOR_WeekDepositDayCount(), 0);
  EXPECT_TRUE(calendar().shown()) << "the calendar still waits";
  EXPECT_EQ(calendar().checkOrder, 0);

  ASSERT_TRUE(tap("dailyCollectButton"));
  EXPECT_EQ(player().Coin(), 500);
  EXPECT_FALSE(calendar().shown());
  // Called directly, since the closed calendar has no button to tap. The method itself has to
  // refuse a second payment, both here and after the menu is built again.
  calendar().CollectReward();
  reopenMenu();
  EXPECT_FALSE(calendar().shown()) << "collected today: nothing to show";
  calendar().CollectReward();
  EXPECT_EQ(player().Coin(), 500) << "paid once";
}

// One step of the calendar: `n` is the reward position collected yesterday and `weekBefore` the
// stored week, both counted from 0. The other four are what today's opening has to produce: the
// new position and week, whether the rank may be checked, and whether the top score frames were
// cleared.
struct CycleCase {
  int n, weekBefore;
  int order, week;
  bool allowCheckRank, framesReset;
};

class CalendarCycle : public DailyTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(CalendarCycle, TheNextDayFollowsTheLastCollectedOne) {
  const CycleCase& c = GetParam();
  collectedBefore(1, c.n);
  player().setDailyRewardWeekCount(c.weekBefore);
  // Yesterday is entered as the last processed day, matching the record of the collected reward,
  // so that today is exactly one new day.
  player().set(keys::ZOR_DailyProcessed, "2024:6:9:0:2");
  for (int frame : {kFrameTopScoreFirst, kFrameTopScoreSecond, kFrameTopScoreThird}) {
    // All three frames start with progress and as reached, because a reset could not be told from
    // an untouched frame if they were still at 0 and running.
    player().ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::TopHighestScore, 3, frame);
    player().ZOR_SetAFMissionDone(AvatarFrameMissionType::TopHighestScore, kMissionReached, frame);
  }
  openMenu();
  EXPECT_EQ(calendar().checkOrder, c.order);
  EXPECT_EQ(calendar().week, c.week);
  EXPECT_EQ(player().DailyRewardWeekCount(), c.week);
  EXPECT_EQ(player().ZOR_AllowCheckRank(), c.allowCheckRank);
  for (int frame : {kFrameTopScoreFirst, kFrameTopScoreSecond, kFrameTopScoreThird}) {
    EXPECT_EQ(player().ZOR_GetAFMissionProgressCount(AvatarFrameMissionType::TopHighestScore, frame),
              c.framesReset ? 0 : 3)
        << frame;
    EXPECT_EQ(player().ZOR_GetAFMissionDone(AvatarFrameMissionType::TopHighestScore, frame),
              c.framesReset ? kMissionRunning : kMissionReached)
        << frame;
  }
}

// The position is (n + 1) % 7, so 4 gives 5 and 6 gives 0. The week moves on only at that wrap and
// stops at 2: from 1 it goes to 2, and from 2 it stays there. The frames are cleared at the wrap
// as well, while the rank check is open only at position 6.
INSTANTIATE_TEST_SUITE_P(Days, CalendarCycle,
                         ::testing::Values(CycleCase{4, 0, 5, 0, false, false},  // an ordinary day
                                           CycleCase{5, 0, 6, 0, true, false},   // the seventh day
                                           CycleCase{6, 0, 0, 1, false, true},   // the week wraps
                                           CycleCase{6, 1, 0, 2, false, true},
                                           CycleCase{6, 2, 0, 2, false, true}));  // the last row stays

TEST_F(DailyTest, ASkippedDayMovesTheCalendarOneDayOn) {
  // Reward position 2 was collected three days ago. The next one is 3 and not 5, because the
  // position follows what was collected, not the days that passed.
  collectedBefore(3, 2);
  openMenu();
  EXPECT_EQ(calendar().checkOrder, 3);
  EXPECT_EQ(player().Spin(), 1) << "one spin for the new day, none for the days missed";
}

TEST_F(DailyTest, TheClockSetBackGrantsNothingAndSetForwardGrantsTheNextDay) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  const int coins = player().Coin();
  // Two days before the collected date. Nothing may be granted for an earlier date, and returning
  // to day 0 afterwards must not count as a new day either.
  setDay(-2);
  reopenMenu();
  EXPECT_FALSE(calendar().shown());
  EXPECT_EQ(player().Spin(), 1);
  EXPECT_EQ(player().Coin(), coins);
  setDay(0);
  reopenMenu();
  EXPECT_FALSE(calendar().shown()) << "back on the collected day";

  setDay(1);
  reopenMenu();
  EXPECT_TRUE(calendar().pending());
  EXPECT_EQ(calendar().checkOrder, 1);
  EXPECT_EQ(player().Spin(), 2);
  // Back to before the new day: its reward still waits, nothing is granted a second time.
  setDay(0);
  reopenMenu();
  EXPECT_FALSE(calendar().shown());
  setDay(1);
  reopenMenu();
  EXPECT_TRUE(calendar().pending());
  // Day 1 had already granted its spin before the clock went back, so coming to it a second time
  // leaves the count at 2. The reward of 800 was never collected and is still paid, once.
  EXPECT_EQ(player().Spin(), 2);
  ASSERT_TRUE(tap("dailyCollectButton"));
  EXPECT_EQ(player().Coin(), coins + 800);
}

TEST_F(DailyTest, TheVideoMultipliesACoinRewardOnlyWhenWatchedToTheEnd) {
  openMenu();
  // The rate is read from the calendar because it can be any number from 2 to 5. With a rate of 3
  // the button offers x3 and the reward of 500 pays 1500.
  const int rate = calendar().rateReward;
  ASSERT_TRUE(rate >= 2 && rate <= 5) << rate;
  EXPECT_EQ(text("dailyVideoButton_label"), "Watch Video Claim x" + std::to_string(rate));
  nextVideo(false);
  ASSERT_TRUE(tap("dailyVideoButton"));
  EXPECT_EQ(player().Coin(), 0);
  EXPECT_TRUE(calendar().pending()) << "a video broken off changes nothing";
  nextVideo(true);
  ASSERT_TRUE(tap("dailyVideoButton"));
  EXPECT_EQ(player().Coin(), 500 * rate);
  EXPECT_FALSE(calendar().pending());
}

TEST_F(DailyTest, AnItemRewardUnlocksTheItemAndOffersNoVideo) {
  collectedBefore(1, 1);  // day 3 of week 1: the vehicle at pool position 1
  openMenu();
  ASSERT_EQ(calendar().drType, DailyRewardType::Vehicle);
  EXPECT_FALSE(shown("dailyVideoButton"));
  const auto& pool = game.catalogue().vehiclePool;
  ASSERT_GT(pool.size(), 1u);
  // The key of an owned item uses the object's id, which need not be its position in the pool, so
  // the object is looked up first.
  const std::string key = "VEHICLE" + std::to_string(pool[1]->id);
  EXPECT_FALSE(owns(key));
  // Tapping the cell of the waiting day collects it just as the button does. Cells count from 0,
  // so day 3 is loginDay2 and is stored with position 2.
  ASSERT_TRUE(tap("loginDay2"));
  EXPECT_TRUE(owns(key));
  EXPECT_EQ(player().DailyReward(), "2024:6:10:2");
}

TEST_F(DailyTest, TheButtonsDotsFollowWhatWaits) {
  openMenu();
  auto* dots = menu().gameObject().getComponent<MenuButtonAnimation>();
  frames(2);
  EXPECT_TRUE(shown("dailyDot")) << "the calendar's reward waits";
  EXPECT_TRUE(dots->dotShown(1)) << "the day's spin";
  ASSERT_TRUE(tap("dailyCollectButton"));
  // The earn-coins mission goes back to running and the spins to 0, so that neither can light a
  // dot. The dots are worked out in the frame update, which is why frames have to pass before they
  // are read.
  player().ZOR_SetMissionDone(DailyMissionType::EarnCoin, kMissionRunning);
  player().setSpin(0);
  frames(2);
  EXPECT_FALSE(shown("dailyDot"));
  EXPECT_FALSE(dots->dotShown(1)) << "no spin, the free spin not ready";
  EXPECT_FALSE(shown("missionsDot"));
  EXPECT_FALSE(shown("bankDot"));
  player().ZOR_SetMissionDone(DailyMissionType::BreakBone, kMissionReached);
  player().setZOR_WeekDepositCanTake(true);
  frame();
  EXPECT_TRUE(shown("missionsDot"));
  EXPECT_TRUE(shown("bankDot"));
}

// --- the daily missions ---------------------------------------------------------------------------

TEST_F(DailyTest, AMissionReachedPaysOnceThenShowsCompleted) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  // The rows: force a known day, the flips mission first with its 2-flip tier.
  player().setDailyMissionID("3-0-1-2-4");
  player().setDailyMissionRewardID("0-0-0-0-0");
  player().ZOR_ResetDailyMission(DailyMissionType::DoFlip);
  player().ZOR_SetMissionDone(DailyMissionType::DoFlip, kMissionRunning);
  // A progress of 5 is more than the tier's 2 flips; the mission counts as reached and pays its
  // 400 once, not once for every two flips.
  player().ZOR_SetMissionProgressCount(DailyMissionType::DoFlip, 5);
  const int coins = player().Coin();
  openPanel("missionsButton");
  EXPECT_EQ(text("missionText0"), "Do 2 flips");
  EXPECT_EQ(text("missionCollect0_label"), "Collect");
  ASSERT_TRUE(tap("missionCollect0"));
  frame();
  EXPECT_EQ(player().Coin(), coins + 400);
  EXPECT_EQ(text("missionCollect0_label"), "Completed");
  ASSERT_TRUE(tap("missionCollect0"));
  // Goes past the button to the row's own method, which must refuse a mission already paid. After
  // three attempts the chest count is still 1.
  missions().item(0)->OnCollectButton();
  EXPECT_EQ(player().Coin(), coins + 400) << "paid once";
  EXPECT_EQ(player().ZOR_DailyMissionChestProgressCount(), 1);
  EXPECT_EQ(text("missionChestProgress"), "1/30");
}

// The day's missions and their tiers as they are stored, two "-" lists that have to match row by
// row.
struct BadDay {
  const char* ids;
  const char* tiers;
};

class MalformedMissionDay : public DailyTest, public ::testing::WithParamInterface<BadDay> {};

TEST_P(MalformedMissionDay, IsRolledAnewWhenThePanelOpens) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  // The menu has already rolled a good day, so the broken lists are written over it afterwards.
  // Opening the panel has to notice them and store a new roll with five different missions and
  // five tiers.
  player().setDailyMissionID(GetParam().ids);
  player().setDailyMissionRewardID(GetParam().tiers);
  openPanel("missionsButton");
  const std::vector<int> ids = numbers(player().DailyMissionID());
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), (std::set<int>{0, 1, 2, 3, 4})) << player().DailyMissionID();
  EXPECT_EQ(numbers(player().DailyMissionRewardID()).size(), 5u);
  for (int i = 0; i < kDailyMissionRows; ++i) EXPECT_NE(text("missionText" + std::to_string(i)), "") << i;
}

// The cases without a note are an empty piece between two dashes, letters in place of numbers, one
// row too many, and nothing stored at all.
INSTANTIATE_TEST_SUITE_P(Stored, MalformedMissionDay,
                         ::testing::Values(BadDay{"0-1-2-3-4", "0-0-0"},      // three tiers for five rows
                                           BadDay{"0-1-2-3", "0-0-0-0-0"},    // a row short
                                           BadDay{"0-1-2-3-9", "0-0-0-0-0"},  // no mission 9
                                           BadDay{"0-1-2-3-4", "0-0-7-0-0"},  // no tier 7
                                           BadDay{"0-1--2-3", "0-0-0-0-0"}, BadDay{"a-b-c-d-e", "0-0-0-0-0"},
                                           BadDay{"0-1-2-3-4-5", "0-0-0-0-0"}, BadDay{"", ""}));

TEST_F(DailyTest, TheChestOpensAtThirtyAndClearsItsCountOnlyWhenPaid) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  // The re-roll is offered at multiples of five and 30 is one of them, so it is switched off here
  // to keep its offer away from the chest.
  player().setZOR_DailyMissionCanReset(false);
  player().setZOR_DailyMissionChestProgressCount(29);
  player().ZOR_SetMissionDone(DailyMissionType::EarnCoin, kMissionReached);
  openPanel("missionsButton");
  missions().OnOpenDailyMissionChestButton();
  EXPECT_EQ(missions().rewardAmount, 0) << "29: not ready";
  // The rows come in rolled order, so the row of the earn-coins mission is searched. Collecting it
  // raises the chest count from 29 to 30.
  int row = 0;
  while (missions().item(row)->dmType != DailyMissionType::EarnCoin) ++row;
  ASSERT_TRUE(tap("missionCollect" + std::to_string(row)));
  EXPECT_TRUE(missions().chestReady());
  EXPECT_TRUE(player().ZOR_DailyMissionChestActive());

  const int coins = player().Coin();
  ASSERT_TRUE(tap("missionChestButton"));
  advanceScaled(1.0);
  ASSERT_TRUE(shown("missionChestReward"));
  // The amount is drawn from four values and has to be read here to know the payment: a drawn
  // 15000 pays 30000 with the video. The count is cleared together with that payment, so a video
  // broken off costs the player nothing.
  const int amount = missions().rewardAmount;
  EXPECT_TRUE(amount == 15000 || amount == 20000 || amount == 30000 || amount == 50000) << amount;
  EXPECT_EQ(player().ZOR_DailyMissionChestProgressCount(), 30) << "opening alone does not clear it";
  nextVideo(false);
  ASSERT_TRUE(tap("missionChestClaimX2"));
  EXPECT_EQ(player().Coin(), coins) << "a video broken off pays nothing";
  EXPECT_EQ(player().ZOR_DailyMissionChestProgressCount(), 30) << "and the chest stays ready";
  nextVideo(true);
  ASSERT_TRUE(tap("missionChestClaimX2"));
  EXPECT_EQ(player().Coin(), coins + 2 * amount);
  EXPECT_EQ(player().ZOR_DailyMissionChestProgressCount(), 0);
  EXPECT_FALSE(player().ZOR_DailyMissionChestActive());
  EXPECT_FALSE(shown("missionChestReward"));
}

TEST_F(DailyTest, TheReRollIsOfferedAtEveryFifthMissionUntilUsedOnce) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  openPanel("missionsButton");
  // The offer follows the setter at once, with no frame in between: 4 does not raise it, 5 does.
  player().setZOR_DailyMissionChestProgressCount(4);
  EXPECT_FALSE(shown("missionResetOffer"));
  player().setZOR_DailyMissionChestProgressCount(5);
  EXPECT_TRUE(shown("missionResetOffer"));
  ASSERT_TRUE(tap("missionResetLater"));
  player().setZOR_DailyMissionChestProgressCount(10);
  EXPECT_TRUE(shown("missionResetOffer")) << "declined, it comes back at the next fifth";
  const std::string before = player().DailyMissionID() + "/" + player().DailyMissionRewardID();
  // Cleared by hand so that a value above 0 after the video can only come from the new roll.
  player().setZOR_OnlinePlayTime(0);
  nextVideo(true);
  ASSERT_TRUE(tap("missionResetWatch"));
  EXPECT_FALSE(shown("missionResetOffer"));
  EXPECT_FALSE(player().ZOR_DailyMissionCanReset());
  EXPECT_GT(player().ZOR_OnlinePlayTime(), 0) << "the roll set the Online target again (" << before << ")";
  EXPECT_TRUE(game.catalogue().onlineCountdownRunning()) << "and the countdown restarted";
  player().setZOR_DailyMissionChestProgressCount(15);
  EXPECT_FALSE(shown("missionResetOffer")) << "once per installation";
}

TEST_F(DailyTest, TheOnlineRowCountsDownWithTheRunningTimeAndCompletes) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  int row = -1;
  for (int i = 0; i < kDailyMissionRows; ++i)
    if (missions().item(i)->dmType == DailyMissionType::Online) row = i;
  openPanel("missionsButton");
  for (int i = 0; i < kDailyMissionRows; ++i)
    if (missions().item(i)->dmType == DailyMissionType::Online) row = i;
  ASSERT_GE(row, 0);
  const int minutes = player().ZOR_OnlinePlayTime();
  ASSERT_GT(minutes, 0);
  const std::string button = "missionCollect" + std::to_string(row);
  // The running time stops 30.5 seconds short of the target, where the label reads 00:30 and the
  // mission is still open. The next 31 seconds carry it past the target.
  clock().advance(minutes * 60.0 - 30.5);
  frames(2);
  EXPECT_EQ(text(button + "_label"), "00:30");
  EXPECT_EQ(player().ZOR_GetMissionDone(DailyMissionType::Online), 0);
  clock().advance(31);
  frames(2);
  EXPECT_EQ(player().ZOR_GetMissionDone(DailyMissionType::Online), 1);
  EXPECT_EQ(text(button + "_label"), "Collect");
}

// --- the online bonus ----------------------------------------------------------------------------

TEST_F(DailyTest, TheOnlineBonusIsReadyAfterThreeHundredSecondsOfRunningTime) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  auto* dots = menu().gameObject().getComponent<MenuButtonAnimation>();
  ASSERT_TRUE(dots);
  OnlineBonusController& controller = OnlineBonusController::of(game.engine());
  // Moves the running time to exactly 299 seconds after the last reward, whatever has passed until
  // now: with a last reward at 0 and 12 seconds gone it advances 287. One second is then left on
  // the timer.
  clock().advance(controller.lastTimeGetReward + 299 - clock().runningSeconds());
  frame();
  EXPECT_TRUE(shown("onlineBonusTimer"));
  EXPECT_EQ(text("onlineBonusTime"), "00:01");
  bonus().OpenPanelOnlineBonus();
  EXPECT_FALSE(shown("onlineBonusPanel")) << "not ready: nothing opens";
  // Setting the calendar does not move the running time.
  clock().setNow(kToday.plusSeconds(3 * 3600));
  frame();
  EXPECT_FALSE(controller.ready());

  clock().advance(1);
  frames(2);  // the flag is raised during a frame, the dot follows it on the next
  EXPECT_FALSE(shown("onlineBonusTimer"));
  EXPECT_TRUE(player().ZOR_OnlineBonus());
  EXPECT_TRUE(dots->dotShown(2));
  EXPECT_TRUE(menu().gameObject().getComponent<ZOR_Notification>()->shown()) << "the toast says so";
  EXPECT_EQ(text("toastText"), game.catalogue().text("ZOR_notify_reward_ready"));

  // Both values are read before the panel is opened, because taking the reward pays this amount
  // and starts the timer again.
  const int coins = player().Coin(), amount = controller.nextReward;
  ASSERT_TRUE(amount >= 1000 && amount <= 4999) << amount;
  ASSERT_TRUE(tap("onlineBonusButton"));
  advanceScaled(1.0);
  EXPECT_EQ(text("onlineBonusText"), "You got " + std::to_string(amount));
  ASSERT_TRUE(tap("onlineBonusTake"));
  EXPECT_EQ(player().Coin(), coins + amount);
  EXPECT_FALSE(player().ZOR_OnlineBonus());
  frame();
  EXPECT_FALSE(dots->dotShown(2));
  EXPECT_FALSE(controller.ready()) << "the timer starts again";
  bonus().TakeReward();
  EXPECT_EQ(player().Coin(), coins + amount) << "paid once";
}

// --- the lucky wheel -----------------------------------------------------------------------------

TEST_F(DailyTest, TheFreeSpinIsReadyAtSixHundredSecondsAndTheWheelStopsOnThePrize) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  player().setSpin(0);
  openPanel("wheelButton");
  ASSERT_TRUE(tap("wheelSpinButton"));
  EXPECT_FALSE(wheel().spinning) << "no spins in hand";
  // Brings the running time to 599 seconds in total, one short of the free spin. The 1.5 seconds
  // added later pass the border and leave the timer at 0, not below it.
  clock().advance(599 - clock().runningSeconds());
  frame();
  EXPECT_GT(wheel().timeLeft, 0);
  wheel().FreeSpinNow();
  EXPECT_FALSE(wheel().spinning) << "the free spin waits for its time";
  clock().advance(1.5);
  frame();
  EXPECT_EQ(wheel().timeLeft, 0);
  EXPECT_EQ(text("wheelFreeTime"), "Now");
  EXPECT_TRUE(player().ZOR_FreeSpin());
  EXPECT_EQ(text("toastText"), game.catalogue().text("ZOR_notify_spin_ready")) << "the toast announces it";

  const int coins = player().Coin();
  ASSERT_TRUE(tap("wheelFreeSpinButton"));
  EXPECT_TRUE(wheel().spinning);
  EXPECT_FALSE(player().ZOR_FreeSpin());
  // The prize is fixed when the spin starts, and the wheel then has to turn to it. It is read here
  // so that the stop can be compared with the draw.
  const int prize = wheel().prize;
  ASSERT_TRUE(runUntil([&] { return !wheel().spinning; }, 20));
  // The drawn prize's marker ends a few degrees from the pointer.
  const float off = wheel().markerOffset(prize);
  // The offset is an angle that wraps at 360, so 353 is as close to the pointer as 7 is on the
  // other side.
  EXPECT_TRUE(off <= 7 || off >= 353) << "prize " << prize << " stopped " << off << " degrees off";
  EXPECT_GT(wheel().pointer()->passes, 40) << "six turns and more take pegs past the pointer";
  const int amount = dailyContent().prizes[prize].amount;
  // An item prize has a code instead of a coin amount, so the balance can be foretold only for a
  // coin prize.
  if (amount > 0) {
    EXPECT_EQ(player().Coin(), coins + amount);
  }
  EXPECT_TRUE(shown("wheelPrizePanel"));
  EXPECT_GT(wheel().timeLeft, 590) << "the free spin's timer starts again from the spin";
}

TEST_F(DailyTest, AnItemPrizeWithEverythingOwnedPaysFiveThousandCoins) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  const auto& prizes = dailyContent().prizes;
  int vehiclePrize = -1;
  for (size_t i = 0; i < prizes.size(); ++i)
    if (prizes[i].amount == kWheelVehicle) vehiclePrize = static_cast<int>(i);
  ASSERT_GE(vehiclePrize, 0);
  // Owning the whole pool leaves the wheel no vehicle to give, which is the only way to the 5000
  // coins paid instead. The spin is then started for the chosen prize to leave out the draw.
  for (const auto& v : game.catalogue().vehiclePool) player().unlockItem("VEHICLE" + std::to_string(v->id));
  const int coins = player().Coin();
  wheel().StartSpinFor(vehiclePrize);
  ASSERT_TRUE(runUntil([&] { return !wheel().spinning; }, 20));
  EXPECT_EQ(player().Coin(), coins + 5000);
  EXPECT_EQ(wheel().paidItem, "");

  // With one vehicle left to own, that one is the prize.
  const std::string last = player().listShopItemOwned().back();
  std::vector<std::string> owned = player().listShopItemOwned();
  owned.pop_back();
  // The owned items are stored as one "-" list, so the shortened list is joined the same way: two
  // keys become "A-B", with no dash in front of the first. The item left out is the only vehicle
  // the next spin can give.
  std::string joined;
  for (const auto& k : owned) joined += (joined.empty() ? "" : "-") + k;
  player().set(keys::ShopItemOwned, joined);
  wheel().StartSpinFor(vehiclePrize);
  ASSERT_TRUE(runUntil([&] { return !wheel().spinning; }, 20));
  EXPECT_EQ(wheel().paidItem, last);
  EXPECT_TRUE(owns(last));
}

}  // namespace
}  // namespace rf::testing
