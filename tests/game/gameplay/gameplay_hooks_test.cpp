// The hooks the libraries below gameplay call: on the real game they reach the live
// controller, and with no game they answer empty and change nothing.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/base/game_setup.h"
#include "game/base/gameplay_hooks.h"
#include "game/doll/doll.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/gameplay_components.h"
#include "game/gameplay/ingame_camera.h"
#include "tests/game/gameplay/controller_fixture.h"

namespace rf::testing {
namespace {

TEST(GameplayHooks, WithoutAGameEveryQuestionHasItsEmptyAnswer) {
  Engine engine;
  EXPECT_EQ(gameplayHooks(engine), nullptr) << "nothing registered yet";
  // Setting up and registering is what puts the hooks on the engine; the object exists from then
  // on, even though no controller does.
  GameSetup setup(engine);
  registerGameplay(setup);
  GameplayHooks* h = gameplayHooks(engine);
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(h->hasController());
  EXPECT_EQ(h->state(), GAMESTATE::JUST_LOADED);
  EXPECT_EQ(h->currentDoll(), nullptr);
  EXPECT_EQ(h->camera(), nullptr);
  EXPECT_EQ(h->cameraTargetPoint(true), nullptr);
  EXPECT_EQ(h->explosionSource(), nullptr);
  EXPECT_EQ(h->gameTimeChanged(), nullptr);
  EXPECT_FALSE(h->hasEffects());
  EXPECT_EQ(h->findItem(SHOP_TYPE::DOLL, 0), nullptr);
  EXPECT_EQ(h->text("anything"), "");
  // Commands without a game are ignored, not crashes.
  h->addScore(100, SCORE_TYPE::DAMAGE);
  h->endGame();
  h->dollAtRest(true);
  h->dollMoving();
  h->kitUsedUp();
  h->tryHeroUsed();
  h->closeTryHeroPanel();
  h->slowTime(1);
  h->shakeCamera(1, 1);
  h->showDust({});
}

class HooksOnTheGame : public ControllerTest {
 protected:
  // Dereferences without a check, so it needs a game whose gameplay is registered; the first test
  // below asserts that.
  GameplayHooks& hooks() { return *gameplayHooks(engine()); }
};

TEST_F(HooksOnTheGame, AnswerFromTheLiveControllerAndItsCatalogue) {
  ASSERT_NE(gameplayHooks(engine()), nullptr);
  EXPECT_TRUE(hooks().hasController());
  EXPECT_EQ(hooks().state(), gc().State());
  ASSERT_NE(doll(), nullptr);
  // The hook answers with the doll's game object, not with the doll component that the fixture
  // returns.
  EXPECT_EQ(hooks().currentDoll(), &doll()->gameObject());
  EXPECT_NE(hooks().camera(), nullptr);
  EXPECT_NE(hooks().gameTimeChanged(), nullptr);
  EXPECT_TRUE(hooks().hasEffects());
  EXPECT_EQ(hooks().findItem(SHOP_TYPE::DOLL, 0), game.catalogue().findItem(SHOP_TYPE::DOLL, 0));
}

TEST_F(HooksOnTheGame, ScoreCountsOnlyWhileSimulating) {
  const int64_t before = gc().score.totalScore;
  hooks().addScore(50, SCORE_TYPE::AIR);
  EXPECT_EQ(gc().score.totalScore, before) << "the dismount has not started";
  // From here on points count. The air score of exactly 50 afterwards shows that the earlier 50
  // were dropped and not kept for later.
  simulateWithoutDoll();
  hooks().addScore(50, SCORE_TYPE::AIR);
  EXPECT_EQ(gc().score.airScore, 50);
}

// The jolt grows with the damage up to a cap: 24 points give none, 50 give 0.3, and 1000 stop at
// 0.6. Points of type AIR give none, even at 500.
TEST_F(HooksOnTheGame, HardHitsOnTheDollJoltTheCamera) {
  struct Case {
    const char* what;
    int64_t amount;
    SCORE_TYPE type;
    float strength;  // 0: no jolt
  };
  const Case cases[] = {
      {"a light knock", 24, SCORE_TYPE::DAMAGE, 0},
      {"a hard hit", 50, SCORE_TYPE::DAMAGE, 0.3f},
      {"a huge hit jolts no more than its cap", 1000, SCORE_TYPE::DAMAGE, 0.6f},
      {"points of another kind", 500, SCORE_TYPE::AIR, 0},
  };
  IngameCamera* cam = gc().iCamera.get();
  ASSERT_NE(cam, nullptr);
  // Far above the 50 that jolts the camera below, so the zero strength comes from the game's state
  // and not from a weak hit.
  hooks().addScore(500, SCORE_TYPE::DAMAGE);
  EXPECT_EQ(cam->shakeStrength(), 0) << "no jolt before the launch";
  simulateWithoutDoll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hooks().addScore(c.amount, c.type);
    EXPECT_NEAR(cam->shakeStrength(), c.strength, 1e-4f);
    // The cases share one camera. Letting the jolt die out first keeps its strength from leaking
    // into the next reading.
    loop().advance(0.3);
    EXPECT_EQ(cam->shakeStrength(), 0) << "a jolt is short";
  }
}

TEST_F(HooksOnTheGame, TheTrialAndTheSettlingDollReachTheControllersOffers) {
  ASSERT_TRUE(gc().tryHeroOffered());
  hooks().tryHeroUsed();
  EXPECT_FALSE(gc().tryHeroOffered());

  simulateWithoutDoll();
  // Coming to rest starts the wait for the offer, and moving again cancels it. The second half
  // reports rest without moving and sees the panel within the same 4 seconds, which proves that
  // the first wait was long enough to mean something.
  hooks().dollAtRest(false);
  hooks().dollMoving();
  EXPECT_FALSE(loop().runUntil([this] { return gc().panelResetShown(); }, 4))
      << "a doll that moves again before the offer's delay is not offered the bonus";
  hooks().dollAtRest(false);
  EXPECT_TRUE(loop().runUntil([this] { return gc().panelResetShown(); }, 4))
      << "a doll at rest is offered the lightning bonus";
}

TEST_F(HooksOnTheGame, TheEndOfTheDismountReachesTheController) {
  simulateWithoutDoll();
  hooks().endGame();
  // The state changes within the call itself, with no frame run in between, and the end is counted
  // once.
  EXPECT_EQ(gc().State(), GAMESTATE::POSTGAME);
  EXPECT_EQ(gc().endGameCount(), 1);
}

}  // namespace
}  // namespace rf::testing
