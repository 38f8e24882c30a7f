/*
 * Checks what the ad bridge returns, runs and records when a scripted local provider answers it. A
 * request passes through the bridge to the provider, whose outcome decides the return value and
 * which of the two actions runs. The actions append to `ran`, while the bridge's events are
 * counted in `services`. Everything happens inside the call, so the results are checked right
 * after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/tarnel_bridge.h"

namespace rf {
namespace {

using Outcome = LocalAdProvider::Outcome;

struct AdBridgeTest : ::testing::Test {
  LocalAdProvider provider;
  TarnelBridge services;
  // Built from the two members above, so it has to stay declared after them.
  AdMediationBridge bridge{provider, &services};
  std::vector<std::string> ran;

  bool request() {
    return bridge.ShowRewarAdsIron([this] { ran.push_back("completed"); }, [this] { ran.push_back("failed"); });
  }
};

TEST_F(AdBridgeTest, ScriptedOutcomesRunTheMatchingActionThenFallBackToTheDefault) {
  struct Case {
    Outcome outcome;
    bool shown;
    std::vector<std::string> ran;
  };
  const std::vector<Case> cases = {
      {Outcome::Complete, true, {"completed"}},
      {Outcome::Fail, true, {"failed"}},
      {Outcome::NotReady, false, {}},
  };
  // All outcomes are queued before the first request, so the loop below also proves that they are
  // used in order. A failed video still counts as shown; only NotReady returns false and runs
  // neither action.
  for (const Case& c : cases) provider.script(c.outcome);
  for (const Case& c : cases) {
    ran.clear();
    EXPECT_EQ(request(), c.shown);
    EXPECT_EQ(ran, c.ran);
  }
  // The script is used up: the default (complete) answers from now on.
  ran.clear();
  EXPECT_TRUE(request());
  EXPECT_EQ(ran, std::vector<std::string>{"completed"});
  // Three scripted requests and one default make 4; the NotReady one was never shown, which leaves
  // 3.
  EXPECT_EQ(provider.rewardedRequests(), 4);
  EXPECT_EQ(provider.rewardedShown(), 3);
}

TEST_F(AdBridgeTest, ARefusedVideoRecordsTheFailureAndGrantsNothing) {
  provider.setDefaultOutcome(Outcome::NotReady);
  EXPECT_FALSE(bridge.isReadyRewardedVideo());
  EXPECT_FALSE(request());
  EXPECT_TRUE(ran.empty());
  // Asking for readiness records nothing: the one event comes from the request.
  EXPECT_EQ(services.eventCount("ads_reward_fail"), 1);
  EXPECT_EQ(services.eventCount("ads_reward_show"), 0);

  provider.setDefaultOutcome(Outcome::Complete);
  EXPECT_TRUE(request());
  EXPECT_EQ(services.eventCount("ads_reward_show"), 1);
}

TEST_F(AdBridgeTest, AnActionAskingForAnotherVideoGetsTheNextScriptedOutcome) {
  provider.script(Outcome::Complete);
  provider.script(Outcome::Fail);
  bool innerShown = false;
  // The inner request is made while the outer call is still running its action, so the first
  // outcome must be off the script by then. The inner call gets Fail, yet returns true because its
  // video was shown.
  bridge.ShowRewarAdsIron([&] { innerShown = bridge.ShowRewarAdsIron({}, [this] { ran.push_back("inner failed"); }); },
                          {});
  EXPECT_TRUE(innerShown);
  EXPECT_EQ(ran, std::vector<std::string>{"inner failed"});
}

TEST_F(AdBridgeTest, InterstitialsAreNotAvailableAndNeverRunTheCloseAction) {
  bool closed = false;
  EXPECT_FALSE(bridge.isReadyInter());
  EXPECT_FALSE(bridge.ShowInterAdsIron([&] { closed = true; }));
  EXPECT_FALSE(closed);
  EXPECT_EQ(services.eventCount("ads_inter_show_fail"), 1);
}

TEST(TarnelBridgeTest, RecordsEventsInOrderAndCountsStorePageOpens) {
  TarnelBridge services;
  services.LogEvent("view_mini_map");
  services.LogEvent("Reward_Lighting_Bonus");
  services.LogEvent("view_mini_map");
  EXPECT_EQ(services.loggedEvents(),
            (std::vector<std::string>{"view_mini_map", "Reward_Lighting_Bonus", "view_mini_map"}));
  EXPECT_EQ(services.eventCount("view_mini_map"), 2);
  services.RateGame();
  EXPECT_EQ(services.storePageOpens(), 1);
  services.ShowAudioAd();
  EXPECT_FALSE(services.isShowAudioAd);
}

}  // namespace
}  // namespace rf
