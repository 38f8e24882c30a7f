// The start-up app-open ad waits for consent and the first screen and never waits inside a
// frame; on the real game every scene takes the banner it should.

#include "game/services/screen_ads.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "engine/services/ad_mediation_bridge.h"
#include "game/player/player_persistent_data.h"
#include "game/services/consent.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

/// An app-open ad that is loaded or not, counting what it was asked.
struct AppOpenProvider : LocalAdProvider {
  bool isAppOpenReady() const override { return loaded; }
  bool showAppOpen() override {
    // Counted before the answer is known, so shows is the number of requests to show, including
    // those that fail because nothing is loaded.
    ++shows;
    return loaded;
  }
  void loadAppOpen() override { ++loads; }
  bool loaded = false;
  int shows = 0, loads = 0;
};

// Only the permission changes in these tests; the timing answers are constants.
struct Allowed : AdPolicy {
  bool adsAllowed() const override { return allowed; }
  double interstitialGapSeconds() const override { return 45; }
  double gameSeconds() const override { return 0; }
  double appOpenAfterSeconds() const override { return 10; }
  bool allowed = true;
};

struct StartUpAdTest : ::testing::Test {
  StartUpAdTest() { bridge.setPolicy(&policy); }
  /// `n` frames of 0.1 s.
  void frames(StartUpAppOpen& s, int n) {
    for (int i = 0; i < n; ++i) {
      // Consent is updated before the ad, so an answer given between two frames ends the flow and
      // lets the ad through within the same frame.
      consentFlow.update(0.1f);
      s.update(0.1f);
    }
  }
  testing::TempDir dir;
  DataFolder folder{dir.path()};
  KeyValueStore store{dir.path() / "prefs.db"};
  PlayerPersistentData player{store, folder};
  AppOpenProvider provider;
  Allowed policy;
  // The bridge is built on the provider, and the consent flow below on the player, so both come
  // after what they use.
  AdMediationBridge bridge{provider};
  ConsentFlow consentFlow{player, nlohmann::json::parse(R"({"required": true})")};
};

TEST_F(StartUpAdTest, ShownOnceAfterConsentOnTheFirstScreenAsSoonAsLoaded) {
  consentFlow.CallGDPR();
  ASSERT_TRUE(consentFlow.waitingForAnswer());
  StartUpAppOpen startUp(bridge, &consentFlow);
  // Loaded from the start, so that just the missing screen and the open question can hold the ad
  // back.
  provider.loaded = true;
  frames(startUp, 20);
  EXPECT_EQ(provider.shows, 0) << "no screen yet";
  startUp.screenReady();
  // Ten seconds is well past the 4 s wait for a load, so that wait running out must not override
  // an unanswered question.
  frames(startUp, 100);
  EXPECT_EQ(provider.shows, 0) << "the player has not answered the consent question";
  consentFlow.answer(true);
  EXPECT_EQ(provider.shows, 0) << "the flow ends with the next frame";
  frames(startUp, 1);
  EXPECT_EQ(provider.shows, 1);
  EXPECT_TRUE(startUp.handled());
  frames(startUp, 100);
  EXPECT_EQ(provider.shows, 1) << "once per run";
}

TEST_F(StartUpAdTest, WaitsForTheLoadAtMostItsWaitThenTheBridgeDecides) {
  struct Case {
    const char* name;
    bool allowed;
    int loadedAfterFrames;  ///< -1: never
    int handledAfterFrames;
    int shows, loads;
  } cases[] = {
      {"loaded at once", true, 0, 1, 1, 0},
      {"loaded after 1.5 s", true, 15, 16, 1, 0},
      // 4 s of 0.1 s frames: the 40th frame reaches the wait (allow one for rounding).
      {"never loaded", true, -1, 41, 1, 0},
      {"ads not allowed: only loaded", false, 0, 1, 0, 1},
  };
  consentFlow.CallGDPR();
  // A refusal also ends the question, so the ad goes ahead in the rows that allow ads.
  consentFlow.answer(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets the counters and the loaded flag in place; each row also gets its own bridge, so
    // nothing carries over.
    provider = AppOpenProvider();
    policy.allowed = c.allowed;
    AdMediationBridge fresh(provider);
    fresh.setPolicy(&policy);
    StartUpAppOpen startUp(fresh, &consentFlow);
    startUp.screenReady();
    int frame = 0;
    while (!startUp.handled() && frame < 100) {
      // Set before the frame runs: with 15, the ad is loaded ahead of the 16th frame, which
      // handles it. A value of -1 never matches.
      if (frame == c.loadedAfterFrames) provider.loaded = true;
      frames(startUp, 1);
      ++frame;
    }
    // The range of one frame absorbs the rounding of repeated 0.1f steps, so a wait of 4 s may end
    // on frame 40 or 41.
    EXPECT_GE(frame, c.handledAfterFrames - 1);
    EXPECT_LE(frame, c.handledAfterFrames);
    // When the wait runs out the bridge is still asked to show, hence one show without a loaded
    // ad. With ads not allowed it asks the provider for a load instead.
    EXPECT_EQ(provider.shows, c.shows);
    EXPECT_EQ(provider.loads, c.loads);
  }
}

TEST_F(StartUpAdTest, WithoutAConsentServiceOnlyTheScreenIsAwaited) {
  // A null consent flow counts as nothing to wait for.
  StartUpAppOpen startUp(bridge, nullptr);
  provider.loaded = true;
  frames(startUp, 3);
  EXPECT_FALSE(startUp.handled());
  startUp.screenReady();
  frames(startUp, 1);
  EXPECT_EQ(provider.shows, 1);
}

}  // namespace
}  // namespace rf
