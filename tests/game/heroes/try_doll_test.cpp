// The try-a-hero panel: free tries per day, then tries paid by a rewarded video, and a
// day's counter that never goes below zero.

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "engine/render/renderers.h"
#include "engine/services/ad_provider.h"
#include "engine/services/tarnel_bridge.h"
#include "game/heroes/try_doll.h"
#include "tests/game/heroes/hero_fixture.h"

namespace rf::testing {
namespace {

// Opens the try-a-hero panel in a running game and checks which variant it shows, what a press of
// the try button uses up, and what is left on screen afterwards. Panel hands the component three
// objects of its own, so a test reads the result of a refresh straight from them. The day's
// counter decides the variant, so tests set it before a refresh and press the button after it. One
// table test looks up heroes by id and needs no game.
struct Panel {
  HeroGame h{0};
  TryDoll* tryDoll = nullptr;
  GameObject* freeVariant = nullptr;
  GameObject* videoVariant = nullptr;
  HudLabel* name = nullptr;

  Panel() {
    GameObject* panel = h.scene().find(kTryDollObject);
    // The ASSERT macros return from the enclosing function and do not compile in a constructor,
    // hence EXPECT here.
    EXPECT_NE(panel, nullptr);
    tryDoll = panel->getComponent<TryDoll>();
    EXPECT_NE(tryDoll, nullptr);
    freeVariant = &h.scene().createObject("FreeTry", &panel->transform());
    videoVariant = &h.scene().createObject("VideoTry", &panel->transform());
    name = &h.scene().createObject("HeroName", &panel->transform()).addComponent<HudLabel>();
    tryDoll->freeTrial = freeVariant;
    tryDoll->watchFreeTrial = videoVariant;
    tryDoll->dollName = name;
    h.gc().OnTryDollButton();
    h.loop().frame();
  }
  int counter() { return h.game.player().ZOR_TodayFreeTrial(); }
};

TEST(TryDoll, TwoFreeTriesThenTheVideoVariant) {
  Panel p;
  ASSERT_EQ(p.counter(), 2);
  // With the counter at 2, rounds 0 and 1 show the free variant, and the try after each takes it
  // to 1 and then 0. Round 2 finds 0 and shows the video variant; no try follows, so no video is
  // asked for.
  for (int i = 0; i < 3; ++i) {
    p.tryDoll->ResetTryDoll();
    EXPECT_EQ(p.freeVariant->activeSelf(), i < 2) << i;
    EXPECT_EQ(p.videoVariant->activeSelf(), i >= 2) << i;
    // The id is checked by range, so the test holds whichever hero the refresh picks. The label
    // must then carry the catalogue name of that same id.
    EXPECT_GE(p.tryDoll->dollId, TryDoll::kFirstHero);
    EXPECT_LE(p.tryDoll->dollId, TryDoll::kLastHero);
    EXPECT_EQ(p.name->text, p.h.game.catalogue().findItem(SHOP_TYPE::DOLL, p.tryDoll->dollId)->itemName);
    if (i < 2) p.tryDoll->OnTryButton();
  }
}

TEST(HeroTable, EachHeroIsFoundByItsDollIdWithItsKeyAndPower) {
  struct Case {
    int id;
    const char* key;  // nullptr: no hero
    HeroPower power;
  };
  const Case cases[] = {
      {-1, nullptr, {}},
      {kStickDoll, nullptr, {}},
      {kSwingStick, "ZOR_spiderman", HeroPower::RopeSwing},
      {kHookStick, "ZOR_batman", HeroPower::GrapplingHook},
      {kRocketStick, "ZOR_ironman", HeroPower::BladeVolley},
      {kRageStick, "ZOR_hulk", HeroPower::DoubleScore},
      {kSpearStick, "ZOR_blackpanther", HeroPower::SpearVolley},
      {kShieldStick, "ZOR_captain", HeroPower::ShieldThrow},
      {7, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const HeroInfo* hero = findHero(c.id);
    // Both sides are compared as "is there a hero": -1, kStickDoll and 7 must find none, the other
    // six ids must find one.
    ASSERT_EQ(hero != nullptr, c.key != nullptr);
    // An id without a hero gives an empty key, so the table's nullptr becomes an empty string
    // before the comparison.
    EXPECT_EQ(TryDoll::heroDescriptionKey(c.id), c.key ? c.key : "");
    if (!hero) continue;
    EXPECT_EQ(hero->id, c.id);
    EXPECT_EQ(hero->descriptionKey, c.key);
    EXPECT_EQ(hero->power, c.power);
  }
}

struct TryCase {
  const char* name;
  int triesLeft;
  LocalAdProvider::Outcome video;
  bool heroSpawned;
  int counterAfter;
  bool videoAsked;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure instead
// of the struct's raw bytes.
void PrintTo(const TryCase& c, std::ostream* os) { *os << c.name; }

class TryButton : public ::testing::TestWithParam<TryCase> {};

TEST_P(TryButton, SpawnsTheHeroAndUsesATry) {
  const TryCase& c = GetParam();
  Panel p;
  p.h.game.player().setZOR_TodayFreeTrial(c.triesLeft);
  p.h.game.ads().setDefaultOutcome(c.video);
  p.tryDoll->ResetTryDoll();
  // Both values are read after the refresh, which sets dollId, and before the press, so the video
  // count can be compared as a difference.
  const int hero = p.tryDoll->dollId;
  const int videosBefore = p.h.game.ads().rewardedRequests();
  ASSERT_TRUE(p.h.gc().tryHeroOffered());

  p.tryDoll->OnTryButton();
  p.h.loop().frame();

  EXPECT_EQ(p.h.gc().currentDoll->id, c.heroSpawned ? hero : 0) << c.name;
  EXPECT_EQ(p.counter(), c.counterAfter) << c.name;
  EXPECT_EQ(p.h.game.ads().rewardedRequests() - videosBefore, c.videoAsked ? 1 : 0) << c.name;
  EXPECT_EQ(p.h.game.services().eventCount("watch_free_trial_hero"), c.videoAsked ? 1 : 0) << c.name;
  // The press uses up the offer even when the video fails, yet the panel stays open in exactly
  // those cases where no hero came.
  EXPECT_FALSE(p.h.gc().tryHeroOffered()) << c.name;
  EXPECT_EQ(p.h.gc().tryHeroPanelShown(), !c.heroSpawned) << c.name;
  EXPECT_EQ(p.tryDoll->gameObject().activeSelf(), !c.heroSpawned) << c.name;
  // A tried hero that is not owned is not remembered for the next dismount.
  EXPECT_EQ(p.h.game.player().LastDoll(), 0) << c.name;
}

// Tests are named by index because the case names contain spaces, which GoogleTest does not accept
// in a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TryButton,
    ::testing::Values(TryCase{"free try", 2, LocalAdProvider::Outcome::Complete, true, 1, false},
                      TryCase{"last free try", 1, LocalAdProvider::Outcome::Complete, true, 0, false},
                      TryCase{"video watched", 0, LocalAdProvider::Outcome::Complete, true, 0, true},
                      TryCase{"video broken off", 0, LocalAdProvider::Outcome::Fail, false, 0, true},
                      TryCase{"no video to show", 0, LocalAdProvider::Outcome::NotReady, false, 0, true}),
    [](const ::testing::TestParamInfo<TryCase>& i) { return std::to_string(i.index); });

TEST(TryDoll, EveryNewDismountRefreshesThePanel) {
  Panel p;
  p.tryDoll->ResetTryDoll();
  ASSERT_TRUE(p.freeVariant->activeSelf());
  p.h.game.player().setZOR_TodayFreeTrial(0);
  // ResetTryDoll is not called again: resetSimulate alone must bring the panel in line with the
  // counter set just before.
  p.h.gc().resetSimulate();
  EXPECT_FALSE(p.freeVariant->activeSelf());
  EXPECT_TRUE(p.videoVariant->activeSelf());
  EXPECT_EQ(p.tryDoll->todayLeft, 0);
}

TEST(TryDoll, CloseHidesThePanelOnly) {
  Panel p;
  // Closing is not a try: the counter stays at 2 and the hero can still be offered, unlike after
  // the try button.
  p.tryDoll->OnCloseButton();
  EXPECT_FALSE(p.h.gc().tryHeroPanelShown());
  EXPECT_FALSE(p.tryDoll->gameObject().activeSelf());
  EXPECT_EQ(p.counter(), 2);
  EXPECT_TRUE(p.h.gc().tryHeroOffered());
}

}  // namespace
}  // namespace rf::testing
