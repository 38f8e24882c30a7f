// The per-step work while the dismount is simulated: air awards, flip counting and the
// posture state machine with the spring targets it sets.

#include "tests/game/doll/doll_fixture.h"

namespace rf::testing {
namespace {

/// A doll with its parts still kinematic, so nothing moves unless a test says so; the
/// hip's ground contact is set by hand.
struct StillDoll : ::testing::Test {
  DollWorld w;
  GameController& gc = w.addController();
  Doll& doll = w.spawnDoll({0, 20, 0});
  DollPart& hip = *doll.hip;

  void SetUp() override {
    w.loop.frame();
    hip.touchGround = true;
    doll.isGrounded = true;
    gc.setState(GAMESTATE::SIMULATING);
  }
  /// Runs physics steps (one per frame) for `seconds` of game time.
  void run(double seconds) { w.loop.advance(seconds); }
};

TEST_F(StillDoll, AirAwardsGrowWithinOneStretchAndStartOverAfterALanding) {
  run(0.2);
  EXPECT_EQ(gc.score.airScore, 0) << "on the ground";

  // Steps are 1/60 s and each frame runs one; note the step and amount of every award.
  struct Award {
    int step;
    int64_t amount;
  };
  auto fly = [&](int steps) {
    std::vector<Award> awards;
    for (int i = 1; i <= steps; ++i) {
      const int64_t before = gc.score.airScore;
      w.loop.frame();
      if (gc.score.airScore != before) awards.push_back({i, gc.score.airScore - before});
    }
    return awards;
  };

  // In the air the doll moves: every part drifts along, weightless, at 3 m/s. (A doll that
  // lies still is never in the air, whatever it touches.)
  auto drift = [&](float speed) {
    for (DollPart* part : doll.gameObject().getComponentsInChildren<DollPart>())
      if (RigidBody* body = part->rigidbody.get()) {
        body->setKinematic(false);
        body->setUseGravity(false);
        body->setVelocity({speed, 0, 0});
      }
  };
  drift(3);
  hip.touchGround = false;
  std::vector<Award> first = fly(100);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].amount, 100);
  EXPECT_EQ(first[1].amount, 200);
  EXPECT_EQ(first[2].amount, 300);
  for (size_t i = 0; i < first.size(); ++i) {
    const int sinceLast = first[i].step - (i ? first[i - 1].step : 1);
    EXPECT_TRUE(sinceLast == 30 || sinceLast == 31) << "half a second between awards, got " << sinceLast;
  }
  EXPECT_EQ(doll.airCount, 3);
  const float airborne = doll.TotalAirTime;
  EXPECT_NEAR(airborne, 100.0 / 60.0, 1e-3);

  hip.touchGround = true;  // landed
  EXPECT_TRUE(fly(60).empty());
  EXPECT_FLOAT_EQ(doll.TotalAirTime, airborne) << "no air time on the ground";

  hip.touchGround = false;
  std::vector<Award> second = fly(40);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].amount, 100) << "a new stretch starts again at 100";
  EXPECT_EQ(doll.airCount, 1);
  EXPECT_EQ(gc.score.totalScore, 700);

  // Stopped dead, touching nothing that is ground: still for the first moments, then not
  // in the air any more.
  drift(0);
  const std::vector<Award> stopped = fly(120);
  EXPECT_LE(stopped.size(), 2u);
  const int64_t score = gc.score.totalScore;
  EXPECT_TRUE(fly(120).empty()) << "a doll lying still earns no air award";
  EXPECT_EQ(gc.score.totalScore, score);
}

TEST_F(StillDoll, NothingRunsOutsideTheSimulation) {
  hip.touchGround = false;
  gc.setState(GAMESTATE::PAUSE);
  w.loop.advance(2);
  gc.setState(GAMESTATE::POSTGAME);
  w.loop.advance(2);
  EXPECT_EQ(doll.airCount, 0);
  EXPECT_FLOAT_EQ(doll.TotalAirTime, 0);
}

TEST_F(StillDoll, GroundedThroughLinkedPartsButNotAroundALoop) {
  hip.touchGround = false;
  DollPart& foot = *doll.getPart("LeftFoot");
  std::vector<Ref<GroundDetector>> visited;
  EXPECT_FALSE(hip.CheckForGrounded(visited));
  EXPECT_EQ(visited.size(), doll.parts.size()) << "every part is reached from the hip";
  foot.touchGround = true;
  visited.clear();
  EXPECT_TRUE(hip.CheckForGrounded(visited)) << "a foot on the ground grounds the doll";
  foot.touchGround = false;

  // Two bodies that touch each other last: the visited list ends the search.
  GameObject& a = w.scene().createObject("A");
  GameObject& b = w.scene().createObject("B");
  auto& ga = a.addComponent<GroundDetector>();
  auto& gb = b.addComponent<GroundDetector>();
  ga.colliding = Ref<GroundDetector>(gb);
  gb.colliding = Ref<GroundDetector>(ga);
  hip.colliding = Ref<GroundDetector>(ga);
  visited.clear();
  EXPECT_FALSE(hip.CheckForGrounded(visited));
  gb.touchGround = true;
  visited.clear();
  EXPECT_TRUE(hip.CheckForGrounded(visited)) << "touching a body that touches the ground";
}

