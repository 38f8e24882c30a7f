/*
 * Checks the player record against a real store file and data folder. The tests mostly write
 * through one side, the record's properties or the raw store keys, and read through the other,
 * which pins the key names, defaults and text formats that existing saves depend on. The case
 * tables share one record, so a table whose cases need a clean start erases the store before each.
 * Failed writes are forced with a store fault, and refused or unreadable input is followed through
 * the captured error log. Listeners are checked for what they see and when, since they run inside
 * the setters.
 */
#include "game/player/player_persistent_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>

#include "engine/core/random.h"
#include "tests/game/player/player_fixture.h"
#include "tests/game/player/store_fault.h"

namespace rf {
namespace {

using testing::LogCapture;
using testing::PlayerFixture;
using Record = PlayerPersistentData;

// The top of the 32-bit range, where balances, scores and counters must stop.
constexpr int kMax = std::numeric_limits<int>::max();

// --- every fixed key: name, kind and default ---------------------------------------------

#define INT_ROW(key, def, prop)                                                            \
  IntRow {                                                                                 \
    key, def, [](Record& r) { return r.prop(); }, [](Record& r, int v) { r.set##prop(v); } \
  }
// The property name is pasted into both calls: Sound gives r.Sound() and r.setSound(v). Getter and
// setter must therefore follow that naming, while the key may differ from it.
#define BOOL_ROW(key, def, prop)                                                            \
  BoolRow {                                                                                 \
    key, def, [](Record& r) { return r.prop(); }, [](Record& r, bool v) { r.set##prop(v); } \
  }
// The getter's result is made into a std::string, so that all rows share one function type and the
// row keeps no view into the record.
#define STRING_ROW(key, def, prop)                                                                                     \
  StringRow {                                                                                                          \
    key, def, [](Record& r) { return std::string(r.prop()); }, [](Record& r, const std::string& v) { r.set##prop(v); } \
  }

// The functions take the record as an argument and capture nothing, so a row is plain data that
// works on any record.
struct IntRow {
  const char* key;
  int def;
  std::function<int(Record&)> get;
  std::function<void(Record&, int)> set;
};
struct BoolRow {
  const char* key;
  bool def;
  std::function<bool(Record&)> get;
  std::function<void(Record&, bool)> set;
};
// The default is a plain literal, but it is compared with a std::string, so the text counts and
// not the pointer.
struct StringRow {
  const char* key;
  const char* def;
  std::function<std::string(Record&)> get;
  std::function<void(Record&, const std::string&)> set;
};

TEST_F(PlayerFixture, IntPropertiesUseTheirKeysAndDefaults) {
  const IntRow rows[] = {
      INT_ROW("Coin", 0, Coin),
      INT_ROW("Spin", 0, Spin),
      INT_ROW("CanShowAd", 1, CanShowAd),
      INT_ROW("FA_HighestScore", 0, FA_HighestScore),
      INT_ROW("ZOR_LastDoll", 0, LastDoll),
      INT_ROW("ZOR_LastVehicle", -1, LastVehicle),
      INT_ROW("ZOR_LastKit", -1, LastKit),
      INT_ROW("ZOR_TodayFreeTrial", 2, ZOR_TodayFreeTrial),
      INT_ROW("DailyRewardWeekCount", 0, DailyRewardWeekCount),
      INT_ROW("ZOR_OnlinePlayTime", 0, ZOR_OnlinePlayTime),
      INT_ROW("ZOR_DailyMissionChestProgressCount", 0, ZOR_DailyMissionChestProgressCount),
      INT_ROW("ZOR_CoinDailyDeposit", 0, ZOR_CoinDailyDeposit),
      INT_ROW("ZOR_MaxCoinDailyDeposit", 15000, ZOR_MaxCoinDailyDeposit),
      INT_ROW("ZOR_CoinWeekDeposit", 0, ZOR_CoinWeekDeposit),
      INT_ROW("ZOR_TotalCoinWeekDeposit", 0, ZOR_TotalCoinWeekDeposit),
      INT_ROW("ZOR_MaxCoinWeekDeposit", 15000, ZOR_MaxCoinWeekDeposit),
      INT_ROW("ZOR_WeekDepositDayCount", 0, ZOR_WeekDepositDayCount),
      INT_ROW("AvatarId", 0, AvatarId),
      INT_ROW("AvatarFrameId", -1, AvatarFrameId),
  };
  for (const IntRow& row : rows) {
    SCOPED_TRACE(row.key);
    // Has to come first: after the write below the default can no longer be seen.
    EXPECT_EQ(row.get(record), row.def);
    store.setInt(row.key, 1234);  // nothing is cached: a write elsewhere is seen at once
    EXPECT_EQ(row.get(record), 1234);
    row.set(record, 5);
    // The odd fallback tells a stored 5 from a key that the setter never wrote.
    EXPECT_EQ(store.getInt(row.key, -999), 5);
  }
  // This key is read by its typed name, without a property of its own.
  EXPECT_EQ(record.get(keys::buy_map), 0);
}

TEST_F(PlayerFixture, BoolPropertiesAreTrueOnlyForOne) {
  const BoolRow rows[] = {
      BOOL_ROW("Sound", true, Sound),
      BOOL_ROW("Slow", true, Slow),
      BOOL_ROW("Editor_Lock", false, Editor_Lock),
      BOOL_ROW("NewDollActive", false, NewDollActive),
      BOOL_ROW("NewVehicleActive", false, NewVehicleActive),
      BOOL_ROW("NewKitActive", false, NewKitActive),
      BOOL_ROW("NewPropActive", false, NewPropActive),
      BOOL_ROW("ZOR_FreeSpin", false, ZOR_FreeSpin),
      BOOL_ROW("ZOR_OnlineBonus", false, ZOR_OnlineBonus),
      BOOL_ROW("ZOR_Achie", false, ZOR_Achie),
      BOOL_ROW("ZOR_DailyMissionChestActive", false, ZOR_DailyMissionChestActive),
      BOOL_ROW("ZOR_DailyMissionCanReset", true, ZOR_DailyMissionCanReset),
      BOOL_ROW("ZOR_DailyDepositCanTake", false, ZOR_DailyDepositCanTake),
      BOOL_ROW("ZOR_WeekDepositCanTake", false, ZOR_WeekDepositCanTake),
      BOOL_ROW("FirstTimeAvatarTutorial", true, FirstTimeAvatarTutorial),
      BOOL_ROW("FirstTimeChangeName", true, FirstTimeChangeName),
      BOOL_ROW("ZOR_AllowCheckRank", false, ZOR_AllowCheckRank),
  };
  for (const BoolRow& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(row.get(record), row.def);
    store.setInt(row.key, 1);
    EXPECT_TRUE(row.get(record));
    // Any number but 1 reads as false, also for the keys whose default is true. The default
    // applies only while the key is absent.
    store.setInt(row.key, 2);
    EXPECT_FALSE(row.get(record));
    row.set(record, true);
    EXPECT_EQ(store.getInt(row.key, -1), 1);
    row.set(record, false);
    // False is stored as 0 and the key stays. Removing it instead would bring back the default,
    // which is true for keys such as Sound.
    EXPECT_EQ(store.getInt(row.key, -1), 0);
  }
  // A toggle writes 1 minus the current truth value.
  store.setInt("Sound", 7);
  // The stored 7 reads as false, so the toggle gives 1 - 0 = 1. Working on the raw number would
  // give 1 - 7 = -6, which reads as false again.
  EXPECT_TRUE(record.toggle(keys::Sound));
  EXPECT_EQ(store.getInt("Sound"), 1);
}

TEST_F(PlayerFixture, TextAndFloatPropertiesUseTheirKeysAndDefaults) {
  const StringRow rows[] = {
      STRING_ROW("DailyReward", "2017:12:20:-1", DailyReward),
      STRING_ROW("DailyMissionID", "0-1-2-3-4", DailyMissionID),
      STRING_ROW("DailyMissionRewardID", "0-0-0-0-0", DailyMissionRewardID),
      STRING_ROW("UserDisplayName", "", UserDisplayName),
      STRING_ROW("CountryCode", "", CountryCode),
  };
  for (const StringRow& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(row.get(record), row.def);
    store.setString(row.key, "abc");
    EXPECT_EQ(row.get(record), "abc");
    row.set(record, "x y");
    EXPECT_EQ(store.getString(row.key), "x y");
  }
  // The default text starts with a space, and the list keeps it as it stands; only the score
  // lookup skips it.
  EXPECT_EQ(record.BestScore(), std::vector<std::string>{" 0:0"});
  // A new player owns the first level and the first doll before anything is written.
  EXPECT_EQ(record.listShopItemOwned(), (std::vector<std::string>{"LEVEL0", "DOLL0"}));

  EXPECT_EQ(record.LastTimeFreeSpin(), 0.0f);
  store.setFloat("ZOR_LastTimeFreeSpin", 12.5f);
  EXPECT_EQ(record.LastTimeFreeSpin(), 12.5f);
}

TEST_F(PlayerFixture, ErasingTheStoreReturnsEveryKeyToItsDefault) {
  record.setCoin(500);
  record.unlockItem("DOLL3");
  record.setBestScore(2, 90);
  record.setSound(false);
  // Erased behind the record's back, which works because the record keeps no copy of the values.
  store.deleteAll();
  EXPECT_EQ(record.Coin(), 0);
  EXPECT_TRUE(record.Sound());
  EXPECT_FALSE(record.hasShopItem("DOLL3", 3));
  // The default list applies again, so the starting doll is owned even right after an erase.
  EXPECT_TRUE(record.hasShopItem("DOLL0", 0));
  EXPECT_EQ(record.getBestScore(2), 0);
}

// --- the accessor --------------------------------------------------------------------------

TEST_F(PlayerFixture, OneRegisteredRecordPerEngineRestartingTheFreeSpinTimer) {
  EXPECT_EQ(Record::instance(engine), nullptr);
  // Any value but 0, so that the restart done by the registration can be seen.
  record.setLastTimeFreeSpin(300);
  EXPECT_TRUE(record.registerInstance(engine));
  EXPECT_EQ(Record::instance(engine), &record);
  EXPECT_EQ(Record::instance(), &record);  // the fixture's engine is the thread's current one
  EXPECT_EQ(record.LastTimeFreeSpin(), 0.0f);

  record.setLastTimeFreeSpin(40);
  {
    // Shares the store with the first record, so a timer restart by the refused copy would show in
    // the first one as well.
    Record second(store, folder);
    EXPECT_FALSE(second.registerInstance(engine));
    EXPECT_EQ(record.LastTimeFreeSpin(), 40.0f);  // the refused copy touched nothing
  }
  EXPECT_EQ(Record::instance(engine), &record);  // the refused copy's end does not unregister
  {
    auto temp = std::make_unique<Record>(store, folder);
    // The slot must be empty before another record can take it; registering over a living one is
    // refused.
    Record::clearInstance(engine);
    EXPECT_TRUE(temp->registerInstance(engine));
    // Destroyed by hand while registered, so the check below sees whether its end cleared the
    // slot.
    temp.reset();
  }
  EXPECT_EQ(Record::instance(engine), nullptr);  // a destroyed record is never left registered
}

TEST_F(PlayerFixture, EachEngineHasItsOwnRecordAndARecordMayOutliveItsEngine) {
  ASSERT_TRUE(record.registerInstance(engine));
  auto other = std::make_unique<Engine>();
  // Lives on the stack, past the reset of its engine below, which makes it the record that
  // outlives its engine.
  Record second(store, folder);
  EXPECT_TRUE(second.registerInstance(*other));
  EXPECT_EQ(Record::instance(*other), &second);
  EXPECT_EQ(Record::instance(engine), &record);
  EXPECT_EQ(Record::instance(), &second);  // the newest engine of the thread is current
  {
    // The scope makes the older engine the current one for this block only, and the lookup without
    // an argument follows it.
    Engine::Scope scope(engine);
    EXPECT_EQ(Record::instance(), &record);
  }
  other.reset();  // `second` now outlives its engine: its end must not touch the engine
  // With the newer engine gone the fixture's engine is current again, and so is its record.
  EXPECT_EQ(Record::instance(), &record);
}

// --- coins ---------------------------------------------------------------------------------

TEST_F(PlayerFixture, ANegativeStoredBalanceReadsAndIsRewrittenAsZero) {
  store.setInt("Coin", -5);
  // The getter repairs what it reads: the next line finds 0 in the store itself, and its fallback
  // of -1 shows that the key was really written.
  EXPECT_EQ(record.Coin(), 0);
  EXPECT_EQ(store.getInt("Coin", -1), 0);
}

TEST_F(PlayerFixture, OnlyARisingBalanceCountsAsEarned) {
  std::vector<std::pair<int, int64_t>> achievements;
  // Collects the achievement id with the amount reported for it, in order.
  record.setAchievementUpdater([&](int id, int64_t n) { achievements.emplace_back(id, n); });
  record.setCoin(100);
  // The first 100 coins count as earned too, so the list is cleared and the counters are read as a
  // base before the real steps.
  achievements.clear();
  auto earnCoin = [&] { return record.ZOR_GetMissionProgressCount(DailyMissionType::EarnCoin); };
  auto frame = [&](int id) { return record.ZOR_GetAFMissionProgressCount(AvatarFrameMissionType::OwnedCoin, id); };
  const int earn0 = earnCoin(), f3 = frame(3), f4 = frame(4);

  record.setCoin(250);
  record.setCoin(30);  // spending: counters get 0
  // Going from 100 to 250 reports 150. Falling from 250 to 30 still makes a call, but with 0,
  // never with a negative amount.
  EXPECT_EQ(achievements, (std::vector<std::pair<int, int64_t>>{{7, 150}, {7, 0}}));
  EXPECT_EQ(earnCoin(), earn0 + 150);
  EXPECT_EQ(frame(3), f3 + 150);
  EXPECT_EQ(frame(4), f4 + 150);

  // An owned frame stops counting; the others go on.
  record.ZOR_SetAFMissionDone(AvatarFrameMissionType::OwnedCoin, kMissionTaken, 3);
  // From 30 to 100 coins: frame 4 goes from 150 to 220 above its base, while the taken frame 3
  // stays at 150.
  record.addCoin(70);
  EXPECT_EQ(frame(3), f3 + 150);
  EXPECT_EQ(frame(4), f4 + 220);
  EXPECT_EQ(record.Coin(), 100);
}

TEST_F(PlayerFixture, CoinListenersSeeTheNewBalanceAlreadyStored) {
  std::vector<std::pair<int, int>> seen;  // event value, stored value
  // Reads the store inside the callback. Were the event sent before the write, the second number
  // of each pair would lag behind the first.
  auto sub = record.OnCoinChange.subscribe([&](int balance) { seen.emplace_back(balance, store.getInt("Coin", -1)); });
  record.setCoin(40);
  record.checkBuy(15);
  record.setCoin(-3);  // refused as negative: stored as 0
  // The purchase of 15 sends its own event with 40 - 15 = 25, and the refused -3 is announced as
  // the 0 that was stored.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{40, 40}, {25, 25}, {0, 0}}));
}

TEST_F(PlayerFixture, CheckBuyTakesThePriceOnlyWhenTheBalanceCoversIt) {
  struct Case {
    int balance, price;
    bool ok;
    int after;
  };
  const Case cases[] = {
      {50, 50, true, 0}, {50, 51, false, 50},  {50, 0, true, 50},
      {0, 1, false, 0},  {50, -10, false, 50},  // a negative price would be a gift counted as earnings
  };
  for (const Case& c : cases) {
    record.setCoin(c.balance);
    // Read after the balance is set up, because that step may itself count as earning; only the
    // purchase is measured.
    const int earned = record.ZOR_GetMissionProgressCount(DailyMissionType::EarnCoin);
    EXPECT_EQ(record.checkBuy(c.price), c.ok) << c.balance << " - " << c.price;
    EXPECT_EQ(record.Coin(), c.after);
    EXPECT_EQ(record.ZOR_GetMissionProgressCount(DailyMissionType::EarnCoin), earned);
  }
}

TEST_F(PlayerFixture, BalancesAndCountersSaturateInsteadOfWrapping) {
  record.setCoin(kMax - 5);
  // Reports success although only 5 of the 100 coins fit: reaching the top is no failure.
  EXPECT_TRUE(record.addCoin(100));
  EXPECT_EQ(record.Coin(), kMax);
  // The largest balance plus the smallest int is -1, so this sum needs the lower limit as well.
  record.addCoin(std::numeric_limits<int>::min());  // cannot go below zero either
  EXPECT_EQ(record.Coin(), 0);
  record.setFA_HighestScore(int64_t{5} << 32);  // narrowed by truncation this would read 0
  EXPECT_EQ(record.FA_HighestScore(), kMax);

  // Puts the three counter families behind one shape, since their setters and getters take
  // different arguments. The fixed ids 3 and 2 only have to match between writing and reading.
  struct Counter {
    const char* what;
    std::function<void(int)> add;
    std::function<int()> read;
  };
  const Counter counters[] = {
      {"daily", [&](int v) { record.ZOR_SetMissionProgressCount(DailyMissionType::DoFlip, v); },
       [&] { return record.ZOR_GetMissionProgressCount(DailyMissionType::DoFlip); }},
      {"avatar", [&](int v) { record.ZOR_SetAMissionProgressCount(AvatarMissionType::Play, v, 3); },
       [&] { return record.ZOR_GetAMissionProgressCount(AvatarMissionType::Play, 3); }},
      {"frame", [&](int v) { record.ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::ReachScore, v, 2); },
       [&] { return record.ZOR_GetAFMissionProgressCount(AvatarFrameMissionType::ReachScore, 2); }},
  };
  for (const Counter& c : counters) {
    c.add(kMax - 1);
    // The setter adds, so the sum is almost twice the largest int and would wrap to a negative
    // count without the limit.
    c.add(kMax);
    EXPECT_EQ(c.read(), kMax) << c.what;
  }
}

// --- item keys and ownership ---------------------------------------------------------------

TEST(ItemKeys, CategoryNameFollowedByTheDecimalId) {
  EXPECT_EQ(itemKey(SHOP_TYPE::DOLL, 3), "DOLL3");
  EXPECT_EQ(itemKey(SHOP_TYPE::VEHICLE, 6), "VEHICLE6");
  EXPECT_EQ(itemKey(SHOP_TYPE::KIT, 12), "KIT12");
  EXPECT_EQ(itemKey(SHOP_TYPE::PROP, 0), "PROP0");
  EXPECT_EQ(itemKey(SHOP_TYPE::COIN, 500), "COIN500");
  EXPECT_EQ(itemKey(SHOP_TYPE::LEVEL, 40), "LEVEL40");
  // Without a category the id is dropped, so every such reward has the same key.
  EXPECT_EQ(itemKey(SHOP_TYPE::NONE, 9), "None");
  EXPECT_TRUE(itemKeyIsOfType("DOLL25", SHOP_TYPE::DOLL));
  EXPECT_FALSE(itemKeyIsOfType("VEHICLE2", SHOP_TYPE::DOLL));
}

TEST_F(PlayerFixture, TheOwnedListDropsRepeatsKeepingTheFirst) {
  // Written raw, with repeats and with an empty entry between the two dashes. Reading must cope
  // with both, as the text may hold them already.
  store.setString("ShopItemOwned", "LEVEL0-DOLL0-LEVEL0-COIN500--DOLL3-DOLL0");
  EXPECT_EQ(record.listShopItemOwned(), (std::vector<std::string>{"LEVEL0", "DOLL0", "COIN500", "DOLL3"}));
  // DOLL0 and DOLL3 count once each, although DOLL0 is stored twice.
  EXPECT_EQ(record.getCountShopItemOfType("DOLL"), 2);  // distinct keys only
  EXPECT_EQ(record.getCountShopItemOfType("LEVEL"), 1);

  // Ownership is an exact match of the whole key.
  EXPECT_TRUE(record.hasShopItem("DOLL3", 3));
  EXPECT_FALSE(record.hasShopItem("DOLL", 0));
  // DOLL3 is owned and begins the same way, but a key that merely starts like an owned one is not
  // owned.
  EXPECT_FALSE(record.hasShopItem("DOLL30", 30));
  EXPECT_FALSE(record.hasShopItem("", 5));
  EXPECT_TRUE(record.hasShopItem("KIT9", -1));  // id -1 is free
  // The switch answers for all items without touching the list, so KIT9 counts as owned while it
  // is still not stored.
  record.UnlockAll = true;
  EXPECT_TRUE(record.hasShopItem("KIT9", 9));
}

TEST_F(PlayerFixture, UnlockingRaisesTheBadgeOfItsCategoryAndFeedsMissions) {
  // One row tells which badge a key raises and how far it moves the two missions that listen to
  // unlocking.
  struct Case {
    const char* key;
    bool doll, vehicle, kit, prop;
    int hookProgress;  // avatar 4, UnlockHook
    int mapProgress;   // frame 1, OwnedMap
  };
  const Case cases[] = {
      {"DOLL2", true, false, false, false, 1, 0},
      {"DOLL25", true, false, false, false, 1, 0},  // "DOLL2" matches dolls 20 to 29
      {"DOLL3", true, false, false, false, 0, 0},
      {"VEHICLE2", false, true, false, false, 0, 0},
      {"KIT1", false, false, true, false, 0, 0},
      {"PROP3", false, false, false, true, 0, 0},
      {"LEVEL7", false, false, false, false, 0, 1},
      {"COIN500", false, false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Badges and counters stay raised once set, so each key needs an empty store to show only its
    // own effect.
    store.deleteAll();
    record.unlockItem(c.key);
    // New keys go to the end, behind the two default items.
    EXPECT_EQ(record.listShopItemOwned().back(), c.key);
    EXPECT_EQ(record.NewDollActive(), c.doll);
    EXPECT_EQ(record.NewVehicleActive(), c.vehicle);
    EXPECT_EQ(record.NewKitActive(), c.kit);
    EXPECT_EQ(record.NewPropActive(), c.prop);
    EXPECT_EQ(record.ZOR_GetAMissionProgressCount(AvatarMissionType::UnlockHook, 4), c.hookProgress);
    EXPECT_EQ(record.ZOR_GetAFMissionProgressCount(AvatarFrameMissionType::OwnedMap, 1), c.mapProgress);
  }
}

TEST_F(PlayerFixture, UnlockingAnOwnedLevelAgainStoresItOnceButAdvancesTheMapMissionTwice) {
  record.unlockItem("LEVEL7");
  record.unlockItem("LEVEL7");
  // The first unlock writes the default items along with the new one; storing LEVEL7 alone would
  // take LEVEL0 and DOLL0 away from the player.
  EXPECT_EQ(store.getString("ShopItemOwned"), "LEVEL0-DOLL0-LEVEL7");
  // The mission counts calls and not new entries, so a caller that must not count twice has to
  // check ownership first.
  EXPECT_EQ(record.ZOR_GetAFMissionProgressCount(AvatarFrameMissionType::OwnedMap, 1), 2);
  EXPECT_FALSE(record.NewDollActive());
  EXPECT_EQ(record.getCountShopItemOfType("LEVEL"), 2);
}

TEST_F(PlayerFixture, KeysThatWouldCorruptTheListAreRefused) {
  LogCapture log;
  record.unlockItem("");
  // The dash separates the entries, so this key would come back as the two entries DOLL and 3.
  record.unlockItem("DOLL-3");
  EXPECT_EQ(record.listShopItemOwned(), (std::vector<std::string>{"LEVEL0", "DOLL0"}));
  // A refused key writes nothing at all, not even the default list.
  EXPECT_FALSE(store.hasKey("ShopItemOwned"));
  EXPECT_EQ(log.errorLines().size(), 2u);
}

// --- paying and granting together ----------------------------------------------------------

TEST_F(PlayerFixture, BuyingPaysAndGrantsOrDoesNeither) {
  // Set before the listener is added, so the events hold only what the purchases send.
  record.setCoin(300);
  std::vector<int> events;
  auto sub = record.OnCoinChange.subscribe([&](int b) { events.push_back(b); });

  // One coin short: no item, no payment, and no event either.
  EXPECT_FALSE(record.buyItem("VEHICLE4", 301));
  EXPECT_FALSE(record.hasShopItem("VEHICLE4", 4));
  EXPECT_TRUE(events.empty());

  EXPECT_TRUE(record.buyItem("VEHICLE4", 120));
  EXPECT_EQ(record.Coin(), 180);
  EXPECT_TRUE(record.hasShopItem("VEHICLE4", 4));
  EXPECT_EQ(events, std::vector<int>{180});

  // The grant fails half-way (the owned list cannot be written): the price comes back.
  testing::StoreFault fault(storeFile);
  // Only the list fails to write. The payment itself goes through, so the balance must be put back
  // by undoing a change and not by refusing it early.
  fault.failWritesOf("ShopItemOwned");
  LogCapture log;
  EXPECT_FALSE(record.buyItem("KIT2", 100));
  EXPECT_EQ(record.Coin(), 180);
  EXPECT_FALSE(record.hasShopItem("KIT2", 2));
  // The badge must not announce a kit that the player did not get.
  EXPECT_FALSE(record.NewKitActive());
  EXPECT_FALSE(log.errorLines().empty());
  // Listeners never keep a balance that was rolled back.
  EXPECT_EQ(events.back(), 180);

  fault.clear();
  // The same purchase works once writes succeed again, so the failed try has left nothing behind:
  // 180 - 100 = 80.
  EXPECT_TRUE(record.buyItem("KIT2", 100));
  EXPECT_EQ(record.Coin(), 80);
}

TEST_F(PlayerFixture, AFailedPaymentGrantsNothing) {
  record.setCoin(500);
  testing::StoreFault fault(storeFile);
  // Now the payment is the write that fails, the opposite half of the test above.
  fault.failWritesOf("Coin");
  bool granted = false;
  LogCapture log;
  // The general form of buying: a price and a function that grants. The function runs only after
  // the payment has worked, so a failure here must keep it from being called.
  EXPECT_FALSE(record.purchase(200, [&] {
    granted = true;
    record.unlockItem("PROP5");
  }));
  fault.clear();
  EXPECT_FALSE(granted);
  EXPECT_EQ(record.Coin(), 500);
  EXPECT_FALSE(record.hasShopItem("PROP5", 5));
  EXPECT_FALSE(record.NewPropActive());
}

// --- best scores ---------------------------------------------------------------------------

TEST_F(PlayerFixture, BestScoresReadLenientlyAndWriteOnlyImprovements) {
  // The text is a list of level:score entries joined by dashes. The written flag is compared with
  // what the setter returns, the after text with what the store then holds.
  struct Case {
    const char* stored;  // nullptr: key never written
    int level;
    int64_t score;
    bool written;
    const char* after;  // stored text afterwards (nullptr: still absent)
  };
  // For 0:100-3:50 a score of 50 on level 3 is no improvement, while 51 replaces the entry in
  // place. Level 5 has no entry, so even a score of 0 is added at the end. A score of 6 << 32 is
  // first clamped to 2147483647, equals the stored one and so writes nothing. A score of -40
  // becomes 0, because its minus sign would split the entry in two; level -1 is refused.
  const Case cases[] = {
      {nullptr, 0, 0, false, nullptr},  // the default holds level 0 with 0
      {nullptr, 5, 0, true, " 0:0-5:0"},
      {nullptr, 0, 1, true, "0:1"},
      {"0:100-3:50", 3, 50, false, "0:100-3:50"},
      {"0:100-3:50", 3, 51, true, "0:100-3:51"},
      {"0:100-3:50", 5, 0, true, "0:100-3:50-5:0"},
      {"3:10-3:99", 3, 20, true, "3:20-3:99"},         // the first entry of a level counts
      {"3:abc-3:40", 3, 50, true, "3:abc-3:50"},       // unreadable entries are kept
      {"3:x-13:900", 3, 10, true, "3:x-13:900-3:10"},  // another level's entry is no match
      {"", 1, 10, true, "1:10"},
      {"0:1", 2, int64_t{5} << 32, true, "0:1-2:2147483647"},  // clamped to 32 bits
      {"2:2147483647", 2, int64_t{6} << 32, false, "2:2147483647"},
      {"0:1", 2, -40, true, "0:1-2:0"},  // never a "-" inside an entry
      {"0:1", -1, 10, false, "0:1"},
  };
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "<absent>") + " <- " + std::to_string(c.level) + ":" +
                 std::to_string(c.score));
    // Erasing is what makes the absent key of the nullptr cases; an empty stored text is a
    // different case.
    store.deleteAll();
    if (c.stored) store.setString("BestScore", c.stored);
    EXPECT_EQ(record.setBestScore(c.level, c.score), c.written);
    if (c.after) {
      EXPECT_EQ(store.getString("BestScore", "<absent>"), c.after);
    } else {
      // When nothing improves, the default must stay a default and not be written out.
      EXPECT_FALSE(store.hasKey("BestScore"));
    }
  }
}

TEST_F(PlayerFixture, BestScoreReadBack) {
  struct Case {
    const char* stored;
    int level;
    int best;
  };
  // Spaces and tabs around numbers are skipped, so level 0 in the second text reads 7. An entry
  // without a colon or with letters as its score is passed over, and the next entry of that level
  // counts: 3:abc-3:40 gives 40. A score too large for 32 bits reads as the largest int, and a
  // level without an entry as 0.
  const Case cases[] = {
      {" 0:0", 0, 0},
      {" 0 : 7 -\t3:88 ", 0, 7},
      {" 0 : 7 -\t3:88 ", 3, 88},
      {"0:1520-3:88000", 3, 88000},
      {"0:1520-3:88000", 4, 0},
      {"3:abc-3:40", 3, 40},
      {"3-3:40", 3, 40},
      {"4:99999999999", 4, kMax},
      {"", 0, 0},
  };
  LogCapture log;
  for (const Case& c : cases) {
    store.setString("BestScore", c.stored);
    EXPECT_EQ(record.getBestScore(c.level), c.best) << '"' << c.stored << "\" level " << c.level;
  }
  // Every unreadable entry was reported.
  EXPECT_GE(log.errorLines().size(), 3u);
  EXPECT_EQ(record.getBestScore(12), 0);
}

// --- daily systems -------------------------------------------------------------------------

TEST_F(PlayerFixture, DailyLoginRecordRoundTripsAndFallsBackToThePast) {
  // The default text itself has to parse, since a new player's first read goes through it.
  EXPECT_EQ(record.dailyRewardRecord(), (DailyRewardRecord{2017, 12, 20, -1}));
  record.setDailyRewardRecord({2024, 3, 7, 2});
  // Year, month, day and the last number are joined by colons without leading zeros, so March is 3
  // and not 03.
  EXPECT_EQ(record.DailyReward(), "2024:3:7:2");
  EXPECT_EQ(record.dailyRewardRecord(), (DailyRewardRecord{2024, 3, 7, 2}));

  LogCapture log;
  // No usable field, a field too few, a month 13 and a last field that is no number. One bad field
  // rejects the whole record, so no half-read date is returned.
  for (const char* bad : {"garbage", "2024:3:7", "2024:13:7:2", "2024:3:7:x"}) {
    record.setDailyReward(bad);
    EXPECT_EQ(record.dailyRewardRecord(), DailyRewardRecord{}) << bad;
  }
  // One error for each of the four texts, none for the valid reads.
  EXPECT_EQ(log.errorLines().size(), 4u);
}

TEST(MissionKeys, BuiltFromTheValueNameAndId) {
  // A daily mission has one key per kind, while avatar and frame missions add their id. The extra
  // z keeps an avatar mission apart from a frame mission of the same name and id. The daily done
  // key lacks the ZOR that the other done keys carry. Saves hold these exact texts, so changing
  // one loses the progress stored under it.
  EXPECT_EQ(Record::dailyMissionProgressKey(DailyMissionType::EarnCoin), "ZOREarnCoin");
  EXPECT_EQ(Record::dailyMissionDoneKey(DailyMissionType::EarnCoin), "EarnCoinDone");
  EXPECT_EQ(Record::dailyMissionProgressKey(DailyMissionType::BreakBone), "ZORBreakBone");
  EXPECT_EQ(Record::avatarMissionProgressKey(AvatarMissionType::Play, 3), "ZORzPlay3");
  EXPECT_EQ(Record::avatarMissionDoneKey(AvatarMissionType::Play, 3), "ZORzPlay3Done");
  EXPECT_EQ(Record::avatarMissionProgressKey(AvatarMissionType::OwnedAllMap, 20), "ZORzOwnedAllMap20");
  EXPECT_EQ(Record::frameMissionProgressKey(AvatarFrameMissionType::OwnedCoin, 4), "ZOROwnedCoin4");
  EXPECT_EQ(Record::frameMissionDoneKey(AvatarFrameMissionType::OwnedCoin, 4), "ZOROwnedCoin4Done");
  EXPECT_EQ(Record::frameMissionProgressKey(AvatarFrameMissionType::TopHighestScore, 0), "ZORTopHighestScore0");
  // A number outside the enum gives an empty key instead of one built from a wrong name.
  EXPECT_EQ(Record::dailyMissionProgressKey(static_cast<DailyMissionType>(42)), "");
}

TEST_F(PlayerFixture, MissionProgressRules) {
  // Daily missions add whatever their state; reset clears.
  record.ZOR_SetMissionDone(DailyMissionType::Dismount, kMissionTaken);
  // Marked as taken just before, yet 2 and 3 still add up to 5.
  record.ZOR_SetMissionProgressCount(DailyMissionType::Dismount, 2);
  record.ZOR_SetMissionProgressCount(DailyMissionType::Dismount, 3);
  EXPECT_EQ(store.getInt("ZORDismount"), 5);
  // The taken mark is stored as 2, and adding progress leaves it alone.
  EXPECT_EQ(store.getInt("DismountDone"), 2);
  record.ZOR_ResetDailyMission(DailyMissionType::Dismount);
  EXPECT_EQ(record.ZOR_GetMissionProgressCount(DailyMissionType::Dismount), 0);

  // Avatar and frame missions stop once owned.
  record.ZOR_SetAMissionProgressCount(AvatarMissionType::Play, 4, 6);
  record.ZOR_SetAMissionDone(AvatarMissionType::Play, kMissionTaken, 6);
  // Ignored, as the avatar is already taken: the count stays at 4.
  record.ZOR_SetAMissionProgressCount(AvatarMissionType::Play, 4, 6);
  EXPECT_EQ(store.getInt("ZORzPlay6"), 4);
  // Back to merely reached, the count goes on from 4 to 5. So it is the taken mark alone that
  // stops it, and nothing is lost meanwhile.
  record.ZOR_SetAMissionDone(AvatarMissionType::Play, kMissionReached, 6);
  record.ZOR_SetAMissionProgressCount(AvatarMissionType::Play, 1, 6);
  EXPECT_EQ(store.getInt("ZORzPlay6"), 5);

  // The ranking position replaces the old one; other frame types add.
  record.ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::TopHighestScore, 12, 5);
  // Place 3 replaces place 12. Adding them would give 15, a rank the player never had.
  record.ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::TopHighestScore, 3, 5);
  EXPECT_EQ(store.getInt("ZORTopHighestScore5"), 3);
  record.ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::Dismount, 1, 0);
  record.ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::Dismount, 1, 0);
  EXPECT_EQ(store.getInt("ZORDismount0"), 2);
  record.ZOR_SetAFMissionDone(AvatarFrameMissionType::Dismount, kMissionTaken, 0);
  record.ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::Dismount, 1, 0);
  EXPECT_EQ(store.getInt("ZORDismount0"), 2);
  EXPECT_EQ(store.getInt("ZORDismount0Done"), 2);

  LogCapture log;
  // With no key to write to, the call logs one error and changes nothing else.
  record.ZOR_SetMissionProgressCount(static_cast<DailyMissionType>(9), 1);
  EXPECT_EQ(log.errorLines().size(), 1u);
}

