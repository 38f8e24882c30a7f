// The real binary in a real window (under a virtual X server): a script holds the power
// bar, releases it, declines the lightning bonus, waits for the results, replays, and
// saves screenshots whose pixels are checked for the HUD and the results panel. Bad
// scripts stop with their line number and a non-zero status.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "engine/platform/key_value_store.h"
#include "game/base/mission_types.h"
#include "game/gameplay/content_loader.h"
#include "game/gameplay/game_achievement.h"
#include "game/ingame_ui/hud_style.h"
#include "game/ingame_ui/play_panel.h"
#include "game/ingame_ui/results_panel.h"
#include "game/menu/menu_scene.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_session.h"

namespace rf::testing {
namespace {

namespace fs = std::filesystem;

struct Image {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};

  static Image load(const fs::path& p) {
    Image img;
    int n = 0;
    img.px.reset(stbi_load(p.c_str(), &img.w, &img.h, &n, 4));
    return img;
  }
  explicit operator bool() const { return px != nullptr; }
  Color at(int x, int y) const {
    const unsigned char* p = px.get() + (static_cast<size_t>(y) * w + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
  /// Share of the pixels of a box within `tolerance` (per channel) of a colour.
  double share(int x0, int y0, int x1, int y1, Color c, float tolerance = 0.09f) const {
    int hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Color p = at(x, y);
        ++all;
        if (std::fabs(p.r - c.r) <= tolerance && std::fabs(p.g - c.g) <= tolerance && std::fabs(p.b - c.b) <= tolerance)
          ++hits;
      }
    return all ? static_cast<double>(hits) / all : 0;
  }
};

struct RunResult {
  int status = -1;
  std::string output;
};

/// The real store of a run's data folder, opened before or after the run.
struct StoreOf {
  explicit StoreOf(const TempDir& dir)
      : folder((std::filesystem::create_directories(dir.path() / "data"), dir.path() / "data")),
        store(folder / GameBootstrap::kStoreFile) {}
  fs::path folder;
  KeyValueStore store;
};

/// Runs the binary with a script in its own data folder; silent sound, the virtual display,
/// the menu free to tap at once (no start-up ad unless the test wrote settings of its own,
/// today's login reward taken unless the test stored a day of its own).
/// The binary runs in the test's folder, so relative paths of the script land there.
RunResult runScript(const TempDir& dir, const std::string& script) {
  quietMenu(dir.path() / "data");
  const fs::path file = dir.path() / "e2e.script";
  std::ofstream(file) << script;
  const fs::path out = dir.path() / "output.txt";
  const std::string cmd = "cd '" + dir.path().string() + "' && ALSOFT_DRIVERS=null '" + RAGFALL_BINARY +
                          "' --window 720x1280 --clock " + kWindowClock + " --data-dir '" +
                          (dir.path() / "data").string() + "' --script '" + file.string() + "' > '" + out.string() +
                          "' 2>&1";
  RunResult r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(out);
  r.output.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

/// From the start of a run through the loading scene and the menu onto level 0.
const std::string kToLevel0 =
    "wait-scene menu 12\n"
    "tap @playButton\n"
    "wait-visible @level0 2\n"
    "tap @level0\n"
    "wait-scene gameplay 3\n";

int cx(ui::Vec2 v) { return static_cast<int>(v.x); }
int cy(ui::Vec2 v) { return static_cast<int>(v.y); }

/// Share of the pixels that differ between two images of the same size (1 when the sizes differ).
double changed(const Image& a, const Image& b) {
  if (a.w != b.w || a.h != b.h) return 1;
  size_t diff = 0;
  const size_t n = static_cast<size_t>(a.w) * a.h;
  for (size_t i = 0; i < n; ++i)
    if (std::memcmp(a.px.get() + i * 4, b.px.get() + i * 4, 3) != 0) ++diff;
  return n ? static_cast<double>(diff) / n : 0;
}

TEST(WindowE2E, FocusLossFreezesTheFlightButTheWindowKeepsItsPicture) {
  TempDir dir;
  const fs::path shots = dir.path() / "shots";
  auto shot = [&](const char* name) { return (shots / name).string(); };
  const std::string script = kToLevel0 +
                             "wait-state PREGAME_READY 10\n"
                             "hold @dismount 0.5\n"
                             "wait 0.3\n"
                             "focus out\n"
                             "wait 0.2\n"
                             "screenshot " +
                             shot("away1.png") +
                             "\n"
                             "wait 1\n"
                             "screenshot " +
                             shot("away2.png") +
                             "\n"
                             "expect-state SIMULATING\n"
                             "focus in\n"
                             "wait 0.3\n"
                             "screenshot " +
                             shot("back.png") +
                             "\n"
                             "quit\n";
  RunResult r = runScript(dir, script);
  ASSERT_EQ(r.status, 0) << r.output;
  Image away1 = Image::load(shots / "away1.png"), away2 = Image::load(shots / "away2.png");
  Image back = Image::load(shots / "back.png");
  ASSERT_TRUE(away1 && away2 && back);
  // Drawn, not stale: the HUD's score card is on the picture taken in the background.
  EXPECT_GT(away1.share(40, 40, 300, 140, hud::kWhite, 0.5f), 0.01) << "nothing drawn while away";
  EXPECT_EQ(changed(away1, away2), 0) << "the game ran on without the focus";
  EXPECT_GT(changed(away2, back), 0.01) << "the flight did not go on once the focus came back";
}

TEST(WindowE2E, HoldReleaseResultsAndReplayAreSeenOnScreen) {
  TempDir dir;
  const fs::path shots = dir.path() / "shots";
  auto shot = [&](const char* name) { return (shots / name).string(); };
  const std::string script = "# one dismount through the real window\n" + kToLevel0 +
                             "wait-state PREGAME_READY 10\n"
                             "wait 0.5\n"
                             "screenshot " +
                             shot("ready.png") +
                             "\n"
                             "hold @dismount 0.4\n"
                             "expect-state SIMULATING\n"
                             "wait 0.3\n"
                             "screenshot " +
                             shot("flight.png") +
                             "\n"
                             "wait-visible @noThanksButton 80\n"
                             "screenshot " +
                             shot("offer.png") +
                             "\n"
                             "tap @noThanksButton\n"
                             "wait-state POSTGAME 20\n"
                             "wait-visible @replayButton 5\n"
                             "wait 0.5\n"
                             "screenshot " +
                             shot("results.png") +
                             "\n"
                             "tap @replayButton\n"
                             "wait-state PREGAME_READY 3\n"
                             "wait 0.5\n"
                             "screenshot " +
                             shot("replay.png") +
                             "\n"
                             "quit\n";
  RunResult r = runScript(dir, script);
  ASSERT_EQ(r.status, 0) << r.output;

  // Waiting to launch: the orange dismount button at the bottom, the power bar empty.
  Image ready = Image::load(shots / "ready.png");
  ASSERT_TRUE(ready) << "no ready.png";
  ASSERT_EQ(ready.w, 720);
  ASSERT_EQ(ready.h, 1280);
  const ui::Vec2 dismount = play_layout::kDismountCentre, half = play_layout::kDismountSize * 0.5f;
  // The button's left end, clear of its caption.
  const int bx0 = cx(dismount - half) + 12, bx1 = bx0 + 28, by0 = cy(dismount) - 30, by1 = cy(dismount) + 30;
  EXPECT_GT(ready.share(bx0, by0, bx1, by1, hud::kOrange), 0.9) << "no dismount button";
  const ui::Vec2 bar = play_layout::kPowerBarCentre, barHalf = play_layout::kPowerBarSize * 0.5f;
  const int fx0 = cx(bar - barHalf) + 16, fx1 = fx0 + 60, fy0 = cy(bar) - 10, fy1 = cy(bar) + 10;
  EXPECT_EQ(ready.share(fx0, fy0, fx1, fy1, hud::kGreen, 0.15f), 0) << "the bar is not empty before the hold";

  // In flight: the bar keeps the launch fill; the dismount button is gone.
  Image flight = Image::load(shots / "flight.png");
  ASSERT_TRUE(flight);
  const double filled = flight.share(fx0, fy0, fx1, fy1, hud::kYellow, 0.35f);
  EXPECT_GT(filled, 0.9) << "no fill on the bar after a 0.4 s hold";
  EXPECT_LT(flight.share(bx0, by0, bx1, by1, hud::kOrange), 0.2) << "dismount button still shown in flight";

  // The lightning offer: its cream card with the yellow glow in the middle of the screen.
  Image offer = Image::load(shots / "offer.png");
  ASSERT_TRUE(offer);
  EXPECT_GT(offer.share(80, 500, 120, 540, hud::kCream), 0.9) << "no offer card";
  EXPECT_GT(offer.share(300, 340, 320, 360, hud::kYellow), 0.9) << "no lightning glow";

  // The results: the cream card, the orange title, green replay and blue back buttons.
  Image results = Image::load(shots / "results.png");
  ASSERT_TRUE(results);
  const int top = static_cast<int>(results_layout::kCardTop);
  EXPECT_GT(results.share(44, top + 420, 64, top + 600, hud::kCream), 0.9) << "no results card";
  EXPECT_GT(results.share(660, top + 420, 676, top + 600, hud::kCream), 0.9) << "no results card";
  EXPECT_GT(results.share(60, top + 20, 660, top + 90, hud::kOrange, 0.12f), 0.08) << "no title";
  const int row = cy(results_layout::kButtonRowCentre);
  EXPECT_GT(results.share(60, row - 50, 660, row + 50, hud::kGreen), 0.1) << "no replay button";
  EXPECT_GT(results.share(60, row - 50, 660, row + 50, hud::kBlue), 0.1) << "no back button";
  EXPECT_LT(results.share(bx0, by0, bx1, by1, hud::kOrange), 0.2) << "HUD shown over the results";

  // Replayed: the HUD is back, the results are gone.
  Image replay = Image::load(shots / "replay.png");
  ASSERT_TRUE(replay);
  EXPECT_GT(replay.share(bx0, by0, bx1, by1, hud::kOrange), 0.9) << "no dismount button after the replay";
  EXPECT_LT(replay.share(44, top + 420, 64, top + 600, hud::kCream), 0.2) << "results card still up";
}

TEST(WindowE2E, TheRunStartsOnTheLoadingSceneAndTheResultsLeadBackToTheLevelList) {
  TempDir dir;
  const fs::path shots = dir.path() / "shots";
  const std::string script =
      "wait 1\n"
      "expect-scene loading\n"
      "screenshot " +
      (shots / "loading.png").string() +
      "\n"
      "wait-scene menu 12\n"
      "wait 1\n"
      "screenshot " +
      (shots / "menu.png").string() + "\n" + kToLevel0.substr(kToLevel0.find('\n') + 1) +
      "wait-state PREGAME_READY 10\n"
      "# the developer's level key\n"
      "key l\n"
      "wait 0.3\n"
      "wait-state PREGAME_READY 10\n"
      "hold @dismount 0.4\n"
      "wait-visible @noThanksButton 80\n"
      "tap @noThanksButton\n"
      "wait-state POSTGAME 20\n"
      "wait-visible @levelsButton 5\n"
      "tap @levelsButton\n"
      "wait-scene menu 3\n"
      "expect-scene menu\n"
      "wait-visible @level0 2\n"
      "quit\n";
  RunResult r = runScript(dir, script);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("scene flow: \"loading\" loaded"), std::string::npos) << r.output;
  // In a player's build the level key does nothing; a developer's build changes the level.
  size_t gameplayLoads = 0;
  for (size_t at = 0; (at = r.output.find("scene flow: \"gameplay\" loaded", at)) != std::string::npos; ++at)
    ++gameplayLoads;
  EXPECT_EQ(gameplayLoads, developerBuild() ? 2u : 1u) << r.output;

  // Loading: the dark backdrop with the orange title; the menu: its green play button.
  Image loading = Image::load(shots / "loading.png");
  ASSERT_TRUE(loading);
  EXPECT_GT(loading.share(20, 20, 700, 300, {0.16f, 0.18f, 0.26f, 1}), 0.9) << "no loading backdrop";
  EXPECT_GT(loading.share(20, 380, 700, 560, hud::kOrange, 0.12f), 0.1) << "no title";
  Image menu = Image::load(shots / "menu.png");
  ASSERT_TRUE(menu);
  EXPECT_GT(menu.share(150, 610, 170, 650, hud::kGreen), 0.9) << "no play button";
}

TEST(WindowE2E, ALevelIsBoughtThroughTheListAndTheDialog) {
  TempDir dir;
  {
    StoreOf s(dir);
    s.store.setInt("Coin", 5000);
  }
  const std::string script =
      "wait-scene menu 12\n"
      "tap @playButton\n"
      "wait-visible @level3 2\n"
      "tap @level3\n"
      "wait-visible @buyYesButton 2\n"
      "tap @buyYesButton\n"
      "wait 0.3\n"
      "expect-scene menu\n"
      "tap @level3\n"
      "wait-scene gameplay 3\n"
      "wait-state PREGAME_READY 10\n"
      "quit\n";
  RunResult r = runScript(dir, script);
  ASSERT_EQ(r.status, 0) << r.output;
  StoreOf s(dir);
  // Level 3 costs 3500 in the catalogue; with "buy_map" unset a level costs half.
  EXPECT_EQ(s.store.getInt("Coin", -1), 5000 - 1750);
  const std::string owned = s.store.getString("ShopItemOwned", "");
  EXPECT_NE(("-" + owned + "-").find("-LEVEL3-"), std::string::npos) << owned;
}

TEST(WindowE2E, TheEditorNeedsOneCoinMoreThanItsPrice) {
  struct Case {
    int coins;
    int left;
    bool bought;
  };
  for (const Case c : {Case{10000, 10000, false}, Case{10001, 1, true}}) {
    TempDir dir;
    {
      StoreOf s(dir);
      s.store.setInt("Coin", c.coins);
    }
    std::string script =
        "wait-scene menu 12\n"
        "tap @editorButton\n"
        "wait 0.5\n"
        "expect-scene menu\n";
    if (c.bought)
      script +=
          "tap @editorButton\n"
          "wait-scene gameplayeditormode 3\n"
          "tap @editorBackButton\n"
          "wait-scene menu 3\n";
    script += "quit\n";
    RunResult r = runScript(dir, script);
    ASSERT_EQ(r.status, 0) << c.coins << "\n" << r.output;
    StoreOf s(dir);
    EXPECT_EQ(s.store.getInt("Coin", -1), c.left) << c.coins;
    EXPECT_EQ(s.store.getInt("Editor_Lock", 0), c.bought ? 1 : 0) << c.coins;
  }
}

TEST(WindowE2E, BadScriptsStopWithTheirLineNumber) {
  struct Case {
    const char* script;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"wait 0.1\n\ntapp 10 10\n", 2, "line 3: unknown command 'tapp'"},
      {"wait 0.1\nkey notakey\n", 2, "line 2: unknown key 'notakey'"},
      {"wait-scene menu 12\nexpect-state POSTGAME\n", 1, "line 2: expected state POSTGAME, the game is in JUST_LOADED"},
      {"wait-scene menu 12\ntap @replayButton\n", 1, "line 2: no shown widget 'replayButton'"},
      {"wait 0.5\nexpect-scene menu\n", 1, "line 2: expected scene menu, the game is in loading"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunResult r = runScript(dir, c.script);
    EXPECT_EQ(r.status, c.status) << c.script << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.script << "\n" << r.output;
  }
}

}  // namespace
}  // namespace rf::testing

