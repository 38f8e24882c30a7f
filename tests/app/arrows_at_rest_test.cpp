// Arrows stuck in a doll in a whole dismount on the shipped course with two arrow turrets:
// they ride along in the parts they hit without bodies of their own, and the doll falls
// asleep through most of the results countdown instead of being rocked by them to the end.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_controller.h"
#include "game/props/arrow.h"
#include "tests/app/watched_dismount.h"

namespace rf {
namespace {

/// Step by step: whether the doll's hip sleeps (during the countdown), how many arrows are
/// stuck in the doll and whether any stuck arrow is still simulated.
struct RestFigures {
  int countdownSteps = 0, hipAsleepInCountdown = 0, mostArrowsInTheDoll = 0, stuckArrowBodySteps = 0;
};

struct RestWatch : Behaviour {
  RestFigures f;
  void fixedUpdate() override {
    Doll* doll = scene().findComponent<Doll>();
    DollPart* hip = doll ? doll->findPart("Hip") : nullptr;
    GameController* gc = scene().findComponent<GameController>();
    if (gc && gc->countdownRunning()) {
      ++f.countdownSteps;
      if (hip && hip->rigidbody && hip->rigidbody->isSleeping()) ++f.hipAsleepInCountdown;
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
    f.mostArrowsInTheDoll = std::max(f.mostArrowsInTheDoll, inDoll);
    if (simulated) ++f.stuckArrowBodySteps;
  }
};

TEST(ArrowsAtRest, TwoTurretsShootTheDollAndItSleepsThroughTheCountdown) {
  DismountRequest r;
  r.level = 3;
  r.doll = 0;
  r.power = 1;
  r.seed = 1;
  r.props = {{0, 0}, {1, 0}};
  RestFigures watch;
  auto result = testing::watchedDismount<RestWatch>(r, [&](RestWatch& w) { watch = w.f; });
  ASSERT_TRUE(result);
  EXPECT_EQ(result->endedBy, "countdown");
  EXPECT_GT(watch.mostArrowsInTheDoll, 0) << "no arrow reached the doll: the course no longer shows the case";
  EXPECT_EQ(watch.stuckArrowBodySteps, 0) << "a stuck arrow stayed a body of its own";
  // The countdown runs once the doll has settled, and a settled doll sleeps within half a
  // second: as without arrows, it sleeps through the countdown but for its start at most.
  ASSERT_GT(watch.countdownSteps, 60);
  EXPECT_GE(watch.hipAsleepInCountdown + 30, watch.countdownSteps)
      << "asleep for " << watch.hipAsleepInCountdown << " of the countdown's " << watch.countdownSteps << " steps";
}

}  // namespace
}  // namespace rf
