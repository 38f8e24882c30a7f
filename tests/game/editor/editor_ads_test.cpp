// The editor's timed interstitials on the local ad network, in the editor scene as the
// window runs it: the clock that runs while a map is built, the five-second warning, the
// frozen game under the ad, and the start over when no ad is there.

#include <gtest/gtest.h>

#include <string>

#include "engine/services/local_ad_network.h"
#include "engine/ui/text_input.h"
#include "game/editor/ads_controller_editor.h"
#include "game/editor_data/game_data_editor_mode.h"
#include "game/gameplay/game_controller.h"
#include "tests/game/menu/menu_fixture.h"

namespace rf::testing {
namespace {

// Runs the editor scene with ads served by the local network. A test writes the pacing values to
// the player's store before openEditor, because the clock takes its start from them when the scene
// opens. newMap then brings up the build panel, where the clock counts down. From there the tests
// move time forward and watch the clock, the warning, the time scale and the ad itself.
class EditorAdsTest : public MenuTest {
 protected:
  // The text passed in becomes the whole ads section of the configuration. By default an ad loads
  // in 0.5 seconds and runs for 3, so the 4-second waits for it to close leave a second to spare.
  explicit EditorAdsTest(const std::string& ads = R"({"loadDelaySeconds": 0.5, "watchSeconds": 3})")
      : MenuTest(NetworkOverride::Online, "en", R"({"providers": {"ads": "local"}, "ads": )" + ads + "}") {}

  LocalAdNetwork& network() { return *game.startedAds().network; }
  float clockLeft() { return game.player().get(keys::Applovin_TimeRangeEditor); }
  float timeScale() { return game.engine().time().timeScale(); }
  AdsControllerEditor& ads() { return *AdsControllerEditor::instance(game.engine()); }
  bool interstitialUp() {
    // The result is empty while nothing is on screen. The format is compared as well, so that
    // another kind of ad does not count.
    auto s = network().showing();
    return s && s->format == AdFormat::Interstitial;
  }

