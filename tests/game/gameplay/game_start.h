#pragma once
// Starting the real game in a test: the options of a game whose data lives in a temporary
// folder, and the gameplay scene on one level up to the moment before the launch.

#include <gtest/gtest.h>

#include <cstdint>

#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {

inline GameBootstrapOptions gameOptions(const TempDir& dir, uint64_t seed) {
  GameBootstrapOptions o;
  o.seed = seed;
  o.dataDir = dir.path();
  return o;
}

/// Builds the gameplay scene on `levelID` and runs until the controller is ready for the
/// launch; a test failure if the content has no such level or it never gets ready.
inline void enterLevel(GameBootstrap& game, int levelID) {
  Level* level = game.catalogue().findLevel(levelID);
  if (!level) {
    ADD_FAILURE() << "no level " << levelID << " in the content";
    return;
  }
  game.enterGameplay(*level);
  EXPECT_TRUE(game.loop().runUntil([&] { return game.controller()->State() == GAMESTATE::PREGAME_READY; }, 1.0));
}

}  // namespace rf::testing
