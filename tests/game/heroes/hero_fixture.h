#pragma once
// The game as it starts (real content, real SQLite store in a temporary folder, real
// Bullet) on a shipped level with a chosen doll, ready to launch.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/base/ground.h"
#include "game/base/layers.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/ingame_camera.h"
#include "game/gameplay/level.h"
#include "game/player/player_persistent_data.h"
#include "game/startup/game_bootstrap.h"
#include "tests/game/gameplay/game_start.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {

struct HeroGame {
  TempDir dir;
  GameBootstrap game;

  explicit HeroGame(int dollId, int levelID = 0, uint64_t seed = 5) : game(gameOptions(dir, seed)) {
    game.player().setLastDoll(dollId);
    game.player().setLastVehicle(-1);
    game.player().setLastKit(-1);
    enterLevel(game, levelID);
  }

  GameController& gc() { return *game.controller(); }
  HeadlessLoop& loop() { return game.loop(); }
  Engine& engine() { return game.engine(); }
  Scene& scene() { return game.engine().scene(); }
  Doll& doll() { return *gc().currentDoll; }
  DollPart& part(const char* name) { return *doll().findPart(name); }
  double now() { return engine().time().time(); }

  /// Launches without a push: the doll stands on its start pad as a free ragdoll.
  void launchStanding() {
    gc().startSimulate(0);
    loop().frame();
  }

  /// Launches with `power` and lets the flight run `seconds` of game time.
  void launchAndFly(float power, double seconds) {
    gc().startSimulate(power);
    loop().advance(seconds);
  }

  /// `point` lies on a solid collider of the level being played.
  bool onLevelGround(Vec3 point) {
    Level* level = gc().currentLevel.get();
    PhysicsWorld* world = engine().get<PhysicsWorld>();
    if (!level || !world) return false;
    for (Collider* c : world->overlapSphere(point, 0.05f, layers::kGroundMask)) {
      if (c->isTrigger()) continue;
      for (Transform* t = &c->transform(); t; t = t->parent())
        if (t == &level->transform()) return true;
    }
    return false;
  }
};

}  // namespace rf::testing