  void openEditor() {
    GameData::of(game.engine()).gameMode = GameMode::EDITOR;
    // A failed assertion in a helper leaves only the helper. The test that called it carries on,
    // and its own checks then fail as well.
    ASSERT_TRUE(flow.build("gameplayeditormode"));
    frames(2);
  }
  /// A new map through the list's button and the name panel: the build panel opens.
  void newMap() {
    ASSERT_TRUE(tap("editorNewMapButton"));
    frame();
    auto* in = dynamic_cast<ui::TextInput*>(ui.find("editorNameInput"));
    ASSERT_TRUE(in);
    in->focus();
    ui.text("Ad test");
    ASSERT_TRUE(tap("editorNameOkButton"));
    frames(2);
    ASSERT_TRUE(shown("editorSaveButton"));
  }
};

TEST_F(EditorAdsTest, TheClockRunsWhileBuildingAndAFiveSecondWarningFreezesTheGameUnderTheAd) {
  // The reset value and the value left in the clock differ on purpose, so that the first check
  // shows which of them the scene starts from.
  game.player().set(keys::TimeShowAdsSpamEditor, 50.0f);
  game.player().set(keys::Applovin_TimeRangeEditor, 7.0f);
  openEditor();
  EXPECT_FLOAT_EQ(clockLeft(), 50) << "the scene starts the clock from the reset value";
  advanceScaled(10);
  EXPECT_FLOAT_EQ(clockLeft(), 50) << "the map list does not count";

  newMap();
  advanceScaled(30);
  EXPECT_NEAR(clockLeft(), 20, 0.1);
  // About 20 seconds are left, so this stops roughly 0.1 short of the warning, which must then
  // appear within the next half second.
  advanceScaled(19.9);
  EXPECT_FALSE(shown("editorAdsCount"));
  runUntil([&] { return shown("editorAdsCount"); }, 0.5);
  ASSERT_TRUE(shown("editorAdsCount"));
  EXPECT_FALSE(ads().countTime());
  EXPECT_FLOAT_EQ(clockLeft(), 50) << "reset for the next round";

  for (const char* caption :
       {"Ads in 4 seconds", "Ads in 3 seconds", "Ads in 2 seconds", "Ads in 1 second", "Ads in 0 seconds"}) {
    SCOPED_TRACE(caption);
    EXPECT_EQ(text("editorAdsCount"), caption);
    EXPECT_FALSE(interstitialUp());
    // Each caption is read at the start of its second. The last one gets only 0.1 seconds, because
    // the ad is due right after it.
    advanceScaled(std::string(caption) == "Ads in 0 seconds" ? 0.1 : 1);
  }
  ASSERT_TRUE(runUntil([&] { return interstitialUp(); }, 0.3));
  EXPECT_EQ(timeScale(), 0) << "the game is frozen under the ad";
  EXPECT_TRUE(shown("editorAdsDimmer") && shown("editorAdsWaiting"));
  EXPECT_FALSE(shown("editorAdsCount"));
  frames(60);
  EXPECT_FLOAT_EQ(clockLeft(), 50) << "no time passes for the clock while the ad is up";

  // The ad gets through its countdown although the game's time scale is 0, so its closing does not
  // depend on game time.
  ASSERT_TRUE(runUntil([&] { return !interstitialUp(); }, 4)) << "the local ad closes after its countdown";
  frame();
  EXPECT_EQ(timeScale(), 1);
  EXPECT_FALSE(shown("editorAdsDimmer"));
  EXPECT_TRUE(ads().countTime()) << "counting goes on after the ad";
  advanceScaled(5);
  EXPECT_NEAR(clockLeft(), 45, 0.1);
  EXPECT_EQ(network().shows(AdFormat::Interstitial), 1);
}

TEST_F(EditorAdsTest, AnAdAnnouncedBeforeGoingBackToTheListStillComesAndTheListDoesNotCount) {
  game.player().set(keys::TimeShowAdsSpamEditor, 46.0f);
  openEditor();
  newMap();
  // The clock starts at 46, so a limit of 47 seconds leaves one second of slack for the warning to
  // appear.
  ASSERT_TRUE(runUntil([&] { return shown("editorAdsCount"); }, 47));
  ASSERT_TRUE(tap("editorMapsButton"));
  frame();
  ASSERT_TRUE(shown("editorListPanel"));
  ASSERT_TRUE(runUntil([&] { return interstitialUp(); }, 6));
  ASSERT_TRUE(runUntil([&] { return !interstitialUp(); }, 4));
  frame();
  EXPECT_EQ(timeScale(), 1);
  // After an ad over the build panel counting resumes, but here the list is open, so it has to
  // stay off.
  EXPECT_FALSE(ads().countTime());
  advanceScaled(10);
  EXPECT_FLOAT_EQ(clockLeft(), 46) << "the list does not count";
}

class EditorAdsWithoutFill : public EditorAdsTest {
 protected:
  // This replaces the whole ads section, so the load and watch times of the base fixture do not
  // apply here.
  EditorAdsWithoutFill() : EditorAdsTest(R"({"fill": false})") {}
};

TEST_F(EditorAdsWithoutFill, WithoutAnAdTheClockStartsOverWithoutAWarning) {
  game.player().set(keys::TimeShowAdsSpamEditor, 46.0f);
  openEditor();
  newMap();
  bool warned = false;
  // Fifty seconds at 60 frames a second. Looking after every frame catches a warning or a freeze
  // that lasts only one frame.
  for (int i = 0; i < 60 * 50; ++i) {
    frame();
    warned = warned || shown("editorAdsCount") || timeScale() != 1;
  }
  EXPECT_FALSE(warned);
  EXPECT_TRUE(ads().countTime());
  EXPECT_NEAR(clockLeft(), 46 - (50 - 46), 0.1) << "reset at 46 s and counting again";
  EXPECT_EQ(network().shows(AdFormat::Interstitial), 0);
}

TEST_F(EditorAdsTest, SavingAMapShowsAPacedAdWithTheGameFrozen) {
  // A long clock keeps the timed ad out of this test, so any interstitial seen here comes from the
  // save button.
  game.player().set(keys::TimeShowAdsSpamEditor, 1000.0f);
  openEditor();
  newMap();
  ASSERT_TRUE(tap("editorSaveButton"));
  frames(2);
  EXPECT_FALSE(interstitialUp()) << "too soon after the start";
  EXPECT_EQ(timeScale(), 1);
  ASSERT_TRUE(tap("editorCloseButton"));
  frame();

  // The same button showed no ad right after the start. These 46 seconds are what makes the second
  // press eligible.
  advanceScaled(46);
  ASSERT_TRUE(tap("editorSaveButton"));
  frame();
  ASSERT_TRUE(interstitialUp());
  EXPECT_EQ(timeScale(), 0);
  EXPECT_FALSE(shown("editorAdsDimmer")) << "no countdown, no waiting caption";
  ASSERT_TRUE(runUntil([&] { return !interstitialUp(); }, 4));
  frame();
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(shown("editorMapNamePanel"));
  GameDataEditorMode& maps = *GameDataEditorMode::instance(game.engine());
  EXPECT_TRUE(maps.findHeader(maps.id_level_current, false)) << "the map was saved";
}

}  // namespace
}  // namespace rf::testing
