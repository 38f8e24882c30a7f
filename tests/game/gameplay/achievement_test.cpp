// Achievements on a real store: tiers reached and collected, the coins they pay, the coin
// gains that feed them, stored text that cannot be read, and the shipped pool.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/base/mission_types.h"
#include "game/gameplay/content_loader.h"
#include "game/gameplay/game_achievement.h"
#include "game/gameplay/game_flow_data.h"
#include "tests/game/gameplay/catalogue_fixture.h"

namespace rf {
namespace {

namespace fs = std::filesystem;
using testing::CatalogueTest;
using testing::LogCapture;

// Each test adds its own achievements to the pool, drives them through the flow data, the record
// or the achievement itself, then checks the text stored under the achievement's key. That text
// has three fields: the amount counted so far, a state (0 running, 1 a tier waits to be collected,
// 2 finished) and the number of tiers already paid.
class AchievementTest : public CatalogueTest {
 protected:
  AchievementTest() {
    data.langEngPack = R"({"completedismount": "Complete {0} dismounts", "earncoins": "Earn {0} coins"})";
    for (std::string* other :
         {&data.langRusPack, &data.langGerPack, &data.langSpnPack, &data.langItaPack, &data.langChiPack})
      *other = "{}";
    // The packs must be filled before this call, which reads them. The five other languages hold
    // an empty object, which is still readable JSON.
    data.LoadLanguagleFile();
    notices = data.OnAchievementNotification.subscribe([this] { ++noticeCount; });
  }

  /// An achievement of the pool: `thresholds` and `rewards` per tier, the last repeated
  /// for the finished look.
  GameAchievement& add(int id, std::vector<int> thresholds, std::vector<int> rewards, const std::string& key) {
    // The pool shares ownership, so the returned reference stays good after the local pointer is
    // gone.
    auto a = std::make_shared<GameAchievement>();
    a->achieName = key;
    a->achieID = id;
    // Counted before the repeat is appended, so only paying tiers count: {10, 50} gives 2 tiers
    // and the array {10, 50, 50}. Both vectors need at least one entry, because back() on an empty
    // one is undefined.
    a->maxRewardCount = static_cast<int>(thresholds.size());
    thresholds.push_back(thresholds.back());
    rewards.push_back(rewards.back());
    a->achieAmount = thresholds;
    a->achieReward = rewards;
    a->achiePref = key;
    a->engine = &engine;
    data.achievementPool.push_back(a);
    return *a;
  }
  // The fallback tells a key that was never written from one that holds an empty text.
  std::string stored(const std::string& key) { return player.store().getString(key, "<none>"); }

