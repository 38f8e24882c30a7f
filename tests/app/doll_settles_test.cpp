// Whole dismounts on shipped courses where the doll comes to lie on a step, a peg or a
// bouncer with a limb or its head still rocking, or the figure creeping a few centimetres
// a second: once it lies still it settles and falls asleep before the results.

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/physics/rigid_body.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "tests/app/watched_dismount.h"

namespace rf {
namespace {

/// Counts the steps in which every part of the doll sleeps.
struct SleepWatch : Behaviour {
  int asleepSteps = 0;
  void fixedUpdate() override {
    Doll* doll = scene().findComponent<Doll>();
    if (!doll) return;
    for (DollPart* p : doll->allParts())
      if (p->rigidbody && !p->rigidbody->isSleeping()) return;
    ++asleepSteps;
  }
};

TEST(DollSettles, OnShippedCoursesTheStillDollFallsAsleepBeforeTheResults) {
  struct Case {
    int level;
    const char* where;
  };
  const Case cases[] = {
      {6, "lying across steps, the head rocking"},
      {23, "lying on a peg, a hand trembling"},
      {29, "lying on a bouncer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    DismountRequest r;
    r.level = c.level;
    r.doll = 0;
    r.power = 1;
    r.seed = 1;
    int asleepSteps = 0;
    auto result = testing::watchedDismount<SleepWatch>(r, [&](SleepWatch& w) { asleepSteps = w.asleepSteps; });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->endedBy, "countdown");
    // Asleep for a second at least before the results.
    EXPECT_GT(asleepSteps, 60) << "level " << c.level << ": the doll never settled";
  }
}

}  // namespace
}  // namespace rf
