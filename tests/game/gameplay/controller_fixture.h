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
#include "tests/game/gameplay/game_start.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {

class ControllerTest : public ::testing::Test {
 protected:
  explicit ControllerTest(int levelID = 0, uint64_t seed = 1) : game(gameOptions(dir, seed)) {
    enterLevel(game, levelID);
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
    return loop().runUntil([this] { return gc().panelResetShown() || gc().State() != GAMESTATE::SIMULATING; }, 100) &&
           gc().panelResetShown();
  }

  TempDir dir;
  GameBootstrap game;
};

}  // namespace rf::testing