TEST_F(PlayerFixture, ChestListenersRunAfterTheCountIsStored) {
  std::vector<int> seen;
  // The listener gets no value and has to read the store, so an event sent too early would hand it
  // the old count.
  auto sub = record.OnDailyMissionChestProgressChange.subscribe(
      [&] { seen.push_back(store.getInt("ZOR_DailyMissionChestProgressCount", -1)); });
  record.setZOR_DailyMissionChestProgressCount(3);
  // Setting the count back to 0 is announced as well, or a display would keep showing 3.
  record.setZOR_DailyMissionChestProgressCount(0);
  EXPECT_EQ(seen, (std::vector<int>{3, 0}));
}

TEST_F(PlayerFixture, AWeekDayCountPastSixEndsTheCycle) {
  record.setZOR_WeekDepositDayCount(6);
  EXPECT_EQ(record.ZOR_WeekDepositDayCount(), 6);
  // Day 6 is still inside the cycle and must not release the deposit.
  EXPECT_FALSE(record.ZOR_WeekDepositCanTake());
  // One past the last day: the count starts again at 0, and the same call makes the deposit ready
  // to take.
  record.setZOR_WeekDepositDayCount(7);
  EXPECT_EQ(record.ZOR_WeekDepositDayCount(), 0);
  EXPECT_TRUE(record.ZOR_WeekDepositCanTake());
}