namespace rf::testing {
namespace {

TEST(WindowE2E, TheDoubleCoinsOfferPlaysTheLocalOverlayAndClosingItEarlyPaysNothing) {
  TempDir dir;
  // The rage hero doubles every award: at this hold level 0 earns well over 100 coins, so
  // the results offer double coins.
  {
    StoreOf s(dir);
    s.store.setString("ShopItemOwned", "LEVEL0-DOLL0-DOLL4");
    s.store.setInt("ZOR_LastDoll", 4);
    // No interstitial over the results: this run is about the rewarded video alone.
    s.store.setInt("CanShowAd", 0);
  }
  const fs::path shots = dir.path() / "shots";
  auto shot = [&](const char* name) { return (shots / name).string(); };
  const std::string script =
      "wait-scene menu 12\n"
      "tap @playButton\n"
      "wait-visible @level0 2\n"
      "tap @level0\n"
      "wait-scene gameplay 3\n"
      "wait-state PREGAME_READY 10\n"
      "wait 0.5\n"
      "hold @dismount 0.6\n"
      "wait-visible @noThanksButton 80\n"
      "tap @noThanksButton\n"
      "wait-state POSTGAME 20\n"
      "wait-visible @x2Button 8\n"
      "wait 0.5\n"
      "screenshot " +
      shot("offer.png") +
      "\n"
      "tap @x2Button\n"
      "wait-visible @adClose 2\n"
      "wait 1.2\n"
      "screenshot " +
      shot("overlay.png") +
      "\n"
      "tap @adClose\n"
      "wait 1\n"
      "screenshot " +
      shot("closed.png") +
      "\n"
      "tap @x2Button\n"
      "wait 6\n"
      "screenshot " +
      shot("paid.png") +
      "\n"
      "quit\n";
  RunResult r = runScript(dir, script);
  ASSERT_EQ(r.status, 0) << r.output;
  const size_t early = r.output.find("rewarded video ended without the reward");
  const size_t paid = r.output.find("rewarded video watched to the end: reward granted");
  ASSERT_NE(early, std::string::npos) << r.output;
  ASSERT_NE(paid, std::string::npos) << r.output;
  EXPECT_LT(early, paid);
  EXPECT_EQ(r.output.find("rewarded video watched to the end", paid + 1), std::string::npos) << "paid twice";

  // The overlay's red close button sits in the top-right corner; the offer's purple button
  // lies under the dark sheet.
  const Color closeRed{0.85f, 0.25f, 0.25f, 1};
  auto purple = [](const Image& i) { return i.share(300, 895, 400, 930, hud::kPurple); };
  auto red = [&](const Image& i) { return i.share(604, 40, 620, 116, closeRed); };
  Image offer = Image::load(shots / "offer.png"), overlay = Image::load(shots / "overlay.png");
  Image closed = Image::load(shots / "closed.png"), after = Image::load(shots / "paid.png");
  ASSERT_TRUE(offer && overlay && closed && after);
  EXPECT_GT(purple(offer), 0.15) << "no double-coins offer";
  EXPECT_LT(red(offer), 0.05);
  EXPECT_GT(red(overlay), 0.8) << "no close button on the overlay";
  EXPECT_LT(purple(overlay), 0.05) << "the offer shows through the overlay";
  EXPECT_GT(purple(closed), 0.15) << "closed early: the offer must still be there";
  EXPECT_LT(red(closed), 0.05) << "overlay still up after its close button";
  EXPECT_LT(purple(after), 0.05) << "watched: the offer must be gone";
  EXPECT_LT(red(after), 0.05);
}

TEST(WindowE2E, ThreeDismountsFillTheAchievementsAndAReadyTierIsCollectedOnce) {
  TempDir dir;
  const fs::path shots = dir.path() / "shots";
  fs::create_directories(shots);
  std::vector<std::string> errors;
  const std::vector<GameAchievement> pool =
      loadAchievementFile(defaultContentDir() / "achievements" / "achievements.json", errors);
  auto find = [&](int id) -> const GameAchievement& {
    for (const GameAchievement& a : pool)
      if (a.achieID == id) return a;
    throw std::runtime_error("no achievement " + std::to_string(id));
  };
  const GameAchievement& dismounts = find(kAchieveCompleteDismount);
  const GameAchievement& coins = find(kAchieveEarnCoins);
  const int tier = dismounts.achieAmount[0];
  {
    StoreOf s(dir);
    // Three dismounts short of the first tier; no interstitial over the results.
    s.store.setString(dismounts.achiePref, std::to_string(tier - 3) + ":0:0");
    s.store.setInt("CanShowAd", 0);
  }

  std::ifstream in(defaultContentDir().parent_path() / "scenarios" / "achievements.script");
  std::string script(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(script.empty());
  for (size_t at; (at = script.find("@SHOTS@")) != std::string::npos;) script.replace(at, 7, shots.string());
  RunResult r = runScript(dir, script);
  ASSERT_EQ(r.status, 0) << r.output;

  StoreOf after(dir);
  EXPECT_EQ(after.store.getString(dismounts.achiePref), std::to_string(tier) + ":0:1") << "collected once";
  const std::optional<GameAchievement::Progress> earned =
      GameAchievement::parseProgress(after.store.getString(coins.achiePref));
  ASSERT_TRUE(earned);
  // Nothing was spent: the balance is everything earned, the collected prize included.
  EXPECT_EQ(after.store.getInt("Coin"), earned->amount);
  EXPECT_GT(earned->amount, dismounts.achieReward[0]) << "three dismounts earn coins too";
  for (int id : {kAchieveScorePoints, kAchieveBreakBones, kAchieveAirSeconds}) {
    const auto p = GameAchievement::parseProgress(after.store.getString(find(id).achiePref));
    ASSERT_TRUE(p) << id;
    EXPECT_GT(p->amount, 0) << "achievement " << id << " did not move";
  }

  // The first row's button (above its caption): blue while the tier waits, then no longer.
  Image panel = Image::load(shots / "panel.png"), collected = Image::load(shots / "collected.png");
  ASSERT_TRUE(panel && collected);
  EXPECT_GT(panel.share(60, 600, 660, 1000, hud::kCream), 0.4) << "no rows on the panel";
  EXPECT_GT(panel.share(520, 392, 640, 399, hud::kBlue), 0.9) << "the ready tier's button is not blue";
  EXPECT_LT(collected.share(520, 392, 640, 399, hud::kBlue), 0.1) << "the paid tier's button is still blue";
  EXPECT_LT(panel.share(520, 556, 640, 563, hud::kBlue), 0.1) << "a running tier's button is blue";
}

TEST(WindowE2E, ThePrivacyButtonFollowsTheAnswerAndTheMiniMapFramesTheWholeLevel) {
  TempDir dir;
  fs::create_directories(dir.path() / "data");
  std::ofstream(dir.path() / "data" / "settings.json") << R"({"consent": {"required": true}})";
  const fs::path shots = dir.path() / "shots";
  std::ifstream in(fs::path(RAGFALL_SOURCE_DIR) / "scenarios" / "privacy_and_overview.script");
  const std::string script((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(script.empty());
  RunResult r = runScript(dir, script);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("ads: showing app-open ad"), std::string::npos) << r.output;
  EXPECT_LT(r.output.find("consent: done"), r.output.find("ads: showing app-open ad")) << "ads before consent";
  StoreOf s(dir);
  EXPECT_EQ(s.store.getInt("ConsentAnswer", -1), 0);

  // The privacy button (blue, under the coins) carries a green tick, then a red cross (the
  // sprites' drawn shades of the palette's green and red).
  const Color tick{0.13f, 0.54f, 0.15f, 1}, cross{0.77f, 0.11f, 0.06f, 1};
  auto button = [](const Image& i) { return i.share(594, 108, 664, 124, hud::kBlue); };
  auto mark = [](const Image& i, Color c) { return i.share(670, 100, 702, 134, c, 0.12f); };
  Image consent = Image::load(shots / "consent.png"), accepted = Image::load(shots / "accepted.png");
  Image declined = Image::load(shots / "declined.png"), map = Image::load(shots / "minimap.png");
  ASSERT_TRUE(consent && accepted && declined && map);
  EXPECT_GT(consent.share(200, 560, 520, 600, {1, 0.97f, 0.9f, 1}), 0.5) << "no consent card";
  EXPECT_GT(button(accepted), 0.5) << "no privacy button";
  EXPECT_GT(mark(accepted, tick), 0.1);
  EXPECT_LT(mark(accepted, cross), 0.02);
  EXPECT_GT(mark(declined, cross), 0.1);
  EXPECT_LT(mark(declined, tick), 0.02);
  // The level's sky and, inside it, the level drawn small: start deck, stairs and ground.
  const Color mapSky{0.62f, 0.83f, 0.95f, 1};
  EXPECT_GT(map.share(90, 400, 630, 740, mapSky, 0.12f), 0.3) << "no mini map";
  EXPECT_GT(1 - map.share(140, 520, 610, 660, mapSky, 0.2f), 0.4) << "the level is not in the map";
}

TEST(WindowE2E, TheEditorAnnouncesItsAdWithACountdownAndTheEditorComesBackAfterIt) {
  TempDir dir;
  {
    StoreOf s(dir);
    s.store.setInt("Editor_Lock", 1);
  }
  std::ofstream(dir.path() / "data" / "settings.json") << R"({"ads": {"appOpenFill": false, "watchSeconds": 3}})";
  fs::create_directories(dir.path() / "shots");
  const std::string script =
      "wait-scene menu 12\n"
      "tap @editorButton\n"
      "wait-scene gameplayeditormode 3\n"
      "tap @editorNewMapButton\n"
      "wait 0.3\n"
      "type Ad map\n"
      "tap @editorNameOkButton\n"
      "wait 0.5\n"
      "screenshot shots/build.png\n"
      "wait-visible @editorAdsCount 50\n"
      "wait 0.5\n"
      "screenshot shots/count.png\n"
      "wait 4\n"
      "screenshot shots/ad.png\n"
      "wait 5\n"
      "screenshot shots/after.png\n"
      "quit\n";
  RunResult r = runScript(dir, script);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("editor ads: time range 45"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ads: interstitial closed"), std::string::npos) << r.output;
  StoreOf s(dir);
  const float left = s.store.getFloat("Applovin_TimeRangeEditor", -1);
  EXPECT_GT(left, 40) << "the clock started over from 45 after the ad";
  EXPECT_LT(left, 45) << "and runs again";

  Image build = Image::load(dir.path() / "shots" / "build.png"), count = Image::load(dir.path() / "shots" / "count.png");
  Image ad = Image::load(dir.path() / "shots" / "ad.png"), after = Image::load(dir.path() / "shots" / "after.png");
  ASSERT_TRUE(build && count && ad && after);
  // The countdown's outlined caption across the top of the map hides the editor's pale sky.
  const Color sheet{0.05f, 0.06f, 0.09f, 1}, sky{0.86f, 0.92f, 0.96f, 1};
  auto caption = [&sky](const Image& i) { return 1 - i.share(160, 165, 560, 210, sky, 0.05f); };
  EXPECT_GT(caption(count), caption(build) + 0.15) << caption(count) << " " << caption(build);
  EXPECT_GT(ad.share(0, 0, 720, 1280, sheet, 0.08f), 0.4) << "the ad's sheet is not over the editor";
  EXPECT_LT(after.share(0, 0, 720, 1280, sheet, 0.08f), 0.05) << "the ad did not go";
  EXPECT_GT(after.share(0, 200, 720, 800, sky, 0.05f), 0.5) << "the editor is not back";
}

}  // namespace
}  // namespace rf::testing