  PlayerPersistentData& player = record();
  GameFlowData& data = engine.emplace<GameFlowData>(engine, DeviceLanguage(SystemLanguage::English));
  int noticeCount = 0;
  Subscription notices;
};

TEST_F(AchievementTest, TiersReachedTogetherAreCollectedOneAfterAnotherAndPayOnce) {
  GameAchievement& a = add(kAchieveCompleteDismount, {10, 50}, {100, 500}, "ach_dismounts");
  for (int i = 0; i < 60; ++i) data.UpdateAchievement(kAchieveCompleteDismount, 1);
  EXPECT_EQ(stored("ach_dismounts"), "60:1:0");
  // Updates 1 to 9 stay silent and 10 to 60 each notify, which makes 60 - 9 = 51. A tier left
  // uncollected keeps notifying.
  EXPECT_EQ(noticeCount, 51) << "every update from the 10th on finds the tier reached";

  data.TakeAchievement(kAchieveCompleteDismount);
  EXPECT_EQ(player.Coin(), 100);
  // One take pays one tier and keeps the amount. The 60 is then held against the second threshold
  // of 50, so the state goes straight back to waiting.
  EXPECT_EQ(stored("ach_dismounts"), "60:1:1") << "60 already reaches the next tier";
  EXPECT_EQ(a.currentThreshold(), 50);

  data.TakeAchievement(kAchieveCompleteDismount);
  EXPECT_EQ(player.Coin(), 600);
  EXPECT_EQ(stored("ach_dismounts"), "60:2:2");
  EXPECT_TRUE(data.IsMaxReward(kAchieveCompleteDismount));
  EXPECT_EQ(data.CountComplete(), 1);

  // Finished: more dismounts and more taps change nothing.
  data.UpdateAchievement(kAchieveCompleteDismount, 5);
  data.TakeAchievement(kAchieveCompleteDismount);
  // The amount stays at 60 rather than 65, so a finished achievement no longer counts.
  EXPECT_EQ(stored("ach_dismounts"), "60:2:2");
  EXPECT_EQ(player.Coin(), 600);
}

// A reward needs both a waiting state and a paid count below the number of tiers. The rows break
// one condition or the other, and refused rows must leave the text untouched.
TEST_F(AchievementTest, OnlyAWaitingTierBelowTheLastIsPaid) {
  struct Case {
    const char* text;
    int coins;
    const char* after;
  };
  // In the paying row 10 meets the first threshold, so 100 coins are paid and the count becomes 1.
  // As 10 is short of 50, the state falls back to 0.
  const Case cases[] = {
      {"4:0:0", 0, "4:0:0"},    // running: nothing waits
      {"10:1:0", 100, "10:0:1"},  // waiting: paid, back to running for tier 2
      {"99:2:2", 0, "99:2:2"},  // finished
      {"99:1:2", 0, "99:1:2"},  // says waiting but every tier is paid
      {"99:1:7", 0, "99:1:7"},  // a tier index beyond the tiers there are
  };
  GameAchievement& a = add(kAchieveFlips, {10, 50}, {100, 500}, "ach_flips");
  for (const Case& c : cases) {
    // Emptied for each row, so the balance afterwards is that row's payment alone.
    player.setCoin(0);
    player.store().setString("ach_flips", c.text);
    a.TakeReward();
    EXPECT_EQ(player.Coin(), c.coins) << c.text;
    EXPECT_EQ(stored("ach_flips"), c.after) << c.text;
  }
  // A stored count of 7 is cut to 2, which indexes the repeated last entry of {10, 50, 50}.
  // Without that extra entry the finished look would read past the end.
  player.store().setString("ach_flips", "99:1:7");
  EXPECT_EQ(a.RewardCount(), 2) << "bounded by the tiers";
  EXPECT_EQ(a.currentThreshold(), 50) << "the finished look's entry, not past the array";
}

TEST_F(AchievementTest, UnreadableTextReadsAsTheDefaultWithOneLineAndIsRepairedByTheNextWrite) {
  // In order: empty, no fields, a field short, an unknown state, a negative amount, a count that
  // is no number, a field too many, and an amount too large even for 64 bits.
  const char* const bad[] = {"", "garbage", "1:2", "5:9:0", "-1:0:0", "5:1:x", "5:1:1:1", "99999999999999999999:0:0"};
  GameAchievement& a = add(kAchieveBreakBones, {10}, {100}, "ach_bones");
  for (const char* text : bad) {
    player.store().setString("ach_bones", text);
    // A fresh capture for each text, so the count below starts from zero.
    LogCapture log;
    for (int i = 0; i < 5; ++i) data.refreshAchievementFlag();  // read every frame
    // This is a sixth read of the same text, and it must not log again either.
    EXPECT_EQ(a.progress(), GameAchievement::Progress{}) << text;
    EXPECT_EQ(log.errors(), 1) << "one line per text, not per read: " << text;
    data.UpdateAchievement(kAchieveBreakBones, 3);
    // The damaged text counts as zero, so the update gives 0 + 3, still short of the threshold of
    // 10.
    EXPECT_EQ(stored("ach_bones"), "3:0:0") << text;
  }
}

TEST_F(AchievementTest, CoinGainsFeedAchievementSevenAndADamagedOneNeverBlocksTheWrite) {
  data.start();  // wires the record's coin gains to the pool
  // Added after the wiring, yet it still receives gains, so the pool is searched when coins arrive
  // and not when start() runs.
  add(kAchieveEarnCoins, {100, 150}, {50, 500}, "ach_coins");
  player.setCoin(1000);
  // Setting the balance counts as a gain too when it raises it.
  EXPECT_EQ(stored("ach_coins"), "1000:1:0");
  player.addCoin(-400);
  EXPECT_EQ(stored("ach_coins"), "1000:1:0") << "spending adds nothing";
  // Progress is reset by hand while the balance stays at 600, so the next gain can be read off
  // alone.
  player.store().setString("ach_coins", "0:0:0");
  player.addCoin(150);
  EXPECT_EQ(stored("ach_coins"), "150:1:0") << "earning 150 adds 150";

  // Collecting its own tier earns coins, which count towards it: 150 + 50 reaches tier 2.
  data.TakeAchievement(kAchieveEarnCoins);
  // 1000 - 400 + 150 + 50 = 800.
  EXPECT_EQ(player.Coin(), 800);
  // The first tier is paid and 200 is past the second threshold of 150, so the next tier waits at
  // once.
  EXPECT_EQ(stored("ach_coins"), "200:1:1");

  player.store().setString("ach_coins", "not:a:number");
  EXPECT_TRUE(player.addCoin(25));
  EXPECT_EQ(player.Coin(), 825) << "the coins are stored whatever the achievement text holds";
  // The write goes through and the unreadable progress restarts from zero with this gain.
  EXPECT_EQ(stored("ach_coins"), "25:0:0");
}

TEST_F(AchievementTest, DescriptionsCarryTheCurrentThreshold) {
  GameAchievement& known = add(kAchieveCompleteDismount, {10, 50}, {1, 2}, "ach_a");
  // No description belongs to id 42, so the fixed fallback text is returned.
  GameAchievement& unknown = add(42, {10}, {1}, "ach_b");
  EXPECT_EQ(known.detailDesc(), "Complete 10 dismounts");
  // With one tier paid, the threshold comes from index 1 of {10, 50, 50}.
  player.store().setString("ach_a", "12:1:1");
  EXPECT_EQ(known.detailDesc(), "Complete 50 dismounts");
  EXPECT_EQ(unknown.detailDesc(), "Test Description");
}

void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // Binary mode keeps the bytes as given. The temporary stream closes at the end of the statement,
  // so the file is complete before anything loads it.
  std::ofstream(p, std::ios::binary) << text;
}

TEST(AchievementContent, UnsoundEntriesAreLeftOutWithTheirPlace) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "achievements.json";
  const std::string good =
      R"({"achieName": "A", "achieID": 0, "achieAmount": [1, 5, 5], "achieReward": [10, 20, 20], "achiePref": "k0", "maxRewardCount": 2})";
  // Each entry after the first breaks a single rule, so an entry that slips through points to the
  // check that missed it.
  writeFile(file, std::string(R"({"Items": [)") + good + "," +
                      // 1: too few entries for its tiers
                      R"({"achieName": "B", "achieID": 1, "achieAmount": [1, 5], "achieReward": [10, 20], "achiePref": "k1", "maxRewardCount": 2},)"
                      // 2: thresholds that fall
                      R"({"achieName": "C", "achieID": 2, "achieAmount": [5, 1, 1], "achieReward": [1, 1, 1], "achiePref": "k2", "maxRewardCount": 2},)"
                      // 3: the key of entry 0 again
                      R"({"achieName": "D", "achieID": 3, "achieAmount": [1, 5, 5], "achieReward": [1, 1, 1], "achiePref": "k0", "maxRewardCount": 2},)"
                      // 4: a member with a typo
                      R"({"achieName": "E", "achieId": 4, "achieAmount": [1, 2], "achieReward": [1, 1], "achiePref": "k4", "maxRewardCount": 1},)"
                      // 5: a negative reward
                      R"({"achieName": "F", "achieID": 5, "achieAmount": [1, 2], "achieReward": [-1, 1], "achiePref": "k5", "maxRewardCount": 1},)"
                      // 6: no tiers
                      R"({"achieName": "G", "achieID": 6, "achieAmount": [1], "achieReward": [1], "achiePref": "k6", "maxRewardCount": 0}]})");
  std::vector<std::string> errors;
  LogCapture log;
  std::vector<GameAchievement> pool = loadAchievementFile(file, errors);
  ASSERT_EQ(pool.size(), 1u);
  // Of the two entries sharing k0, the earlier one is kept and the later one refused.
  EXPECT_EQ(pool[0].achiePref, "k0");
  ASSERT_EQ(errors.size(), 6u);
  for (int i = 1; i <= 6; ++i)
    EXPECT_NE(errors[i - 1].find("/Items/" + std::to_string(i)), std::string::npos) << errors[i - 1];
  EXPECT_EQ(log.errors(), 6);