/// A launched doll floating without gravity far from anything: the hip's spin is set by
/// hand before every step.
struct FloatingDoll : ::testing::Test {
  DollWorld w;
  GameController& gc = w.addController();
  Doll* doll = nullptr;

  void SetUp() override {
    w.physics.setGravity({0, 0, 0});
    doll = &w.spawnDoll({0, 50, 0});
    w.loop.frame();
    gc.setState(GAMESTATE::SIMULATING);
    doll->StartSimulate(0, nullptr);
  }
  void spin(float radPerSecond, int steps) {
    for (int i = 0; i < steps; ++i) {
      doll->hip->rigidbody->setAngularVelocity(radPerSecond);
      w.loop.frame();
    }
  }
};

TEST_F(FloatingDoll, AFlipNeedsMoreThanAFullTurnOfAccumulatedSpin) {
  struct Case {
    const char* name;
    float spin;
    int steps;
    int flips;
    int64_t flipScore;
  };
  // The spin (rad/s) is added once per step as it is, so 6 x 60 steps is exactly 360.
  const Case cases[] = {
      {"exactly 360 is no flip", 6, 60, 0, 0},      {"just past 360", 6, 61, 1, 200},
      {"backwards counts too", -6, 61, 1, 200},     {"second flip is worth 400", 7, 104, 2, 600},
      {"third flip is worth 600", 7, 156, 3, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doll->rotation = 0;
    doll->TotalFlipCount = 0;
    gc.score.reset();
    spin(c.spin, c.steps);
    EXPECT_EQ(doll->TotalFlipCount, c.flips);
    EXPECT_EQ(gc.score.flipScore, c.flipScore);
  }
}

TEST_F(FloatingDoll, PostureFollowsHeightSpeedAndInjuries) {
  struct Case {
    const char* name;
    Vec3 hipVelocity;
    bool grounded;
    DOLL_SIMULATE_STATE expected;
  };
  const Case cases[] = {
      {"rising", {0, 5, 0}, false, DOLL_SIMULATE_STATE::FLY_UP},
      {"rising slowly counts as falling", {0, 3, 0}, false, DOLL_SIMULATE_STATE::FLY_DOWN},
      {"falling", {2, -8, 0}, false, DOLL_SIMULATE_STATE::FLY_DOWN},
      {"fast on the ground", {8, 0, 0}, true, DOLL_SIMULATE_STATE::GROUND_DEFEND},
      {"at the relax speed on the ground", {6, 0, 0}, true, DOLL_SIMULATE_STATE::RELAX},
      {"fast again", {0, -9, 0}, true, DOLL_SIMULATE_STATE::GROUND_DEFEND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (DollPart* p : doll->allParts()) p->rigidbody->setVelocity(c.hipVelocity);
    doll->isGrounded = c.grounded;
    doll->CheckState();
    EXPECT_EQ(doll->simulateState(), c.expected);
  }
  // The springs of the ground defence pull towards its column of targets.
  HingeJoint& leg = *doll->getPart("RightLeg")->partHingeJoint;
  HingeJoint& knee = *doll->getPart("LeftKnee")->partHingeJoint;
  EXPECT_TRUE(leg.useSpring());
  EXPECT_FLOAT_EQ(leg.spring().targetPosition, 120);
  EXPECT_FLOAT_EQ(knee.spring().targetPosition, -90);
  EXPECT_FLOAT_EQ(leg.spring().spring, doll->springForce);

  doll->getPart("Head")->Damage(doll->partBreakForce + 1, {});
  for (DollPart* p : doll->allParts()) p->rigidbody->setVelocity({0, 9, 0});
  doll->isGrounded = false;
  doll->CheckState();
  EXPECT_EQ(doll->simulateState(), DOLL_SIMULATE_STATE::RELAX) << "a broken head relaxes for good";
  EXPECT_FLOAT_EQ(leg.spring().targetPosition, 0);
  EXPECT_FLOAT_EQ(leg.spring().spring, doll->springForce * 0.75f);
}

TEST_F(FloatingDoll, FallingFlailsTheLimbsBackAndForth) {
  for (DollPart* p : doll->allParts()) p->rigidbody->setVelocity({0, -10, 0});
  doll->isGrounded = false;
  doll->CheckState();
  ASSERT_EQ(doll->simulateState(), DOLL_SIMULATE_STATE::FLY_DOWN);
  ASSERT_TRUE(doll->flyingDown);
  HingeJoint& leg = *doll->getPart("LeftLeg")->partHingeJoint;
  // The update right after switching sets the first half of the cycle.
  doll->update();
  EXPECT_FLOAT_EQ(leg.spring().targetPosition, 75);
  doll->flyDownPhase = doll->flyDownPhaseTime * 0.6f;
  doll->update();
  EXPECT_FLOAT_EQ(leg.spring().targetPosition, 15);
}

}  // namespace
}  // namespace rf::testing
