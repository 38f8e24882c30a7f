// The menu's service buttons on the real game (the privacy options with the consent flow
// the settings ask for, sharing, the cross-promotion picture), the banner each scene takes,
// and the start-up app-open ad's wait for the first screen.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/url_opener.h"
#include "engine/ui/sdl/capture.h"
#include "game/gameplay/game_controller.h"
#include "game/player/player_persistent_data.h"
#include "game/services/consent.h"
#include "game/services/promotion_manager.h"
#include "game/services/screen_ads.h"
#include "tests/game/menu/menu_fixture.h"
#include "tests/support/http_test_server.h"
#include "tests/support/log_capture.h"

namespace rf::testing {
namespace {

class ConsentMenu : public MenuTest {
 protected:
  // The settings text is written to the data folder while the base class prepares the options,
  // before the game is built, so the game finds the consent requirement when it starts.
  ConsentMenu() : MenuTest(NetworkOverride::Online, "en", R"({"consent": {"required": true}})") {}
  ConsentFlow& consent() { return *game.bridgeServices().consent; }
  // Call this once privacyState exists: the result of find is used without a null check.
  std::string mark() { return static_cast<ui::Image*>(ui.find("privacyState"))->sprite; }
};

TEST_F(ConsentMenu, ThePrivacyButtonShowsTheStoredAnswerAndAsksAgain) {
  // The question is already open before a menu has been built, so it belongs to the start of the
  // game and not to the menu.
  ASSERT_TRUE(consent().waitingForAnswer()) << "asked at start-up";
  openMenu();
  EXPECT_TRUE(shown("privacyButton"));
  EXPECT_EQ(text("privacyButton_label"), game.catalogue().text("privacy"));
  EXPECT_FALSE(shown("privacyState")) << "no answer yet";

  consent().answer(true);
  frame();
  ASSERT_TRUE(shown("privacyState"));
  EXPECT_EQ(mark(), "check");

  // The privacy options ask again; until answered the stored answer stands.
  ASSERT_TRUE(tap("privacyButton"));
  EXPECT_TRUE(consent().waitingForAnswer());
  // A frame passes with the question open, which shows that asking again does not clear the mark
  // of the earlier answer.
  frame();
  EXPECT_EQ(mark(), "check");
  consent().answer(false);
  frame();
  // A refusal is stored as 0, and the mark changes from check to close with it.
  EXPECT_EQ(game.player().get(keys::ConsentAnswer), 0);
  EXPECT_EQ(mark(), "close");

  // A menu built again reads the answer from the record.
  ASSERT_TRUE(flow.build("menu"));
  frame();
  EXPECT_TRUE(shown("privacyState"));
  EXPECT_EQ(mark(), "close");
}

TEST_F(MenuTest, WhereConsentDoesNotApplyThePrivacyButtonIsHiddenAndItsFormRefused) {
  openMenu();
  EXPECT_FALSE(shown("privacyButton"));
  LogCapture log;
  // Called directly because tap finds no target for a hidden button. The refusal has to be logged
  // and must not leave a question open.
  menu().OnCornfirmAds();
  EXPECT_NE(log.text().find("Error showing privacy options form with error: "), std::string::npos) << log.text();
  EXPECT_FALSE(game.bridgeServices().consent->waitingForAnswer());
}

TEST_F(MenuTest, TheShareButtonAsksForTheScreen) {
  int shared = 0;
  // The handler counts calls in a local variable, so one tap can be compared with both the
  // handler's count and the service's own count.
  game.services().shareHandler = [&] { ++shared; };
  openMenu();
  EXPECT_EQ(text("shareButton_label"), game.catalogue().text("share"));
  ASSERT_TRUE(tap("shareButton"));
  EXPECT_EQ(shared, 1);
  EXPECT_EQ(game.services().shareRequests(), 1);
}

// Keeps the addresses instead of opening them. Each is copied into a string, because a string_view
// does not own its characters and may not outlive the call.
struct RecordingOpener : UrlOpener {
  bool open(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

// A 4 x 4 picture with four bytes for each pixel, 64 bytes in all, encoded as a real PNG so that
// the download passes through the normal decoding. It is returned as a string because the test
// server takes its body as text.
std::string smallPng() {
  ui::Pixels p;
  p.width = p.height = 4;
  p.rgba.assign(4 * 4 * 4, 0xC0);
  const std::vector<uint8_t> bytes = ui::encodePng(p);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(MenuTest, TheCrossPromotionShowsItsPictureInItsCornerOnTheMainPanelOnly) {
  RecordingOpener opener;
  game.services().setUrlOpener(&opener);
  HttpTestServer server;
  server.route("/promo.png", {200, smallPng()});
  openMenu();
  EXPECT_FALSE(shown("crossPromotion")) << "no picture yet";

  PromotionManager& promo = *game.bridgeServices().promotion;
  promo.configure("https://promo.example/other-game", server.url("/promo.png"), 108);
  ASSERT_TRUE(promo.LoadImage(2));
  // The load is completed here, so the next frame can show the picture without waiting in
  // wall-clock time.
  promo.finishLoading();
  frame();
  ASSERT_TRUE(shown("crossPromotion"));
  // Bottom-left: (10, 1280 - 108 + 40), 0.75 of 108 on each side.
  const std::optional<ui::Vec2> centre = ui.visibleCentre("crossPromotion");
  ASSERT_TRUE(centre);
  // The picture is 0.75 x 108 = 81 units on each side, so its centre lies 40.5 from its left and
  // top edges.
  EXPECT_NEAR(centre->x, 10 + 40.5f, 0.01f);
  EXPECT_NEAR(centre->y, 1212 + 40.5f, 0.01f);

  ASSERT_TRUE(tap("crossPromotion"));
  // Comparing the whole list also proves that the tap opened the address once.
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://promo.example/other-game"});
  EXPECT_EQ(game.services().eventCount("click_cross_promotion"), 1);

  ASSERT_TRUE(tap("playButton"));
  frame();
  EXPECT_FALSE(shown("crossPromotion")) << "the level list hides it";
  ASSERT_TRUE(tap("backButton"));
  frame();
  EXPECT_TRUE(shown("crossPromotion"));
}

/// Serves the connectivity check the settings name; made before the game reads them.
struct CheckServer {
  CheckServer() { server.route("/check", {200, "ok"}); }
  HttpTestServer server;
};

// Base classes are built in the order they are listed. CheckServer has to come before MenuTest,
// because the settings text needs the running server's address and the game reads that text while
// MenuTest is built.
class BannerScenes : public CheckServer, public MenuTest {
 protected:
  BannerScenes()
      : MenuTest(NetworkOverride::Online, "en", R"({"urls": {"connectivityCheck": ")" + server.url("/check") + "\"}}") {}
  bool banner() { return game.ads().bannerShown(); }
  /// The answer comes in wall-clock time, whatever the frames say.
  void untilAnswered() {
    // Waits up to 600 x 5 ms = 3 s, plus the time the frames take. The check after the loop turns
    // a missing answer into a failure instead of an endless wait.
    for (int i = 0; i < 600 && game.adBridge().bannerCheckPending(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      frame();
    }
    ASSERT_FALSE(game.adBridge().bannerCheckPending());
  }
};

TEST_F(BannerScenes, TheGameplaySceneShowsTheBannerWhenOnlineAndTheMenuHidesIt) {
  openMenu();
  EXPECT_FALSE(game.adBridge().bannerCheckPending()) << "the menu asks nothing";
  ASSERT_TRUE(flow.build("gameplay"));
  EXPECT_TRUE(game.adBridge().bannerCheckPending()) << "asked without waiting";
  untilAnswered();
  EXPECT_TRUE(banner());

  ASSERT_TRUE(flow.build("menu"));
  frame();
  EXPECT_FALSE(banner());

  // Leaving before the answer came: the late answer shows nothing in the menu.
  server.route("/check", {200, "ok", 0.3});
  // The check now takes 0.3 s to answer, so the game is back in the menu while the question from
  // the gameplay scene is still open.
  ASSERT_TRUE(flow.build("gameplay"));
  ASSERT_TRUE(flow.build("menu"));
  untilAnswered();
  // Two more frames give a late banner the chance to appear before the check.
  frames(2);
  EXPECT_FALSE(banner());
}

TEST_F(BannerScenes, ARestartAsksAgainAndFollowsTheAdsAllowedFlag) {
  ASSERT_TRUE(flow.build("gameplay"));
  untilAnswered();
  ASSERT_TRUE(banner());
  GameController* gc = game.controller();
  ASSERT_TRUE(runUntil([gc] { return gc->State() == GAMESTATE::PREGAME_READY; }, 1));
  game.player().set(keys::CanShowAd, 0);
  gc->ClickResetSimulate();
  // The check is asked even with the ads flag at 0; the flag shows in the result, where the same
  // answer from the server no longer brings up the banner.
  EXPECT_TRUE(game.adBridge().bannerCheckPending());
  untilAnswered();
  EXPECT_FALSE(banner());
  game.player().set(keys::CanShowAd, 1);
  gc->ClickResetSimulate();
  untilAnswered();
  EXPECT_TRUE(banner());
}

TEST_F(MenuTest, TheStartUpAppOpenAdWaitsForTheMenu) {
  StartUpAppOpen* startUp = game.bridgeServices().startUpAd;
  ASSERT_NE(startUp, nullptr);
  ASSERT_TRUE(flow.build("loading"));
  // One second longer than the full wait, so a wait that already ran in the loading scene would be
  // over by now.
  frames(static_cast<int>((StartUpAppOpen::kWaitSeconds + 1) * 60));
  EXPECT_FALSE(startUp->handled()) << "still in the loading scene";
  // openMenu runs one frame and the next call adds the whole wait less two, which leaves one frame
  // to go; the four frames after that step past the end.
  openMenu();
  // This provider has no app-open ad: the menu waits its time, then hands over to the bridge.
  frames(static_cast<int>(StartUpAppOpen::kWaitSeconds * 60) - 2);
  EXPECT_FALSE(startUp->handled());
  frames(4);
  EXPECT_TRUE(startUp->handled());
}

}  // namespace
}  // namespace rf::testing