TEST_F(PlayerFixture, RateRewardMultiplierOdds) {
  // A fixed seed makes the draws the same at every run, so the test cannot fail by chance.
  Random random(99);
  std::map<int, int> counts;
  const int n = 40000;
  for (int i = 0; i < n; ++i) ++counts[record.ZOR_RateRewardCoin(random)];
  // Exactly four different multipliers; a fifth value, however rare, would fail here.
  ASSERT_EQ(counts.size(), 4u);
  const std::pair<int, double> expected[] = {{5, 0.05}, {4, 0.05}, {3, 0.20}, {2, 0.70}};
  // With 40000 draws the spread of the most uncertain share, 0.70, is about 0.0023, so the margin
  // of 0.01 is wide for chance but narrow enough to notice shifted odds.
  for (auto [m, p] : expected) EXPECT_NEAR(counts[m] / double(n), p, 0.01) << m;
}

// --- quick-equip packs ---------------------------------------------------------------------

TEST_F(PlayerFixture, PacksReplaceBySlotAndKeepTheirOrder) {
  EXPECT_TRUE(record.ppList().empty());
  PlayerPackData p;
  // The arguments are pack, doll, vehicle and kit, in the order in which the file lists them.
  p.SetPlayerPackData(2, 3, -1, 1);
  EXPECT_TRUE(record.WritePlayerPack(p));
  p.SetPlayerPackData(1, 0, 4, -1);
  EXPECT_TRUE(record.WritePlayerPack(p));
  // Slot 2 again: the entry changes where it stands, at the front, and slot 1 stays second.
  p.SetPlayerPackData(2, 5, 6, 7);
  EXPECT_TRUE(record.WritePlayerPack(p));
  EXPECT_EQ(record.ppList(), (std::vector<PlayerPackData>{{2, 5, 6, 7}, {1, 0, 4, -1}}));
  // Compared letter by letter, so the field names, their order and the lack of spaces are all
  // fixed.
  EXPECT_EQ(folder.readText("PlayerPack.json"), R"({"Items":[{"packId":2,"dollId":5,"vehicleId":6,"kitId":7},)"
                                                R"({"packId":1,"dollId":0,"vehicleId":4,"kitId":-1}]})");

  // A file written elsewhere in the documented form reads the same way.
  ASSERT_TRUE(folder.writeText("PlayerPack.json", R"({"Items":[{"packId":1,"dollId":3,"vehicleId":-1,"kitId":2}]})"));
  // The record has written other packs before, so this result shows that it reads the file each
  // time and keeps no copy.
  EXPECT_EQ(record.ppList(), (std::vector<PlayerPackData>{{1, 3, -1, 2}}));
}

