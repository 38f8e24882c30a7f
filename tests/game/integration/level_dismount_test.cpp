/*
 * Runs whole dismounts without a window, at full power on levels 0 to 4, and checks what they
 * leave behind: the controller in its post-game state, category scores that add up to the total,
 * and the best score and coins written to the player's record. A second test sends requests with
 * one unknown id and expects an error text and no controller. Each test starts its game on a
 * temporary data folder of its own, so no record from another run can affect the scores or the
 * balance.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/headless_dismount.h"
#include "engine/core/engine.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/player/player_persistent_data.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

class LevelDismount : public ::testing::TestWithParam<int> {};

TEST_P(LevelDismount, AFullPowerDismountEndsInTheResultsWithACategorisedPositiveScore) {
  testing::TempDir dir;
  GameBootstrapOptions options;
  // The bootstrap and the request below share this fixed seed, so both sources of chance start the
  // same way each time.
  options.seed = 20261223;
  options.dataDir = dir.path();
  GameBootstrap game(options);

  DismountRequest request;
  request.level = GetParam();
  request.doll = 0;
  request.power = 1;
  request.seed = options.seed;
  DismountError error;
  auto result = runHeadlessDismount(game, request, error);
  // The result is dereferenced from here on, so a failed run has to stop the test at this point.
  ASSERT_TRUE(result) << error.message;

  GameController* gc = game.controller();
  ASSERT_NE(gc, nullptr);
  EXPECT_EQ(gc->State(), GAMESTATE::POSTGAME);
  EXPECT_EQ(gc->endGameCount(), 1);
  EXPECT_TRUE(result->endedBy == "countdown" || result->endedBy == "cap") << result->endedBy;
  EXPECT_GT(result->gameSeconds, 1);
  // The cap fires in the first step past 90 s; a countdown ends before it.
  EXPECT_LE(result->gameSeconds, 90 + 1.0 / 60 + 1e-6);

  EXPECT_GT(result->totalScore, 0);
  // The six categories have to add up exactly: a point given to the total alone, or counted in two
  // categories, breaks the sum.
  EXPECT_EQ(result->damageScore + result->airScore + result->flipScore + result->boneBreakScore + result->vehicleScore +
                result->dismemberScore,
            result->totalScore);
  EXPECT_EQ(result->totalScore, gc->score.totalScore);
  // A fresh record has no best for levels other than 0 (which starts at 0).
  EXPECT_TRUE(result->isBest);
  EXPECT_EQ(result->coins, Score::coinsForScore(result->totalScore, true, game.engine().random()));
  // The results' books are kept: the best stored, the coins paid into the balance.
  EXPECT_EQ(game.player().getBestScore(request.level), result->totalScore);
  // The record is new, so the balance holds this run's coins and nothing else.
  EXPECT_EQ(game.player().Coin(), result->coins);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelDismount, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(LevelDismountRequest, UnknownIdsAreRefusedBeforeAnythingRuns) {
  testing::TempDir dir;
  GameBootstrapOptions options;
  options.dataDir = dir.path();
  GameBootstrap game(options);
  struct Case {
    int level, doll;
    const char* says;
  };
  // One id is wrong in each case, so the message shows which check refused it; level -1 covers the
  // range below zero.
  for (const Case& c :
       {Case{99, 0, "unknown level id 99"}, Case{0, 42, "unknown doll id 42"}, Case{-1, 0, "unknown level id -1"}}) {
    DismountRequest request;
    request.level = c.level;
    request.doll = c.doll;
    DismountError error;
    EXPECT_FALSE(runHeadlessDismount(game, request, error));
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    // The three cases share one game, so this also shows that the refusals before left no
    // controller behind.
    EXPECT_EQ(game.controller(), nullptr);
  }
}

}  // namespace
}  // namespace rf
