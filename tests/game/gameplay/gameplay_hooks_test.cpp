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
#include "tests/game/gameplay/controller_fixture.h"

namespace rf::testing {
namespace {

TEST(GameplayHooks, WithoutAGameEveryQuestionHasItsEmptyAnswer) {
  Engine engine;
  EXPECT_EQ(gameplayHooks(engine), nullptr) << "nothing registered yet";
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
  h->dollSettling(true, true);
  h->hideButton(GameButton::Eject);
  h->slowTime(1);
  h->shakeCamera(1, 1);
  h->showDust({});
}

class HooksOnTheGame : public ControllerTest {
 protected:
  GameplayHooks& hooks() { return *gameplayHooks(engine()); }
};

TEST_F(HooksOnTheGame, AnswerFromTheLiveControllerAndItsCatalogue) {
  ASSERT_NE(gameplayHooks(engine()), nullptr);
  EXPECT_TRUE(hooks().hasController());
  EXPECT_EQ(hooks().state(), gc().State());
  ASSERT_NE(doll(), nullptr);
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
  simulateWithoutDoll();
  hooks().addScore(50, SCORE_TYPE::AIR);
  EXPECT_EQ(gc().score.airScore, 50);
}

TEST_F(HooksOnTheGame, HidingAButtonHidesTheControllersObject) {
  struct Case {
    GameButton button;
    Ref<GameObject> GameController::*object;
  };
  for (Case c : {Case{GameButton::Eject, &GameController::ejectButton}, Case{GameButton::UseKit, &GameController::useKitButton},
                 Case{GameButton::TryDoll, &GameController::tryDollButton}}) {
    GameObject* o = (gc().*c.object).get();
    ASSERT_NE(o, nullptr);
    o->setActive(true);
    hooks().hideButton(c.button);
    EXPECT_FALSE(o->activeSelf()) << static_cast<int>(c.button);
  }
}

TEST_F(HooksOnTheGame, TheEndOfTheDismountReachesTheController) {
  simulateWithoutDoll();
  hooks().endGame();
  EXPECT_EQ(gc().State(), GAMESTATE::POSTGAME);
  EXPECT_EQ(gc().endGameCount(), 1);
}

}  // namespace
}  // namespace rf::testing
