// Audio ads: the local placement's countdown, pause and end, and the services facade that
// plays one only when ads are allowed and one is there.

#include "engine/services/local_audio_ad.h"

#include <gtest/gtest.h>

#include "engine/services/tarnel_bridge.h"
#include "tests/support/log_capture.h"

namespace rf {
namespace {

// The clock is driven by hand: 4 of the 10 seconds leave 6, the 100 given while paused count for
// nothing, 5.9 more leave about 0.1, and 0.2 runs past the end. The counter then has to stay at 1
// through a further update and a close, since a caller that reacts to the end must not do so twice
// for one showing.
TEST(LocalAudioAdTest, RunsItsLengthStopsWhilePausedAndReportsItsEndOnce) {
  LocalAudioAd ad({true, 10});
  int closed = 0;
  ad.onClosed = [&] { ++closed; };
  ASSERT_TRUE(ad.available());
  ad.show();
  EXPECT_TRUE(ad.playing());
  EXPECT_FALSE(ad.available()) << "one at a time";
  ad.update(4);
  ad.applicationPause(true);
  ad.update(100);
  EXPECT_TRUE(ad.playing()) << "the background stops the clock";
  EXPECT_DOUBLE_EQ(ad.remaining(), 6);
  ad.applicationPause(false);
  ad.update(5.9f);
  EXPECT_TRUE(ad.playing());
  ad.update(0.2f);
  EXPECT_FALSE(ad.playing());
  EXPECT_EQ(closed, 1);
  ad.update(1);
  ad.close();
  EXPECT_EQ(closed, 1) << "nothing playing: nothing ends";
  EXPECT_TRUE(ad.available()) << "the next one is there";

  ad.show();
  ad.close();
  EXPECT_EQ(closed, 2) << "removed early ends it too";
}

// A wrong type or an out-of-range length is logged as an error and leaves that field at its
// default, so a bad fill together with a zero length gives two errors. A document that is not an
// object at all, such as a bare string, gives the defaults with no error.
TEST(LocalAudioAdTest, SettingsChooseFillAndLengthAndBadValuesKeepTheDefaults) {
  struct Case {
    const char* json;
    bool fill;
    double seconds;
    int errors;
  } cases[] = {
      {R"({})", true, 15, 0},
      {R"({"fill": false, "seconds": 3})", false, 3, 0},
      {R"({"fill": "no", "seconds": 0})", true, 15, 2},
      {R"({"seconds": 601})", true, 15, 1},
      {R"("loud")", true, 15, 0},
  };
  for (const Case& c : cases) {
    testing::LogCapture log;
    const auto config = LocalAudioAd::Config::fromJson(nlohmann::json::parse(c.json));
    EXPECT_EQ(config.fill, c.fill) << c.json;
    EXPECT_EQ(config.seconds, c.seconds) << c.json;
    EXPECT_EQ(log.errors(), c.errors) << c.json << "\n" << log.text();
  }
  // Without fill, show() is a no-op, so a caller that skips the available() check starts nothing.
  LocalAudioAd none({false, 15});
  none.show();
  EXPECT_FALSE(none.playing());
}

TEST(AudioAdBridgeTest, PlaysOnlyWhenAllowedAndAvailableAndClearsItsFlagAtTheEnd) {
  struct Case {
    const char* name;
    bool placement, fill, allowed;
    bool plays;
  } cases[] = {
      {"allowed, available", true, true, true, true},
      {"ads not allowed", true, true, false, false},
      {"no fill", true, false, true, false},
      {"no placement on this build", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalAudioAd ad({c.fill, 5});
    TarnelBridge services;
    // With no placement set, ShowAudioAd has no ad to ask and has to leave the flag down.
    if (c.placement) services.setAudioAds(&ad);
    services.setAdsAllowed([&] { return c.allowed; });
    services.ShowAudioAd();
    EXPECT_EQ(services.isShowAudioAd, c.plays);
    EXPECT_EQ(ad.playing(), c.plays);
    services.PauseAudioAd(true);
    // Ten seconds would finish the 5-second ad if the pause did not reach it. The same step after
    // resuming ends it, and the flag drops without a call to CloseAudioAd, so the facade learns of
    // the end from the ad.
    ad.update(10);
    EXPECT_EQ(services.isShowAudioAd, c.plays) << "paused by the game";
    services.PauseAudioAd(false);
    ad.update(10);
    EXPECT_FALSE(services.isShowAudioAd) << "ended";
  }

  LocalAudioAd ad({true, 5});
  TarnelBridge services;
  services.setAudioAds(&ad);
  services.ShowAudioAd();
  services.CloseAudioAd();
  EXPECT_FALSE(ad.playing());
  EXPECT_FALSE(services.isShowAudioAd);
}

}  // namespace
}  // namespace rf
