/*
 * Plays the stairs scenario from a given seed and checks that equal seeds end in equal hashes and
 * that the ragdoll ends up where a real tumble would put it. Each run builds an engine of its own,
 * so no state carries over between the runs that are compared. A separate test looks at the
 * freshly built scene after a single frame.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "scenarios/stairs.h"

namespace rf {
namespace {

struct Outcome {
  std::string hash;
  int broken;
  Vec3 hip;
};

Outcome runStairs(uint64_t seed, int steps) {
  Engine engine;
  StairsScenario s = StairsScenario::build(engine, seed);
  s.run(engine, steps);
  // Everything is copied out by value, because the engine and the scenario end with this function.
  return {s.finalHash(), s.jointsBroken(), s.bodies().at(0)->position()};
}

TEST(StairsScenario, RunsBitForBitTheSameAndAHardFallBreaksSomeJoints) {
  Outcome first = runStairs(1, StairsScenario::kSteps);
  Outcome second = runStairs(1, StairsScenario::kSteps);
  EXPECT_EQ(first.hash, second.hash);
  EXPECT_EQ(first.broken, second.broken);
  // Guards against anything that changes the simulation unnoticed (an unordered walk,
  // a changed default); update it only for a deliberate change of the physics.
  EXPECT_EQ(first.hash, "836fa23233c9260c");

  EXPECT_GE(first.broken, 1);
  EXPECT_LT(first.broken, 10);
  EXPECT_GT(first.hip.x, 14.0f) << "tumbled past the last step";
  EXPECT_NEAR(first.hip.y, -10.8f, 0.5f) << "and lies on the floor below";

  EXPECT_NE(runStairs(2, 600).hash, runStairs(1, 600).hash) << "the seed varies the push";
}

TEST(StairsScenario, BuildsElevenBodiesAndTenHinges) {
  Engine engine;
  StairsScenario s = StairsScenario::build(engine, 1);
  // One step has run before the joints are read, so their angles are compared with a tolerance of
  // 1 and not exactly.
  engine.frame(StairsScenario::kStepSeconds);
  auto* physics = engine.get<PhysicsWorld>();
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(s.bodies().size(), 11u);
  EXPECT_EQ(physics->bodyCount(), 11u);
  EXPECT_EQ(physics->jointCount(), 10u);
  for (auto& j : s.joints()) EXPECT_NEAR(j->angle(), 0, 1.0f) << j->gameObject().name() << " starts at rest";
}

}  // namespace
}  // namespace rf