TEST_F(PlayerFixture, ACorruptPackFileIsMovedAsideNotOverwritten) {
  // Cut off in the middle of an entry, as a broken write would leave it.
  const std::string garbage = R"({"Items":[{"packId":1,)";
  ASSERT_TRUE(folder.writeText("PlayerPack.json", garbage));
  LogCapture log;
  // Unreadable packs count as no packs, with an error in the log, instead of stopping the caller.
  EXPECT_TRUE(record.ppList().empty());
  EXPECT_FALSE(log.errorLines().empty());

  PlayerPackData p;
  p.SetPlayerPackData(4, 1, 1, 1);
  // Saving must work right after the bad read, and the new file holds only this pack.
  EXPECT_TRUE(record.WritePlayerPack(p));
  EXPECT_EQ(record.ppList(), std::vector<PlayerPackData>{p});

  int asideWithOldText = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.root())) {
    const std::string name = e.path().filename().string();
    // The ending after the dash is left open, so only the beginning of the name is compared; rfind
    // with position 0 matches nowhere else. The old text must be intact, so that it could still be
    // recovered.
    if (name.rfind("PlayerPack.json.corrupt-", 0) == 0 && folder.readText(name) == garbage) ++asideWithOldText;
  }
  // Exactly one copy, although both a read and a write have met the bad file.
  EXPECT_EQ(asideWithOldText, 1);
}

}  // namespace
}  // namespace rf
