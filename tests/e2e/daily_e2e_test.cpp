// The daily systems through the real window: a script collects the login reward and a
// daily mission, spins the wheel and deposits 1000 coins; the menu loaded again on the
// same day grants nothing twice, which the store shows.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/key_value_store.h"
#include "game/daily/daily_content.h"
#include "game/player/player_keys.h"
#include "game/player/player_persistent_data.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_session.h"

namespace rf::testing {
namespace {

namespace fs = std::filesystem;

struct ScriptRun {
  int status = -1;
  std::string output;
};

/// The binary on a scenario script, in `dir` (where its screenshots land), at the clock.
ScriptRun runScenario(const TempDir& dir, const std::string& script) {
  noStartupAd(dir.path() / "data");
  const fs::path out = dir.path() / (script + ".txt");
  const std::string cmd = "cd '" + dir.path().string() + "' && ALSOFT_DRIVERS=null '" + RAGFALL_BINARY +
                          "' --window 720x1280 --clock " + kWindowClock + " --data-dir '" +
                          (dir.path() / "data").string() + "' --script '" + RAGFALL_SCENARIOS + "/" + script +
                          "' > '" + out.string() + "' 2>&1";
  ScriptRun r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(out);
  r.output.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

/// What the store says of the day's effects.
struct Effects {
  int coin, spin, dailyDeposit, chest, earnCoinState;
  std::string reward, processed, owned;
  bool operator==(const Effects&) const = default;
};

Effects read(const fs::path& data) {
  KeyValueStore store(data / GameBootstrap::kStoreFile);
  return {store.getInt(keys::Coin.name, 0),
          store.getInt(keys::Spin.name, 0),
          store.getInt(keys::ZOR_CoinDailyDeposit.name, 0),
          store.getInt(keys::ZOR_DailyMissionChestProgressCount.name, 0),
          store.getInt(PlayerPersistentData::dailyMissionDoneKey(DailyMissionType::EarnCoin), 0),
          store.getString(keys::DailyReward.name, ""),
          store.getString(keys::ZOR_DailyProcessed.name, ""),
          store.getString(keys::ShopItemOwned.name, "")};
}

TEST(DailyE2E, ARoundOfTheDailySystemsIsStoredOnceAndNotGrantedAgain) {
  TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  {
    // Earlier today the game was opened: the day's routine ran (one spin, the missions with
    // the coin mission first on its lowest tier) and the login reward waits.
    KeyValueStore store(data / GameBootstrap::kStoreFile);
    store.setString(keys::ZOR_DailyProcessed.name, "2024:6:10:0:2");
    store.setInt(keys::Spin.name, 1);
    store.setString(keys::DailyMissionID.name, "0-1-2-3-4");
    store.setString(keys::DailyMissionRewardID.name, "0-0-0-0-0");
  }
  ScriptRun first = runScenario(dir, "daily_round.script");
  ASSERT_EQ(first.status, 0) << first.output;
  const Effects after = read(data);
  EXPECT_EQ(after.reward, "2024:6:10:0") << "the login reward of day 1 collected today";
  EXPECT_EQ(after.earnCoinState, 2) << "the coin mission collected";
  EXPECT_EQ(after.chest, 1);
  EXPECT_EQ(after.spin, 0) << "the day's spin used";
  EXPECT_EQ(after.dailyDeposit, 2000) << "1000 deposited, paid back twice";
  // 500 from the calendar, 300 from the mission, the wheel's prize, 1000 into the bank.
  const int wheelCoins = after.coin - (500 + 300 - 1000);
  bool knownPrize = wheelCoins == 5000;  // an item prize with everything owned
  for (const WheelPrize& p : dailyContent().prizes) knownPrize |= p.amount > 0 && p.amount == wheelCoins;
  if (wheelCoins == 0) knownPrize = after.owned != "LEVEL0-DOLL0-LEVEL1-LEVEL2-VEHICLE0";  // an item
  EXPECT_TRUE(knownPrize) << "coins " << after.coin << ", owned " << after.owned;
  for (const char* shot : {"daily_calendar.png", "daily_missions.png", "daily_wheel_turning.png",
                           "daily_wheel_prize.png", "daily_bank.png", "daily_profile.png", "daily_rank.png"})
    EXPECT_TRUE(fs::exists(dir.path() / shot)) << shot;

  ScriptRun again = runScenario(dir, "daily_again.script");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(read(data), after) << "the menu loaded again the same day grants nothing twice";
}

}  // namespace
}  // namespace rf::testing
