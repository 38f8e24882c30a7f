/*
 * Checks what stands between the player's stored record and the outside services: remote values
 * are validated before they are stored, consent is settled before ads and attribution start, and
 * events and impressions end up as JSON lines. The first tests drive RemoteConfig and ConsentFlow
 * directly on a PlayerRecord; most of the later ones boot a game through StartedGame and read its
 * files back. The consent flow reports its end from an update after its last step, so a test has
 * to update the flow or run frames before it looks at the outcome.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/tarnel_bridge.h"
#include "game/player/player_persistent_data.h"
#include "game/services/ad_impressions.h"
#include "game/services/consent.h"
#include "game/services/remote_config.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

// The members build on each other from top to bottom: the store lies in dir, and player takes both
// store and folder. Reordering them would hand player objects that are not constructed yet.
struct PlayerRecord : ::testing::Test {
  testing::TempDir dir;
  DataFolder folder{dir.path()};
  KeyValueStore store{dir.path() / "prefs.db"};
  PlayerPersistentData player{store, folder};
};

using RemoteConfigTest = PlayerRecord;

TEST_F(RemoteConfigTest, GoodValuesAreAppliedAndEachBadOneKeepsTheStoredValueWithOneLine) {
  RemoteConfig config(player);
  // Numbers may arrive as text or as numbers: "1", 60 and "250" are all accepted. The result
  // counts refused entries, and "extra", which has no rule of its own, is kept rather than
  // refused.
  EXPECT_EQ(config.apply(nlohmann::json::parse(R"({"game_rate_type": "1", "game_time_show_ad": 60,
      "crosspromotion_url_game": "https://promo.example/game", "image_url_game": "https://promo.example/i.png",
      "buy_map": "250", "extra": "kept"})")),
            0);
  EXPECT_EQ(player.get(keys::RateType), 1);
  // The single entry game_time_show_ad sets two stored keys.
  EXPECT_EQ(player.get(keys::LevelPlay_TimeShowAds), 60.0f);
  EXPECT_EQ(player.get(keys::TimeShowAds), 60.0f);
  EXPECT_EQ(player.get(keys::buy_map), 250);
  EXPECT_EQ(config.crossPromotionUrl(), "https://promo.example/game");
  EXPECT_EQ(config.GetConfig("extra"), "kept");

  testing::LogCapture log;
  // Each entry fails: 1.5 is not whole, "soon" is no number, neither address is https, and -4 is
  // negative. That makes five refusals with one error line each, while the values from the first
  // apply stay in place.
  EXPECT_EQ(config.apply(nlohmann::json::parse(R"j({"game_rate_type": "1.5", "game_time_show_ad": "soon",
      "crosspromotion_url_game": "http://promo.example/game", "image_url_game": "javascript:alert(1)",
      "buy_map": -4})j")),
            5);
  EXPECT_EQ(log.errors(), 5) << log.text();
  EXPECT_EQ(player.get(keys::RateType), 1);
  EXPECT_EQ(player.get(keys::LevelPlay_TimeShowAds), 60.0f);
  EXPECT_EQ(player.get(keys::buy_map), 250);
  EXPECT_EQ(config.crossPromotionUrl(), "https://promo.example/game");
  EXPECT_EQ(config.imageUrl(), "https://promo.example/i.png");
}

TEST_F(RemoteConfigTest, AValueThatIsNotUtf8IsRefusedAndAnsweredWithoutThrowing) {
  RemoteConfig config(player);
  // The entries are assembled in code because json::parse rejects text that is not UTF-8, whereas
  // assigning a string does not check it.
  nlohmann::json entries = nlohmann::json::object();
  entries["buy_map"] = "12\x87";
  entries["image_url_game"] = "http://promo.example/\xff.png";
  entries["extra"] = nlohmann::json::array({"\xc3"});
  testing::LogCapture log;
  // The bad bytes in "extra" are not counted, since that entry is merely kept for GetConfig; the
  // two refusals are buy_map and image_url_game.
  EXPECT_EQ(config.apply(entries), 2);
  EXPECT_EQ(log.errors(), 2) << log.text();
  EXPECT_EQ(player.get(keys::buy_map), 0);
  EXPECT_EQ(config.imageUrl(), "");
  // The lone \xc3 comes back as the replacement character U+FFFD, whose bytes are ef bf bd. A
  // plain dump() would throw on it instead.
  EXPECT_EQ(config.GetConfig("extra"), "[\"\xef\xbf\xbd\"]");
}

using ConsentTest = PlayerRecord;

TEST_F(ConsentTest, TheFlowEndsAFrameAfterItsLastStepHoweverItEnds) {
  struct Case {
    const char* name;
    const char* settings;
    int stored;  ///< the answer stored before (-1: none)
    int answer;  ///< the dialog's answer (-1: no dialog expected)
    bool given;
  };
  const Case cases[] = {
      {"not required", R"({})", -1, -1, true},
      {"required, accepted", R"({"required": true})", -1, 1, true},
      {"required, declined", R"({"required": true})", -1, 0, false},
      {"required, known", R"({"required": true})", 0, -1, false},
      {"check failed", R"({"required": true, "fail": true})", -1, -1, false},
  };
  for (const Case& c : cases) {
    // The cases share one player, so the stored answer is set anew each time; otherwise the answer
    // given in one case would count as already known in the next.
    player.set(keys::ConsentAnswer, c.stored);
    ConsentFlow flow(player, nlohmann::json::parse(c.settings));
    // A list rather than a flag, so that a second call of onFinished would show up.
    std::vector<bool> finished;
    flow.onFinished = [&](bool given) { finished.push_back(given); };
    flow.CallGDPR();
    EXPECT_EQ(flow.waitingForAnswer(), c.answer >= 0) << c.name;
    if (c.answer >= 0) {
      // Updates must not end the flow while the dialog is still waiting for its answer.
      flow.update(0.016f);
      EXPECT_TRUE(finished.empty()) << c.name << ": finished before the answer";
      flow.answer(c.answer == 1);
      EXPECT_EQ(player.get(keys::ConsentAnswer), c.answer) << c.name;
    }
    EXPECT_TRUE(finished.empty()) << c.name << ": must wait a frame";
    // The first update delivers the result and the second shows that it is not delivered again.
    flow.update(0.016f);
    flow.update(0.016f);
    EXPECT_EQ(finished, std::vector<bool>{c.given}) << c.name;
    EXPECT_TRUE(flow.ShowGDPRPopupDone()) << c.name;
  }
}

TEST_F(ConsentTest, ThePrivacyOptionsAskAgainOnlyWhereConsentIsRequired) {
  ConsentFlow open(player, nlohmann::json::object());
  // Without "required" there is nothing to ask, so the call leaves the flow as it was.
  open.showPrivacyOptions();
  EXPECT_FALSE(open.waitingForAnswer());
  EXPECT_FALSE(open.isHaveGDPR());

  player.set(keys::ConsentAnswer, 1);
  ConsentFlow eea(player, nlohmann::json::parse(R"({"required": true})"));
  EXPECT_TRUE(eea.isHaveGDPR());
  eea.CallGDPR();
  // With 1 already stored CallGDPR opens no dialog. An update of zero seconds is enough to finish,
  // because the flow waits for a frame and not for time to pass.
  eea.update(0);
  ASSERT_TRUE(eea.ShowGDPRPopupDone());
  eea.showPrivacyOptions();
  ASSERT_TRUE(eea.waitingForAnswer());
  // The new answer replaces the stored 1 with 0, and consentGiven() follows it at once.
  eea.answer(false);
  EXPECT_EQ(player.get(keys::ConsentAnswer), 0);
  EXPECT_FALSE(eea.consentGiven());
}

/// The game started with a settings file.
struct StartedGame {
  explicit StartedGame(const std::string& settings) {
    DataFolder(dir.path()).writeText("settings.json", settings);
    GameBootstrapOptions o;
    o.dataDir = dir.path();
    game = std::make_unique<GameBootstrap>(o);
  }
  /// The records of a JSON lines file, members in the order written.
  std::vector<nlohmann::ordered_json> lines(const char* file) {
    std::vector<nlohmann::ordered_json> out;
    std::istringstream in(DataFolder(dir.path()).readText(file));
    // Each line has to be a complete JSON value: parse throws on a blank or damaged line, which
    // fails the calling test.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
  }
  // Declared before game so that the folder outlives the game that writes into it.
  testing::TempDir dir;
  std::unique_ptr<GameBootstrap> game;
};

TEST(BridgeServicesTest, AFailedConsentCheckStillStartsTheAdsAndAttributionAFrameLater) {
  StartedGame s(R"({"providers": {"ads": "local"}, "ads": {"loadDelaySeconds": 0},
                    "consent": {"required": true, "fail": true}})");
  GameBootstrap& g = *s.game;
  EXPECT_FALSE(g.services().attributionStarted());
  // The load delay is 0, so the wait for consent is what keeps the video from being ready here.
  EXPECT_FALSE(g.adBridge().isReadyRewardedVideo()) << "ads load only once consent is known";
  g.loop().frame();
  g.loop().frame();
  EXPECT_TRUE(g.bridgeServices().consent->ShowGDPRPopupDone());
  EXPECT_TRUE(g.services().attributionStarted());
  EXPECT_TRUE(g.adBridge().isReadyRewardedVideo());
}

TEST(BridgeServicesTest, EventsAndAttributionAreAppendedAsJsonLinesWithoutKeys) {
  StartedGame s(R"({"keys": {"analyticsKey": "AK-SECRET-123"}, "consent": {"required": true}})");
  GameBootstrap& g = *s.game;
  g.services().reportAttribution("ad_revenue", {{"value", 0.5}});  // before consent: dropped
  g.services().LogEvent("view_mini_map");
  g.services().LogEvent("ad_impression", {{"value", 0.01}, {"ad_platform", "local"}, {"currency", "USD"}});
  ASSERT_TRUE(g.bridgeServices().consent->waitingForAnswer());
  g.bridgeServices().consent->answer(true);
  // Attribution starts on the frame after the answer, so the report below has to come after this
  // frame to be recorded.
  g.loop().frame();
  g.services().reportAttribution("ad_revenue", {{"value", 0.5}});

  const auto events = s.lines("analytics.jsonl");
  // Both events were logged before the answer, so analytics does not wait for consent as
  // attribution does.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "view_mini_map");
  EXPECT_EQ(events[1]["event"], "ad_impression");
  // A sorted object would put "ad_platform" first.
  EXPECT_EQ(events[1]["params"].begin().key(), "value") << "parameters keep their order";
  const auto attribution = s.lines("attribution.jsonl");
  // The start record and the report made after consent. A third line would mean that the early
  // report had been queued instead of dropped.
  ASSERT_EQ(attribution.size(), 2u);
  EXPECT_EQ(attribution[0]["kind"], "start");
  EXPECT_EQ(attribution[1]["kind"], "ad_revenue");
  EXPECT_EQ(attribution[1]["consent"], true);
  for (const char* file : {"analytics.jsonl", "attribution.jsonl"})
    EXPECT_EQ(DataFolder(s.dir.path()).readText(file).find("AK-SECRET"), std::string::npos) << file;
}

}  // namespace
}  // namespace rf

namespace rf {
namespace {

TEST(BridgeServicesTest, AnImpressionIsRecordedForAnalyticsAndAttribution) {
  StartedGame s(R"({"providers": {"ads": "local"}, "ads": {"loadDelaySeconds": 0, "revenue": 0.004},
                    "keys": {"adPlatform": "LP", "analyticsKey": "AK-SECRET-123"}})");
  GameBootstrap& g = *s.game;
  g.loop().frame();
  g.loop().frame();
  ASSERT_TRUE(g.adBridge().ShowRewarAdsIron({}, {}));
  // The impression is looked for one frame after the show call, as the last record of each file.
  g.loop().frame();
  const auto events = s.lines("analytics.jsonl");
  ASSERT_FALSE(events.empty());
  const nlohmann::ordered_json& e = events.back();
  ASSERT_EQ(e["event"], "ad_impression");
  std::vector<std::string> names;
  for (auto it = e["params"].begin(); it != e["params"].end(); ++it) names.push_back(it.key());
  // The comparison covers the order of the names as well as the names themselves.
  EXPECT_EQ(names,
            (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
  EXPECT_EQ(e["params"]["ad_platform"], "LP");
  EXPECT_EQ(e["params"]["value"], 0.004);
  const auto attribution = s.lines("attribution.jsonl");
  ASSERT_FALSE(attribution.empty());
  const nlohmann::ordered_json& a = attribution.back();
  EXPECT_EQ(a["kind"], "ad_revenue");
  EXPECT_EQ(a["data"]["adUnit"], "GameRewarded");
  EXPECT_EQ(a["data"]["adType"], 1);
  // Attribution gets the revenue times a thousand, 0.004 * 1000 = 4, while the analytics event
  // above keeps 0.004.
  EXPECT_DOUBLE_EQ(a["data"]["revenue"].get<double>(), 4.0);
  EXPECT_EQ(DataFolder(s.dir.path()).readText("attribution.jsonl").find("AK-SECRET"), std::string::npos);
}

// The text is searched for the format names in a fixed order, so "Banner Interstitial" counts as a
// banner. "Rewarded Video" with a space matches none of them and gives an empty string, not null.
TEST(BridgeServicesTest, TheAdUnitFollowsTheFormatTextInItsOrder) {
  EXPECT_STREQ(impressionAdUnit("Banner"), "GameBanner");
  EXPECT_STREQ(impressionAdUnit("Interstitial"), "GameInter");
  EXPECT_STREQ(impressionAdUnit("RewardedVideo"), "GameRewarded");
  EXPECT_STREQ(impressionAdUnit("Banner Interstitial"), "GameBanner");
  EXPECT_STREQ(impressionAdUnit("Rewarded Video"), "");
  // A rewarded impression has type 1 in the test above, yet this text, which also contains
  // RewardedVideo, gives 3: the interstitial match decides.
  EXPECT_EQ(impressionAdType("Interstitial RewardedVideo"), 3);
}

}  // namespace
}  // namespace rf