  errors.clear();
  // JSON cut off in the middle yields no entries and one error for the whole file, as does a
  // missing file.
  writeFile(file, "{\"Items\": [");
  EXPECT_TRUE(loadAchievementFile(file, errors).empty());
  EXPECT_EQ(errors.size(), 1u);
  errors.clear();
  EXPECT_TRUE(loadAchievementFile(dir.path() / "missing.json", errors).empty());
  EXPECT_EQ(errors.size(), 1u);
}

TEST(AchievementContent, TheShippedPoolHasEveryCounterWithRisingTiersAndOwnKeys) {
  std::vector<std::string> errors;
  std::vector<GameAchievement> pool =
      loadAchievementFile(defaultContentDir() / "achievements" / "achievements.json", errors);
  // The message is only evaluated on failure, so front() is never called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  std::set<int> ids;
  for (const GameAchievement& a : pool) {
    ids.insert(a.achieID);
    EXPECT_FALSE(GameAchievement::descriptionKey(a.achieID).empty()) << a.achieName;
    // Several weeks of play: the first tier comes in a session, the last takes far more.
    EXPECT_GE(a.maxRewardCount, 3) << a.achieName;
    // Index maxRewardCount - 1 is the last paying tier, as the entry after it serves the finished
    // look. A first tier of 10 would need a last tier of at least 500.
    EXPECT_GE(a.achieAmount[a.maxRewardCount - 1], 50 * a.achieAmount[0]) << a.achieName;
  }
  EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace rf
