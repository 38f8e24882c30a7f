#pragma once
// The game put together as it starts (real content, real SQLite store in a temporary
// folder, real Bullet) with the gameplay scene built on one level and the controller
// started, ready for the launch.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/doll/doll.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {

class ControllerTest : public ::testing::Test {
 protected:
  explicit ControllerTest(int levelID = 0, uint64_t seed = 1) : game(options(dir, seed)) {
    Level* level = game.catalogue().findLevel(levelID);
    if (!level) {
      ADD_FAILURE() << "no level " << levelID << " in the content";
      return;
    }
    game.enterGameplay(*level);
    EXPECT_TRUE(loop().runUntil([this] { return gc().State() == GAMESTATE::PREGAME_READY; }, 1.0));
  }

  static GameBootstrapOptions options(const TempDir& d, uint64_t seed) {
    GameBootstrapOptions o;
    o.seed = seed;
    o.dataDir = d.path();
    return o;
  }

  GameController& gc() { return *game.controller(); }
  HeadlessLoop& loop() { return game.loop(); }
  Engine& engine() { return game.engine(); }
  PlayerPersistentData& player() { return game.player(); }
  Doll* doll() { return gc().currentDoll.get(); }
  static bool shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }

  /// The controller in SIMULATING with no doll to watch the dismount, so the end of a
  /// dismount is driven by the test alone.
  void simulateWithoutDoll() {
    if (Doll* d = doll()) engine().scene().destroy(d->gameObject());
    gc().currentDoll.reset();
    loop().frame();
    gc().setState(GAMESTATE::SIMULATING);
  }

  /// Launches at full power and runs until the lightning offer shows (false if it never does).
  bool launchUntilOffer(float power = 1) {
    gc().startSimulate(power);
    return loop().runUntil([this] { return gc().panelResetShown() || gc().State() != GAMESTATE::SIMULATING; },
                           100) &&
           gc().panelResetShown();
  }

  TempDir dir;
  GameBootstrap game;
};

}  // namespace rf::testing
