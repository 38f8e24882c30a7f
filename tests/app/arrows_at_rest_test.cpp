// Arrows stuck in a doll in a whole dismount on the shipped course with two arrow turrets:
// they ride along in the parts they hit without bodies of their own, and the doll falls
// asleep through most of the results countdown instead of being rocked by them to the end.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/headless_dismount.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_controller.h"
#include "game/props/arrow.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

/// Watches, step by step, whether the doll's hip sleeps (during the countdown), how many
/// arrows are stuck in the doll and whether any stuck arrow is still simulated.
struct RestWatch : Behaviour {
  int countdownSteps = 0, hipAsleepInCountdown = 0, mostArrowsInTheDoll = 0, stuckArrowBodySteps = 0;
  void fixedUpdate() override {
    Doll* doll = scene().findComponent<Doll>();
    DollPart* hip = doll ? doll->findPart("Hip") : nullptr;
    GameController* gc = scene().findComponent<GameController>();
    if (gc && gc->countdownRunning()) {
      ++countdownSteps;
      if (hip && hip->rigidbody && hip->rigidbody->isSleeping()) ++hipAsleepInCountdown;
    }
    int inDoll = 0;
    bool simulated = false;
    for (Arrow* a : scene().findComponents<Arrow>()) {
      if (a->flying) continue;
      const Transform* parent = a->transform().parent();
      if (parent && parent->gameObject().getComponent<DollPart>()) ++inDoll;
      const RigidBody* own = a->gameObject().getComponent<RigidBody>();
      if (own && own->isActiveAndEnabled() && !own->isKinematic()) simulated = true;
    }
    mostArrowsInTheDoll = std::max(mostArrowsInTheDoll, inDoll);
    if (simulated) ++stuckArrowBodySteps;
  }
};

TEST(ArrowsAtRest, TwoTurretsShootTheDollAndItSleepsThroughTheCountdown) {
  testing::TempDir dir;
  GameBootstrapOptions options;
  options.seed = 1;
  options.dataDir = dir.path();
  GameBootstrap game(options);
  DismountRequest r;
  r.level = 3;
  r.doll = 0;
  r.power = 1;
  r.seed = 1;
  r.props = {{0, 0}, {1, 0}};
  DismountError error;
  RestWatch* watch = nullptr;
  auto result = runHeadlessDismount(game, r, error, [&](GameBootstrap& g) {
    watch = &g.engine().scene().createObject("RestWatch").addComponent<RestWatch>();
  });
  ASSERT_TRUE(result) << error.message;
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(result->endedBy, "countdown");
  EXPECT_GT(watch->mostArrowsInTheDoll, 0) << "no arrow reached the doll: the course no longer shows the case";
  EXPECT_EQ(watch->stuckArrowBodySteps, 0) << "a stuck arrow stayed a body of its own";
  // The countdown runs once the doll has settled, and a settled doll sleeps within half a
  // second: as without arrows, it sleeps through the countdown but for its start at most.
  ASSERT_GT(watch->countdownSteps, 60);
  EXPECT_GE(watch->hipAsleepInCountdown + 30, watch->countdownSteps)
      << "asleep for " << watch->hipAsleepInCountdown << " of the countdown's " << watch->countdownSteps << " steps";
}

}  // namespace
}  // namespace rf
