// Choosing before the launch in the real window (under a virtual X server), with the
// scripts of scenarios/choosing: a prop bought and put into a slot by a tap, a vehicle
// bought with coins put in the store beforehand, a quick-equip pack saved, and in a
// second run of the game on the same data folder the pack applied with one tap. The
// headless tool, given the same setup, lists the same prop and vehicle. With the day's
// free tries used up, a hero is tried after the local video overlay.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/key_value_store.h"
#include "engine/render/image_decode.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_session.h"

namespace rf::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kScenarios = fs::path(RAGFALL_SOURCE_DIR) / "scenarios" / "choosing";

struct Outcome {
  int status = -1;
  std::string output;
};

/// Runs `command` inside `dir`; its output, with its log lines unless `logs` is false.
Outcome runIn(const fs::path& dir, const std::string& command, bool logs = true) {
  const fs::path out = dir / "run-output.txt";
  const std::string cmd = "cd '" + dir.string() + "' && ALSOFT_DRIVERS=null " + command + " > '" + out.string() +
                          (logs ? "' 2>&1" : "' 2>/dev/null");
  Outcome r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(out);
  r.output.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

/// The window with a scenario script on the data folder `dir`/data.
Outcome playScript(const fs::path& dir, const std::string& script) {
  quietMenu(dir / "data");
  return runIn(dir, std::string("'") + RAGFALL_BINARY + "' --window 720x1280 --clock " + kWindowClock + " --data-dir '" +
                        (dir / "data").string() +
                        "' --script '" + (kScenarios / script).string() + "'");
}

bool ownedKey(KeyValueStore& store, const std::string& key) {
  return ("-" + store.getString("ShopItemOwned", "") + "-").find("-" + key + "-") != std::string::npos;
}

/// The run's data folder inside `dir`, made empty, with one int key put in its store.
fs::path dataFolder(const TempDir& dir, const char* key = nullptr, int value = 0) {
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  if (key) KeyValueStore(data / GameBootstrap::kStoreFile).setInt(key, value);
  return data;
}

int countLines(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ChoosingE2E, APropAndAVehicleAreBoughtAndUsedAndAPackAppliesAfterARestart) {
  TempDir dir;
  const fs::path data = dataFolder(dir, "Coin", 5000);

  // First run: Spring Glove (prop 2, 400) into slot 0, Glam Cabrio (vehicle 4, 2500), pack 1.
  Outcome first = playScript(dir.path(), "buy_place_and_save.script");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(countLines(first.output, "item list: prop 2 put into slot 0"), 1) << first.output;
  for (const char* shot : {"slots", "prop_list", "buy_dialog", "prop_placed", "vehicle", "packs", "flight"})
    EXPECT_TRUE(fs::exists(dir.path() / "shots" / (std::string(shot) + ".png"))) << shot;
  {
    KeyValueStore store(data / GameBootstrap::kStoreFile);
    EXPECT_EQ(store.getInt("Coin", -1), 5000 - 400 - 2500);
    EXPECT_TRUE(ownedKey(store, "PROP2"));
    EXPECT_TRUE(ownedKey(store, "VEHICLE4"));
    EXPECT_EQ(store.getInt("ZOR_LastVehicle", -9), 4);
  }
  std::ifstream packFile(data / "PlayerPack.json");
  ASSERT_TRUE(packFile) << "no PlayerPack.json";
  const nlohmann::json packs = nlohmann::json::parse(packFile, nullptr, false);
  ASSERT_FALSE(packs.is_discarded());
  EXPECT_EQ(packs, nlohmann::json::parse(R"({"Items":[{"packId":1,"dollId":0,"vehicleId":4,"kitId":-1}]})"));
  const std::optional<DecodedImage> thumb = decodeImage(fileBytes(data / "ScreenShot_1.png"), 4096);
  ASSERT_TRUE(thumb) << "no thumbnail of pack 1";
  EXPECT_EQ(thumb->width, 200);
  EXPECT_EQ(thumb->height, 200);

  // The headless tool on the same setup lists the prop in its slot and the vehicle.
  TempDir headlessData;
  // Its log lines are left out: the output is the result line alone.
  Outcome headless = runIn(dir.path(),
                           std::string("'") + RAGFALL_BINARY +
                               "' --headless --level 0 --doll 0 --vehicle 4 --props 0=2 --power 1 --seed 1 --data-dir '" +
                               headlessData.path().string() + "'",
                           false);
  ASSERT_EQ(headless.status, 0) << headless.output;
  const nlohmann::json result = nlohmann::json::parse(headless.output, nullptr, false);
  ASSERT_FALSE(result.is_discarded()) << headless.output;
  EXPECT_EQ(result["props"], nlohmann::json::parse(R"({"0":2})"));
  EXPECT_EQ(result["vehicle"], 4);

  // Second run on the same folder: the vehicle is dropped, then the pack brings it back.
  Outcome second = playScript(dir.path(), "apply_pack.script");
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(countLines(second.output, "quick equip: pack 1 applied (0 skipped)"), 1) << second.output;
  KeyValueStore store(data / GameBootstrap::kStoreFile);
  EXPECT_EQ(store.getInt("ZOR_LastVehicle", -9), 4);
  EXPECT_EQ(store.getInt("Coin", -1), 5000 - 400 - 2500) << "applying a pack charges nothing";
}

TEST(ChoosingE2E, APackNamingAnItemNoLongerOwnedOrGoneAppliesTheRest) {
  TempDir dir;
  const fs::path data = dataFolder(dir);
  // Vehicle 2 is not owned and kit 9 is no kit of the catalogue; the doll still applies.
  std::ofstream(data / "PlayerPack.json") << R"({"Items":[{"packId":1,"dollId":0,"vehicleId":2,"kitId":9}]})";
  Outcome r = playScript(dir.path(), "apply_pack.script");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(countLines(r.output, "quick equip: pack 1 applied (2 skipped)"), 1) << r.output;
  KeyValueStore store(data / GameBootstrap::kStoreFile);
  EXPECT_EQ(store.getInt("ZOR_LastVehicle", -9), -1);
  EXPECT_EQ(store.getInt("ZOR_LastKit", -9), -1);
}

TEST(ChoosingE2E, WithNoFreeTryLeftTheHeroComesAfterTheVideo) {
  TempDir dir;
  const fs::path data = dataFolder(dir, "ZOR_TodayFreeTrial", 0);
  Outcome r = playScript(dir.path(), "try_hero_video.script");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string events = fileBytes(data / "analytics.jsonl");
  EXPECT_EQ(countLines(events, "\"watch_free_trial_hero\""), 1) << events;
  EXPECT_EQ(countLines(events, "\"play_hero_"), 1) << events;
  KeyValueStore store(data / GameBootstrap::kStoreFile);
  EXPECT_EQ(store.getInt("ZOR_TodayFreeTrial", -9), 0);
  EXPECT_EQ(store.getInt("ZOR_LastDoll", -9), 0) << "a tried hero is not remembered";
}

}  // namespace
}  // namespace rf::testing
