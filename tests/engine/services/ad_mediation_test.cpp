/*
 * Runs the bridge, the mediation manager and the local ad network together on hand-fed frames.
 * Requests enter through the bridge, which consults the policy; the manager loads and shows
 * through the network, and outcomes reach the actions in a later `update`, so tests step frames
 * before checking them. Frame deltas drive loads, retries and overlays, `policy.now` drives the
 * interstitial gap, and `wall` measures time in the background. The connectivity tests also need
 * real sleeps, because their answers come from an HTTP server.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/ad_mediation_manager.h"
#include "engine/services/local_ad_network.h"
#include "engine/services/tarnel_bridge.h"
#include "tests/support/http_test_server.h"
#include "tests/support/log_capture.h"

namespace rf {
namespace {

using Show = LocalAdNetwork::Show;

// The rules are plain fields, so a test can change them between two calls and the bridge, which
// holds a pointer, sees the new values. Stepping frames does not move `now`; a test has to set it.
struct FakePolicy : AdPolicy {
  bool allowed = true;
  double gap = 45, now = 0, aoaAfter = 10;
  bool adsAllowed() const override { return allowed; }
  double interstitialGapSeconds() const override { return gap; }
  double gameSeconds() const override { return now; }
  double appOpenAfterSeconds() const override { return aoaAfter; }
};

/// The mediation stack over the local network, with loads that fill at once.
struct MediationTest : ::testing::Test {
  // The settings go in before `start`, so the first loads already have no delay. The closing frame
  // takes their reports, and each test begins with its ads loaded except the banner, whose load
  // waits for its own delay.
  MediationTest() {
    network.setConfig(config());
    bridge.setPolicy(&policy);
    bridge.setWallClock([this] { return wall; });
    manager.start();
    frame();
  }
  static LocalAdConfig config() {
    LocalAdConfig c;
    c.loadDelaySeconds = 0;
    // Five seconds are 300 frames of 1/60 s, which leaves a second to spare within the default
    // limit of `watch`.
    c.watchSeconds = 5;
    return c;
  }
  void frame(double dt = 1.0 / 60) { manager.update(static_cast<float>(dt)); }
  /// Frames until the overlay is gone (at most `seconds`).
  void watch(double seconds = 6) {
    for (double t = 0; t < seconds && network.showing(); t += 1.0 / 60) frame();
    // One more frame after the overlay has gone, for a report that is only taken then. With
    // nothing showing, this is the only frame that runs.
    frame();
  }
  bool rewarded() {
    return bridge.ShowRewarAdsIron([this] { ran.push_back("completed"); }, [this] { ran.push_back("failed"); });
  }

  // Order matters here: the manager is built from the network, and the bridge from the manager and
  // `services`.
  LocalAdNetwork network;
  AdMediationManager manager{network};
  TarnelBridge services;
  AdMediationBridge bridge{manager, &services};
  FakePolicy policy;
  double wall = 1000;
  std::vector<std::string> ran;
};

TEST_F(MediationTest, InterstitialsKeepTheGapWithoutTouchingTheNetworkWhenRefused) {
  struct Step {
    double at;
    bool shown;
  };
  // The gap counts from the start: nothing in the first 45 s, then 45 s after each show.
  const std::vector<Step> steps = {{0, false}, {44, false}, {45, true}, {89.9, false}, {90, true}};
  int closes = 0;
  for (const Step& s : steps) {
    policy.now = s.at;
    // Shows and events add up over the steps, so each step compares with the counts before it.
    const int before = network.shows(AdFormat::Interstitial);
    const int eventsBefore = services.eventCount("ads_inter_show_fail");
    EXPECT_EQ(bridge.isReadyInter(), s.shown) << s.at;
    EXPECT_EQ(bridge.ShowInterAdsIron([&] { ++closes; }), s.shown) << s.at;
    EXPECT_EQ(network.shows(AdFormat::Interstitial) - before, s.shown ? 1 : 0) << s.at;
    EXPECT_EQ(services.eventCount("ads_inter_show_fail"), eventsBefore) << "a paced refusal is no failure";
    // Closes a shown ad and lets the next one load while `now` stands still, so the gap is the
    // only reason left for refusing the next step.
    watch();
  }
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(services.eventCount("ads_inter_show"), 2);
}

TEST_F(MediationTest, WithAdsNotAllowedOnlyRewardedVideosShow) {
  policy.allowed = false;
  // Far beyond the 45 s gap, so the refusals below can only come from `allowed`.
  policy.now = 1000;
  frame(1);  // the banner's delayed load
  EXPECT_FALSE(bridge.isReadyInter());
  EXPECT_FALSE(bridge.ShowInterAdsIron({}));
  bridge.ShowBanner();
  EXPECT_FALSE(network.bannerVisible());
  EXPECT_TRUE(rewarded());
  watch();
  EXPECT_EQ(ran, std::vector<std::string>{"completed"});

  // The banner now appears without another load, which shows that the policy had held it back and
  // not a missing ad.
  policy.allowed = true;
  bridge.ShowBanner();
  EXPECT_TRUE(network.bannerVisible());
  bridge.HiddenBanner();
  EXPECT_FALSE(network.bannerVisible());
}

TEST_F(MediationTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* name;
    Show show;
    bool pressClose;  ///< the overlay's close button half-way
    std::vector<std::string> ran;
  };
  const std::vector<Case> cases = {
      {"watched", Show::Watch, false, {"completed"}},
      {"closed with the button", Show::Watch, true, {"failed"}},
      {"closed early by the network", Show::CloseEarly, false, {"failed"}},
      {"display failure", Show::DisplayFailure, false, {"failed"}},
  };
  for (const Case& c : cases) {
    ran.clear();
    network.scriptShow(c.show);
    // Even the display failure returns true: the request was accepted, and the failure arrives
    // later through the failed action.
    ASSERT_TRUE(rewarded()) << c.name;
    EXPECT_TRUE(ran.empty()) << c.name << ": an action ran before the video ended";
    if (c.pressClose) {
      // Sixty frames are one second of the five-second video, so the overlay must still be up.
      for (int f = 0; f < 60; ++f) frame();
      ASSERT_TRUE(network.showing()) << c.name;
      network.closeNow();
      EXPECT_TRUE(ran.empty()) << c.name << ": actions run on the frame loop only";
    }
    watch();
    EXPECT_EQ(ran, c.ran) << c.name;
    EXPECT_TRUE(manager.isRewardedReady()) << c.name << ": the next video is loaded";
  }
}

TEST_F(MediationTest, AnInterstitialCloseActionRunsOnceEvenWhenTheDisplayFails) {
  policy.now = 100;
  for (Show show : {Show::Watch, Show::DisplayFailure}) {
    int closes = 0;
    network.scriptShow(show);
    // Gives 200 and then 300, each well clear of the 45 s gap after the show before.
    policy.now += 100;
    ASSERT_TRUE(bridge.ShowInterAdsIron([&] { ++closes; }));
    watch();
    // Extra frames, in which a close action delivered twice would show up.
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(manager.showingFullScreen());
  }
}

TEST_F(MediationTest, LoadFailuresBackOffExponentiallyAndASuccessResetsTheCount) {
  // Use up the loaded interstitial, then let every load fail.
  policy.now = 100;
  // The new settings affect later loads only. The interstitial already loaded can still be shown,
  // and the load that replaces it is the first to fail.
  network.setConfig([] {
    LocalAdConfig c = config();
    c.fill = false;
    return c;
  }());
  ASSERT_TRUE(bridge.ShowInterAdsIron({}));
  watch();
  // The wait doubles with each failure and stops at 64 s: attempt 1 waits 2, attempt 6 waits 64,
  // and attempt 7 waits 64 instead of 128.
  const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64, 64};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(manager.retryAttempt(AdFormat::Interstitial), static_cast<int>(i + 1));
    const double left = manager.retryIn(AdFormat::Interstitial);
    // The tolerance allows for a frame of 1/60 s that may have passed since the failure was
    // counted.
    EXPECT_NEAR(left, expected[i], 0.05) << i;
    const int loads = network.loadRequests(AdFormat::Interstitial);
    // Stops 0.01 s short of the retry; the next frame of 0.02 s passes it, so the reload has to
    // fall exactly there.
    frame(left - 0.01);
    EXPECT_EQ(network.loadRequests(AdFormat::Interstitial), loads) << "reloaded before its time, " << i;
    frame(0.02);
    EXPECT_EQ(network.loadRequests(AdFormat::Interstitial), loads + 1) << i;
    frame(0.001);  // the failure report is taken on the next frame
  }
  network.setConfig(config());
  // The last round's failure began another 64 s wait. This frame completes it and starts a load
  // that fills, and the next frame takes the report that clears the count.
  frame(64);
  frame();
  EXPECT_EQ(manager.retryAttempt(AdFormat::Interstitial), 0);
  EXPECT_TRUE(manager.isInterstitialReady());
}

TEST_F(MediationTest, ComingBackFromTheBackgroundFollowsTheAppOpenRules) {
  struct Case {
    const char* name;
    double away;
    bool allowed;
    bool afterRewarded;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"10 s exactly", 10.0, true, false, false},
      {"10.1 s", 10.1, true, false, true},
      {"ads not allowed", 60, false, false, false},
      {"after a rewarded video", 60, true, true, false},
  };
  for (const Case& c : cases) {
    // Each case has its own network, manager and bridge, so neither a shown ad nor the memory of a
    // rewarded video reaches the next case. The policy, the wall clock and `services` are shared.
    LocalAdNetwork net;
    net.setConfig(config());
    AdMediationManager m(net);
    AdMediationBridge b(m, &services);
    b.setPolicy(&policy);
    b.setWallClock([this] { return wall; });
    m.start();
    m.update(0.1f);
    policy.allowed = c.allowed;
    if (c.afterRewarded) {
      ASSERT_TRUE(b.ShowRewarAdsIron({}, {}));
      // 400 frames are about 6.7 s, longer than the 5 s video, so its overlay has closed before
      // the app is paused.
      for (int f = 0; f < 400; ++f) m.update(1.0f / 60);
    }
    const int loads = net.loadRequests(AdFormat::AppOpen);
    b.applicationPause(true);
    // Only the wall clock moves while the app is away; no frame runs. The time must exceed the
    // policy's 10 s: exactly 10 shows nothing, 10.1 does.
    wall += c.away;
    b.applicationPause(false);
    // Checked without another update, so the ad has to open within the resume call itself.
    EXPECT_EQ(net.showing().has_value(), c.shown) << c.name;
    EXPECT_EQ(net.shows(AdFormat::AppOpen), c.shown ? 1 : 0) << c.name;
    if (!c.allowed) {
      EXPECT_GE(net.loadRequests(AdFormat::AppOpen), loads + 1) << c.name << ": only reloads";
    }
    // Put back so that the next case starts its manager and takes its first loads with ads
    // allowed.
    policy.allowed = true;
  }
}

TEST_F(MediationTest, AnAppOpenAdLoadedFourHoursAgoIsNotShown) {
  EXPECT_TRUE(manager.isAppOpenReady());
  // A single frame as long as the whole lifetime: the ad's age is counted in frame time, and
  // reaching the limit is enough to expire it.
  frame(AdMediationManager::kAppOpenLifetimeSeconds);
  EXPECT_FALSE(manager.isAppOpenReady());
  EXPECT_FALSE(manager.showAppOpen());
  EXPECT_FALSE(network.showing());
}

TEST_F(MediationTest, TheStartUpAppOpenAdIsShownOnceAndOnlyWhenAllowed) {
  bridge.ShowAdsOnStartUp();
  EXPECT_EQ(network.shows(AdFormat::AppOpen), 1);
  watch();
  // The first ad has been closed by now, so an overlay still on screen cannot be what stops the
  // second one.
  bridge.ShowAdsOnStartUp();
  EXPECT_EQ(network.shows(AdFormat::AppOpen), 1);
}

TEST_F(MediationTest, TheBannerAskedForBeforeItLoadedAppearsOnceLoaded) {
  bridge.ShowBanner();
  EXPECT_FALSE(network.bannerVisible());
  // This frame reaches the delay and starts the load, and the next takes its report. The banner
  // then appears from the earlier request, with no second ShowBanner.
  frame(AdMediationManager::kBannerDelaySeconds);
  frame();
  EXPECT_TRUE(network.bannerVisible());
  EXPECT_TRUE(manager.bannerShown());
}

TEST(LocalAdConfigTest, ReadsSettingsAndKeepsDefaultsForBadValues) {
  // Must exist before the settings are parsed, since the errors counted at the end are logged
  // there.
  testing::LogCapture log;
  const auto c = LocalAdConfig::fromJson(nlohmann::json::parse(
      R"({"fill": false, "loadDelaySeconds": -3, "watchSeconds": 2.5, "closeEarly": "yes", "displayFailure": true})"));
  EXPECT_FALSE(c.fill);
  EXPECT_EQ(c.loadDelaySeconds, LocalAdConfig{}.loadDelaySeconds);
  EXPECT_EQ(c.watchSeconds, 2.5);
  EXPECT_FALSE(c.closeEarly);
  EXPECT_TRUE(c.displayFailure);
  // One error for the negative delay and one for the string given as a boolean; both fields keep
  // their defaults.
  EXPECT_EQ(log.errors(), 2);
}

TEST(LocalAdNetworkTest, AppOpenFillLeavesTheOtherFormatsToFill) {
  // `appOpenFill` can only take app-open ads away: left out it changes nothing, and set to true it
  // does not override `fill` being false.
  struct Case {
    const char* settings;
    bool appOpen, rewarded;
  } cases[] = {
      {R"({})", true, true},
      {R"({"appOpenFill": false})", false, true},
      {R"({"fill": false, "appOpenFill": true})", false, false},
  };
  for (const Case& c : cases) {
    LocalAdConfig config = LocalAdConfig::fromJson(nlohmann::json::parse(c.settings));
    // Set after parsing, because the default delay could outlast the single update below.
    config.loadDelaySeconds = 0;
    LocalAdNetwork net(config);
    AdMediationManager m(net);
    m.start();
    m.update(0.1f);
    EXPECT_EQ(m.isAppOpenReady(), c.appOpen) << c.settings;
    EXPECT_EQ(m.isRewardedReady(), c.rewarded) << c.settings;
  }
}

TEST(LocalAdNetworkTest, ALoadFillsOnlyAfterItsDelay) {
  LocalAdConfig c;
  c.loadDelaySeconds = 1.5;
  LocalAdNetwork net(c);
  AdMediationManager m(net);
  m.start();
  // 1.4 s falls short of the 1.5 s delay; the 0.2 s that follow bring the total to 1.6 and fill
  // the load.
  m.update(1.4f);
  EXPECT_FALSE(m.isRewardedReady());
  m.update(0.2f);
  EXPECT_TRUE(m.isRewardedReady());
}

}  // namespace
}  // namespace rf

namespace rf {
namespace {

TEST_F(MediationTest, TheBannerFollowsTheConnectivityCheckWithoutBlockingAFrame) {
  testing::HttpTestServer server;
  server.route("/online", {200, "ok"});
  server.route("/empty", {200, ""});
  server.route("/error", {503, "busy"});
  server.route("/slow", {200, "ok", 0.4});
  frame(1);  // the banner's delayed load
  frame();   // and its report
  struct Case {
    const char* path;
    bool allowed;
    bool shown;
  };
  // The banner needs a 200 answer with a body and ads allowed. An empty body, a 503 or no address
  // at all leaves it hidden.
  const Case cases[] = {{"/online", true, true},   {"/empty", true, false}, {"/error", true, false},
                        {"/online", false, false}, {"/slow", true, true},   {"", true, false}};
  for (const Case& c : cases) {
    // Takes down the banner an earlier case may have left, which would otherwise pass for this
    // case's result.
    bridge.HiddenBanner();
    policy.allowed = c.allowed;
    bridge.setConnectivityCheck(*c.path ? server.url(c.path) : "", 2);
    bridge.CheckBanner();
    if (std::string(c.path) == "/slow") {
      // The server holds this answer back for 0.4 s, so an update made at once must return with
      // the check still open.
      bridge.update(0);
      EXPECT_TRUE(bridge.bannerCheckPending()) << "a frame waited for the answer";
    }
    // The answer arrives in real time, so the loop really sleeps: 300 turns of 5 ms allow at least
    // 1.5 s, and it ends as soon as the check is settled.
    for (int i = 0; i < 300 && bridge.bannerCheckPending(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      bridge.update(0.005f);
    }
    EXPECT_EQ(network.bannerVisible(), c.shown) << c.path << (c.allowed ? "" : " (ads not allowed)");
  }
}

TEST_F(MediationTest, AScreenThatHidesTheBannerDropsTheAnswerStillUnderWay) {
  testing::HttpTestServer server;
  // The 0.3 s delay keeps the check open long enough for the hide and the second check below to
  // happen while it waits.
  server.route("/slow", {200, "ok", 0.3});
  frame(1);
  frame();
  policy.allowed = true;
  bridge.setConnectivityCheck(server.url("/slow"), 2);
  struct Case {
    const char* name;
    bool hideWhileWaiting, checkAgain;
    bool shown;
  } cases[] = {
      {"the screen stays", false, false, true},
      {"the screen went", true, false, false},
      {"gone, then a screen that shows it came", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bridge.HiddenBanner();
    bridge.CheckBanner();
    ASSERT_TRUE(bridge.bannerCheckPending());
    // Hiding withdraws the request under way, so its good answer must not bring the banner back on
    // a screen that does not want it.
    if (c.hideWhileWaiting) bridge.HiddenBanner();
    // A check made after the hide counts as a new request, and its answer has to show the banner
    // again.
    if (c.checkAgain) bridge.CheckBanner();
    for (int i = 0; i < 300 && bridge.bannerCheckPending(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      bridge.update(0.005f);
    }
    // Makes sure the check is settled; otherwise a hidden banner could just mean that the answer
    // had not come yet.
    ASSERT_FALSE(bridge.bannerCheckPending());
    EXPECT_EQ(network.bannerVisible(), c.shown);
  }
}

}  // namespace
}  // namespace rf
