// Arrows stuck in a doll in a whole dismount on the shipped course with two arrow turrets:
// once the doll lies still they fold into the parts they hit, and the doll falls asleep
// before the results instead of being rocked by them to the end.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/headless_dismount.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/props/arrow.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

/// Watches, step by step, whether the doll's hip sleeps and how many arrows are stuck in it.
struct RestWatch : Behaviour {
  int hipAsleepSteps = 0, mostArrowsInTheDoll = 0;
  void fixedUpdate() override {
    Doll* doll = scene().findComponent<Doll>();
    DollPart* hip = doll ? doll->findPart("Hip") : nullptr;
    if (hip && hip->rigidbody && hip->rigidbody->isSleeping()) ++hipAsleepSteps;
    int stuck = 0;
    for (Arrow* a : scene().findComponents<Arrow>())
      if (a->joint() && a->joint()->connectedBody() &&
          a->joint()->connectedBody()->gameObject().getComponent<DollPart>())
        ++stuck;
    mostArrowsInTheDoll = std::max(mostArrowsInTheDoll, stuck);
  }
};

TEST(ArrowsAtRest, TwoTurretsShootTheDollAndItStillFallsAsleepBeforeTheResults) {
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
  // A still doll sleeps after a fifth of a second; half a second of sleep before the end.
  EXPECT_GT(watch->hipAsleepSteps, 30) << "the doll never slept with arrows in it";
}

}  // namespace
}  // namespace rf
