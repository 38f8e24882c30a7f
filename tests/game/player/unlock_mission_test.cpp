/*
 * Checks which dismounts advance an UnlockMission, when its rewards are paid, what reaches the
 * store and what text is shown. Most tests build a mission with the helper, feed it dismounts
 * through AddUnlock and read the outcome back from the fixture's record and store. Progress is
 * kept there under a key made from the first reward, not in the mission object, so two missions
 * can share one count. One test makes store writes fail, and the last reads a mission from JSON.
 */
#include "game/player/unlock_mission.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/fields.h"
#include "tests/game/player/player_fixture.h"
#include "tests/game/player/store_fault.h"

namespace rf {
namespace {

using testing::LogCapture;

UnlockMission mission(MissionType type, int amount, int requireTime, SHOP_TYPE first, int firstId,
                      SHOP_TYPE second = SHOP_TYPE::NONE, int secondId = 0) {
  UnlockMission m;
  m.missionType = type;
  m.amount = amount;
  m.requireTime = requireTime;
  m.unlockTypeFirst = first;
  m.unlockSIDFirst = firstId;
  m.unlockTypeSecond = second;
  m.unlockSIDSecond = secondId;
  return m;
}

// Adds nothing of its own: it gives these tests a suite name, while record, store, storeFile and
// engine come from PlayerFixture.
struct UnlockMissionFixture : testing::PlayerFixture {};

TEST(UnlockMissionKeys, NamedAfterTheFirstReward) {
  auto m = mission(MissionType::Play, 0, 3, SHOP_TYPE::LEVEL, 5, SHOP_TYPE::COIN, 500);
  EXPECT_EQ(m.prefKey(), "UnlockMission:LEVEL:5");
  EXPECT_EQ(m.itemString(), "LEVEL5");
  EXPECT_EQ(m.itemStringSecond(), "COIN500");
  // The id stays 500 here, so the text "None" has to come from the type alone.
  m.unlockTypeSecond = SHOP_TYPE::NONE;
  EXPECT_EQ(m.itemStringSecond(), "None");
  m.unlockTypeFirst = SHOP_TYPE::DOLL;
  m.unlockSIDFirst = 12;
  EXPECT_EQ(m.prefKey(), "UnlockMission:DOLL:12");
}

TEST_F(UnlockMissionFixture, WhichDismountsCount) {
  struct Dismount {
    int64_t score;
    bool vehicle;
    int setProp, useKit, flips;
  };
  struct Case {
    MissionType type;
    Dismount d;
    int progress;  // after this one dismount
  };
  const Case cases[] = {
      {MissionType::None, {99999, true, 1, 1, 5}, 0},
      {MissionType::Score, {1000, true, 1, 1, 0}, 0},  // strictly more than the threshold
      {MissionType::Score, {1001, false, 0, 0, 0}, 1},
      {MissionType::ScoreWithVehicle, {5000, false, 0, 0, 0}, 0},
      {MissionType::ScoreWithVehicle, {10, true, 0, 0, 0}, 0},
      {MissionType::ScoreWithVehicle, {5000, true, 0, 0, 0}, 1},
      {MissionType::SetPropAndPlay, {0, false, 0, 1, 0}, 0},
      {MissionType::SetPropAndPlay, {0, false, 1, 0, 0}, 1},
      {MissionType::UseKit, {0, false, 1, 0, 0}, 0},
      {MissionType::UseKit, {0, false, 0, 1, 0}, 1},
      {MissionType::DriveVehicle, {90000, false, 1, 1, 0}, 0},
      {MissionType::DriveVehicle, {0, true, 0, 0, 0}, 1},
      {MissionType::Play, {0, false, 0, 0, 0}, 1},
      {MissionType::DoFlip, {0, false, 0, 0, 3}, 3},
      {MissionType::DoFlip, {0, false, 0, 0, 0}, 1},  // no flip counts as one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The cases share the key UnlockMission:LEVEL:9, so progress left by the previous one would be
    // added to this one.
    store.deleteAll();
    // The amount of 1000 is the threshold for the score cases. The required 100 is far above the
    // largest step of 3, so no case completes the mission or pays a reward.
    auto m = mission(c.type, 1000, 100, SHOP_TYPE::LEVEL, 9);
    m.AddUnlock(record, c.d.score, c.d.vehicle, c.d.setProp, c.d.useKit, 0, c.d.flips);
    EXPECT_EQ(m.progress(record), c.progress);
    // The default of -1 tells a missing key from a stored 0: a dismount that doesn't count must
    // not write the key at all.
    EXPECT_EQ(store.getInt("UnlockMission:LEVEL:9", -1), c.progress == 0 ? -1 : c.progress);
  }
}

TEST_F(UnlockMissionFixture, FlipMissionCompletesOnTheDismountThatReachesTheCount) {
  auto m = mission(MissionType::DoFlip, 0, 10, SHOP_TYPE::DOLL, 5, SHOP_TYPE::VEHICLE, 3);
  const int flips[] = {3, 0, 7};
  // The second dismount has no flips but still adds one, 3 + 1 = 4. The third gives 4 + 7 = 11,
  // which passes the required 10 and isn't cut back to it.
  const int progress[] = {3, 4, 11};
  for (int i = 0; i < 3; ++i) {
    m.AddUnlock(record, 0, false, 0, 0, 0, flips[i]);
    EXPECT_EQ(m.progress(record), progress[i]);
    EXPECT_EQ(m.doneMission(record), i == 2);
    EXPECT_EQ(record.hasShopItem("DOLL5", 5), i == 2);
    EXPECT_EQ(record.hasShopItem("VEHICLE3", 3), i == 2);
  }
  EXPECT_TRUE(record.NewDollActive());
  EXPECT_TRUE(record.NewVehicleActive());
}

TEST_F(UnlockMissionFixture, CoinRewardsArePaidOnEveryCountedDismountAfterCompletion) {
  auto m = mission(MissionType::Play, 0, 2, SHOP_TYPE::COIN, 500);
  // The first dismount reaches 1 of 2 and pays nothing, the second completes the mission and pays
  // 500, and the third pays 500 again.
  const int balances[] = {0, 500, 1000};
  for (int balance : balances) {
    m.AddUnlock(record, 0, false, 0, 0, 0, 0);
    EXPECT_EQ(record.Coin(), balance);
  }
  // The coin key enters the owned list once; no second reward is ever touched.
  EXPECT_EQ(record.listShopItemOwned(), (std::vector<std::string>{"LEVEL0", "DOLL0", "COIN500"}));
  // Both payouts count towards the daily mission, 500 + 500, although the owned list holds the
  // coin key once.
  EXPECT_EQ(record.ZOR_GetMissionProgressCount(DailyMissionType::EarnCoin), 1000);
}

TEST_F(UnlockMissionFixture, CoinPayoutsSaturate) {
  // Only 100 coins fit below the limit, so either reward alone would overflow an int. The balance
  // must stop at the maximum instead of wrapping to a negative number.
  record.setCoin(std::numeric_limits<int>::max() - 100);
  auto m = mission(MissionType::Play, 0, 1, SHOP_TYPE::COIN, 500, SHOP_TYPE::COIN, 900);
  m.Unlock(record, 0);
  EXPECT_EQ(record.Coin(), std::numeric_limits<int>::max());
}

TEST_F(UnlockMissionFixture, MissionsWithTheSameFirstRewardShareProgress) {
  auto a = mission(MissionType::Play, 0, 3, SHOP_TYPE::LEVEL, 7);
  // The type and the second reward differ from those of a, but neither is part of the key, so both
  // missions count under UnlockMission:LEVEL:7.
  auto b = mission(MissionType::DriveVehicle, 0, 3, SHOP_TYPE::LEVEL, 7, SHOP_TYPE::KIT, 1);
  a.AddUnlock(record, 0, false, 0, 0, 0, 0);
  b.AddUnlock(record, 0, true, 0, 0, 0, 0);
  EXPECT_EQ(a.progress(record), 2);
  EXPECT_EQ(b.progress(record), 2);
  // This third dismount brings the shared count to 3. It goes through a, so b becomes done as well
  // without its own KIT reward being paid.
  a.AddUnlock(record, 0, false, 0, 0, 0, 0);
  EXPECT_TRUE(b.doneMission(record));
  EXPECT_TRUE(record.hasShopItem("LEVEL7", 7));
  EXPECT_FALSE(record.hasShopItem("KIT1", 1));  // only a's rewards were paid
}

TEST_F(UnlockMissionFixture, APayoutThatFailsHalfWayLeavesNeitherCoinsNorItem) {
  record.setCoin(40);
  auto m = mission(MissionType::Play, 0, 1, SHOP_TYPE::COIN, 500, SHOP_TYPE::LEVEL, 12);
  testing::StoreFault fault(storeFile);
  fault.failWritesOf("ShopItemOwned");  // the coins are paid, then the item fails
  // Taken before the failing payout, so the later comparison shows that the daily count didn't
  // keep the 500 coins.
  const int earned = record.ZOR_GetMissionProgressCount(DailyMissionType::EarnCoin);
  std::vector<int> balances;
  auto sub = record.OnCoinChange.subscribe([&](int b) { balances.push_back(b); });
  {
    LogCapture log;
    m.AddUnlock(record, 0, false, 0, 0, 0, 0);
    // The failed payout shows up as an error in the log; AddUnlock itself doesn't throw.
    EXPECT_FALSE(log.errorLines().empty());
  }
  EXPECT_EQ(record.Coin(), 40);
  EXPECT_FALSE(record.hasShopItem("LEVEL12", 12));
  EXPECT_FALSE(record.hasShopItem("COIN500", 500));
  EXPECT_EQ(m.progress(record), 0);  // the dismount counts again once it can be stored
  EXPECT_EQ(record.ZOR_GetMissionProgressCount(DailyMissionType::EarnCoin), earned);
  // Listeners hear one change, carrying the restored balance of 40. A value of 540 here would mean
  // that coins were announced before the whole payout was stored.
  EXPECT_EQ(balances, std::vector<int>{40});

  fault.clear();
  // Unlock pays without looking at progress, which is still 0 of 1 at this point. With the fault
  // gone both rewards go through, 40 + 500 = 540.
  EXPECT_TRUE(m.Unlock(record, 0));
  EXPECT_EQ(record.Coin(), 540);
  EXPECT_TRUE(record.hasShopItem("LEVEL12", 12));
}

TEST_F(UnlockMissionFixture, CompletionIsAnnouncedOnce) {
  auto m = mission(MissionType::UseKit, 0, 2, SHOP_TYPE::PROP, 4);
  m.AddUnlock(record, 0, false, 0, 1, 0, 0);
  EXPECT_FALSE(m.shouldAnnounce(record));
  m.AddUnlock(record, 0, false, 0, 1, 0, 0);
  EXPECT_TRUE(m.shouldAnnounce(record));
  // The mark that silences the announcement is stored under its own key, the progress key with
  // ZOR_ in front, so it doesn't disturb the count.
  m.setZOR_MissionDone(record, 1);
  EXPECT_EQ(store.getInt("ZOR_UnlockMission:PROP:4"), 1);
  EXPECT_TRUE(m.ZOR_MissionDone(record));
  EXPECT_FALSE(m.shouldAnnounce(record));

  // Progress 0 already meets a requirement of 0, so being done can't be the only condition for an
  // announcement.
  auto none = mission(MissionType::None, 0, 0, SHOP_TYPE::LEVEL, 1);  // requireTime 0: "done"
  EXPECT_TRUE(none.doneMission(record));
  EXPECT_FALSE(none.shouldAnnounce(record));
}

TEST_F(UnlockMissionFixture, TextWithProgress) {
  // The transparent comparator std::less<> lets the lookup search with a string_view without
  // building a string first. In the last text {oops} is no numbered placeholder and must come
  // through unchanged.
  const std::map<std::string, std::string, std::less<>> pack = {
      {"unlockmissionplay", "Play {0} times"},
      {"unlockmissionscore", "Score over {0} points {1} times"},
      {"unlockmissiondoflip", "Do {0} flips {oops}"},
  };
  TextLookup lookup = [&](std::string_view key) {
    auto it = pack.find(key);
    return it == pack.end() ? std::string() : it->second;
  };
  auto play = mission(MissionType::Play, 0, 3, SHOP_TYPE::LEVEL, 2);
  play.AddUnlock(record, 0, false, 0, 0, 0, 0);
  play.AddUnlock(record, 0, false, 0, 0, 0, 0);
  EXPECT_EQ(play.ToString(record, lookup), "Play 3 times (2/3)");
  play.AddUnlock(record, 0, false, 0, 0, 0, 0);
  play.AddUnlock(record, 0, false, 0, 0, 0, 0);
  // Progress isn't capped in the text either: a fourth dismount shows 4/3.
  EXPECT_EQ(play.ToString(record, lookup), "Play 3 times (4/3)");

  // For a score mission {0} is the amount and {1} the required count, while in the play and flip
  // texts {0} is the required count.
  EXPECT_EQ(mission(MissionType::Score, 2500, 2, SHOP_TYPE::LEVEL, 3).ToString(record, lookup),
            "Score over 2500 points 2 times (0/2)");
  EXPECT_EQ(mission(MissionType::DoFlip, 0, 20, SHOP_TYPE::LEVEL, 4).ToString(record, lookup),
            "Do 20 flips {oops} (0/20)");
  // A pack without the key leaves only the progress.
  EXPECT_EQ(mission(MissionType::UseKit, 0, 5, SHOP_TYPE::LEVEL, 6).ToString(record, lookup), " (0/5)");
  EXPECT_EQ(mission(MissionType::None, 0, 5, SHOP_TYPE::LEVEL, 6).ToString(record, lookup), "No Data");
  // A type value of 40 gets the same fallback text as None, without a progress suffix.
  EXPECT_EQ(mission(static_cast<MissionType>(40), 0, 5, SHOP_TYPE::LEVEL, 6).ToString(record, lookup), "No Data");
}

TEST_F(UnlockMissionFixture, TheRegisteredRecordServesTheShortForms) {
  auto m = mission(MissionType::Play, 0, 1, SHOP_TYPE::VEHICLE, 8);
  {
    LogCapture log;
    m.AddUnlock(0, false, 0, 0, 0, 0);  // no record yet: logged, nothing stored
    EXPECT_EQ(log.errorLines().size(), 1u);
  }
  // The dismount made before registration is lost, not queued, so the next one is the first that
  // counts.
  EXPECT_EQ(m.progress(record), 0);
  ASSERT_TRUE(record.registerInstance(engine));
  m.AddUnlock(0, false, 0, 0, 0, 0);
  EXPECT_TRUE(m.doneMission());
  EXPECT_TRUE(record.hasShopItem("VEHICLE8", 8));
}

// Level content carries its mission; the field names are what the level files use.
struct NoRefs : RefContext {
  // Each problem is kept as "where: message", which lets a test count them after reading.
  std::vector<std::string> failures;
  GameObject* objectAt(std::string_view, const std::string&) override { return nullptr; }
  ObjectId remap(ObjectId id) const override { return id; }
  void fail(const std::string& where, const std::string& message) override {
    failures.push_back(where + ": " + message);
  }
  // Runs the callback at once, so nothing is left pending when readFields returns.
  void later(std::function<void()> fn) override { fn(); }
};

TEST(UnlockMissionContent, ReadsFromLevelJson) {
  // The enums are written as numbers: the checks below expect 7 to be DoFlip, 5 LEVEL and 4 COIN.
  // Renumbering an enum would change the meaning of such content.
  auto json = nlohmann::json::parse(R"({"doneFromStart":false,"missionType":7,"amount":0,
      "requireTime":10,"unlockTypeFirst":5,"unlockSIDFirst":4,"unlockTypeSecond":4,
      "unlockSIDSecond":250})");
  UnlockMission m;
  NoRefs ctx;
  readFields(&m, describedFields<UnlockMission>(), json, ctx, "/specialUnlock");
  EXPECT_TRUE(ctx.failures.empty());
  EXPECT_EQ(m.missionType, MissionType::DoFlip);
  EXPECT_EQ(m.requireTime, 10);
  EXPECT_EQ(m.prefKey(), "UnlockMission:LEVEL:4");
  EXPECT_EQ(m.itemStringSecond(), "COIN250");

  // A field name the mission doesn't describe is reported as one failure instead of being skipped
  // silently. The list was empty until here, so the count belongs to this read alone.
  readFields(&m, describedFields<UnlockMission>(), nlohmann::json::parse(R"({"reward":1})"), ctx, "/specialUnlock");
  EXPECT_EQ(ctx.failures.size(), 1u);
}

}  // namespace
}  // namespace rf
