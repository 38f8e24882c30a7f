#pragma once
// The game as it starts (real content, real SQLite store in a temporary folder, real
// Bullet) on level 0 with a chosen doll, ready to launch.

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

  explicit HeroGame(int dollId, uint64_t seed = 5) : game(gameOptions(dir, seed)) {
    game.player().setLastDoll(dollId);
    game.player().setLastVehicle(-1);
    game.player().setLastKit(-1);
    enterLevel(game, 0);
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

  /// A static ground box centred at `centre`.
  GameObject& wall(Vec3 centre, Vec3 size) {
    GameObject& g = scene().createObject("TestWall");
    g.setLayer(layers::Ground);
    g.transform().setPosition(centre);
    g.addComponent<BoxCollider>().setSize({size.x, size.y, 2});
    g.addComponent<Ground>();
    return g;
  }

  /// Moves the camera's rope or hook target point onto `world` (it rides on the camera).
  void aimTarget(bool hook, Vec3 world) {
    IngameCamera* cam = gc().iCamera.get();
    ASSERT_NE(cam, nullptr);
    GameObject* p = (hook ? cam->hookTargetPoint : cam->ropeTargetPoint).get();
    ASSERT_NE(p, nullptr);
    p->transform().setPosition(world);
  }
};

}  // namespace rf::testing
