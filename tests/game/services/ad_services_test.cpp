/*
 * Boots whole games from a settings text and checks how their ads behave: which provider becomes
 * active, where the local network's outcomes come from, when an interstitial may show and when an
 * audio ad runs. Each test builds a Started, which writes the settings before it constructs the
 * game, and then looks at startedAds(), the ad bridge or the rules on top of them. The tests move
 * time with loop().advance, so gaps and delays are counted in game time.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/platform/data_folder.h"
#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/local_ad_network.h"
#include "engine/services/local_audio_ad.h"
#include "engine/services/tarnel_bridge.h"
#include "game/player/player_persistent_data.h"
#include "game/services/ad_rules.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

/// A game started with `settings` as its settings file (none when empty).
struct Started {
  explicit Started(const std::string& settings, std::string fallback = "instant") {
    if (!settings.empty()) DataFolder(dir.path()).writeText("settings.json", settings);
    GameBootstrapOptions o;
    o.dataDir = dir.path();
    o.adProvider = std::move(fallback);
    game = std::make_unique<GameBootstrap>(o);
  }
  // The order matters: log exists before the constructor body runs, so it catches the startup
  // messages, and game is destroyed first, while its folder is still there.
  testing::TempDir dir;
  testing::LogCapture log;
  std::unique_ptr<GameBootstrap> game;
};

TEST(AdServicesTest, TheProviderIsChosenFromTheSettingsAndNamedInTheLog) {
  struct Case {
    const char* settings;
    const char* fallback;
    const char* active;
    bool overlay;
  };
  // A known name in the settings beats the fallback, and "none" counts as known, so the fallback
  // "local" does not replace it. An unknown name such as "carrier pigeon" gives way to the
  // fallback.
  const Case cases[] = {
      {"", "instant", "instant", false},
      {"", "local", "local", true},
      {R"({"providers": {"ads": "local"}})", "instant", "local", true},
      {R"({"providers": {"ads": "none"}})", "local", "none", false},
      {R"({"providers": {"ads": "carrier pigeon"}})", "instant", "instant", false},
  };
  for (const Case& c : cases) {
    Started s(c.settings, c.fallback);
    EXPECT_EQ(s.game->startedAds().provider, c.active) << c.settings;
    EXPECT_EQ(s.game->startedAds().network != nullptr, c.overlay) << c.settings;
    // The line names the provider in use, not the one asked for, and appears once per start.
    EXPECT_EQ(s.log.count(std::string("ads: provider \"") + c.active + "\" active"), 1) << s.log.text();
    EXPECT_EQ(&s.game->adBridge(), s.game->engine().get<AdMediationBridge>());
  }
}

TEST(AdServicesTest, TheLocalNetworkTakesItsOutcomesFromTheSettings) {
  Started s(R"({"providers": {"ads": "local"},
                "ads": {"fill": false, "loadDelaySeconds": 0.25, "watchSeconds": 3, "closeEarly": true}})");
  LocalAdNetwork* net = s.game->startedAds().network;
  ASSERT_NE(net, nullptr);
  EXPECT_FALSE(net->config().fill);
  EXPECT_EQ(net->config().loadDelaySeconds, 0.25);
  EXPECT_EQ(net->config().watchSeconds, 3);
  EXPECT_TRUE(net->config().closeEarly);
  // One second is well past the 0.25 s load delay, so a video that is not ready now was refused,
  // not still loading.
  s.game->loop().advance(1);
  EXPECT_FALSE(s.game->adBridge().isReadyRewardedVideo()) << "no fill";
  EXPECT_GE(net->loadRequests(AdFormat::Rewarded), 1);
}

TEST(AdServicesTest, InterstitialsFollowTheStoredGapAndTheAdsAllowedKeyInGameTime) {
  Started s(R"({"providers": {"ads": "local"}, "ads": {"loadDelaySeconds": 0}})");
  GameBootstrap& g = *s.game;
  g.loop().advance(44);
  EXPECT_FALSE(g.adBridge().isReadyInter()) << "44 s after start";
  // 44 + 1.05 = 45.05 s, just past the 45 s that apply before a first interstitial. The load delay
  // is 0, so the gap alone decides.
  g.loop().advance(1.05);
  EXPECT_TRUE(g.adBridge().isReadyInter()) << "45 s after start";

  g.player().setCanShowAd(0);
  EXPECT_FALSE(g.adBridge().isReadyInter());
  EXPECT_FALSE(g.adBridge().ShowInterAdsIron({}));
  EXPECT_TRUE(g.adBridge().ShowRewarAdsIron({}, {})) << "rewarded videos ignore the key";
  g.loop().advance(6);

  // A remote gap of 10 s: the next interstitial may come 10 s after the last.
  g.player().setCanShowAd(1);
  // The new gap takes effect in the running game, without a restart.
  g.player().set(keys::LevelPlay_TimeShowAds, 10.0f);
  ASSERT_TRUE(g.adBridge().ShowInterAdsIron({}));
  g.loop().advance(6);
  // 6 + 3.5 = 9.5 s since the last interstitial is still too early; the 0.6 s added below makes
  // 10.1 s.
  g.loop().advance(3.5);
  EXPECT_FALSE(g.adBridge().isReadyInter());
  g.loop().advance(0.6);
  EXPECT_TRUE(g.adBridge().isReadyInter());
}

TEST(AdServicesTest, TheLevelTrialIsOfferedWhileTodaysCountIsAtMostFourteen) {
  Started s("");
  GameAdRules rules(s.game->engine(), s.game->player());
  // 14 is the last count that still gets the offer and 15 the first that does not.
  for (int count : {0, 14, 15, 40}) {
    s.game->player().set(keys::RewardedLevelPlayToday, count);
    EXPECT_EQ(rules.levelTrialOffered(), count <= 14) << count;
  }
}

TEST(AdServicesTest, TheLocalProviderBringsAnAudioPlacementThatADismountStarts) {
  Started local(R"({"providers": {"ads": "local"}, "ads": {"audio": {"seconds": 2}}})");
  LocalAudioAd* audio = local.game->startedAds().audio;
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(local.game->services().audioAds(), audio);
  EXPECT_EQ(audio->config().seconds, 2);
  local.game->player().set(keys::CanShowAd, 0);
  local.game->services().ShowAudioAd();
  EXPECT_FALSE(audio->playing()) << "\"CanShowAd\" 0";
  local.game->player().set(keys::CanShowAd, 1);
  local.game->services().ShowAudioAd();
  EXPECT_TRUE(local.game->services().isShowAudioAd);
  local.game->loop().advance(2.1);
  EXPECT_FALSE(local.game->services().isShowAudioAd) << "its two seconds ran on the frame loop";

  // Without the local provider there is no placement to play, so the call has to leave
  // isShowAudioAd false.
  Started instant("");
  EXPECT_EQ(instant.game->startedAds().audio, nullptr);
  instant.game->services().ShowAudioAd();
  EXPECT_FALSE(instant.game->services().isShowAudioAd);
}

}  // namespace
}  // namespace rf
