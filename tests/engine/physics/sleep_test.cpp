/*
 * Checks when a body falls asleep, that it then stays put and keeps its contacts, and what wakes
 * it again. Most tests share one course: build a scene, step until `isSleeping` holds, change one
 * thing, then step on and look at both the sleep state and the movement. Movement is checked
 * because a body could report itself awake and still hang where it was. The `Wakes` table holds
 * one change per row together with the predicate that tells whether the box moved accordingly.
 */
#include <functional>
#include <string>

#include "tests/engine/physics/physics_fixture.h"

namespace rf::testing {
namespace {

/// Long enough for a dropped box to settle and fall asleep.
constexpr int kSettleSteps = 120;

TEST_F(PhysicsTest, ABodyAtRestFallsAsleepWhereItLiesAndKeepsItsContact) {
  ground();
  auto& b = box("box", {0, 0.6f, 0});
  // Attached before the first step, so the landing after the drop of 0.1 is recorded.
  EventLog& events = log(b);
  ASSERT_TRUE(stepUntil([&] { return body(b).isSleeping(); }, kSettleSteps));
  const Vec3 at = b.transform().position();
  EXPECT_NEAR(at.y, 0.5f, 0.05f) << "it lies on the ground";
  EXPECT_EQ(events.count("collisionEnter"), 1);
  steps(60);
  EXPECT_TRUE(body(b).isSleeping());
  // Compared exactly, unlike the height above: a sleeping body must not drift by even a rounding
  // error.
  EXPECT_EQ(b.transform().position().y, at.y) << "asleep, it does not move at all";
  EXPECT_EQ(body(b).velocity().length(), 0.0f);
  EXPECT_EQ(events.count("collisionExit"), 0) << "sleeping is not leaving the ground";
  EXPECT_EQ(events.count("collisionEnter"), 1);

  // Queries find it where it lies.
  auto hit = physics.raycast({0, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &collider(b));
  // The upper face is at 0.5 + 0.5; the tolerance is a little wider than the one allowed for the
  // resting height.
  EXPECT_NEAR(hit->point.y, 1.0f, 0.06f);
}

struct AwakeCase {
  const char* name;
  float threshold;
  Vec3 velocity;  // set once, on a floor without friction or gravity
  bool sleeps;
};

class StaysAwake : public PhysicsTest, public ::testing::WithParamInterface<AwakeCase> {};

// The box floats with no ground built, so nothing but the velocity set here moves it and no
// contact can slow it down.
TEST_P(StaysAwake, WhileItMovesFasterThanItsThreshold) {
  const AwakeCase& c = GetParam();
  auto& o = floating(1);
  o.transform().setPosition({0, 5, 0});
  body(o).setSleepThreshold(c.threshold);
  body(o).setVelocity(c.velocity);
  steps(90);
  EXPECT_EQ(body(o).isSleeping(), c.sleeps);
  if (!c.sleeps) {
    // 90 steps come to 1.5 seconds. At 0.03 a second the box should be at x = 0.045, which the
    // tolerance of 0.01 tells apart from one that stopped at the start.
    EXPECT_NEAR(o.transform().position().x, c.velocity.x * 1.5f, 0.01f) << "still drifting";
  }
}

// The two drifting rows lie on either side of the default threshold. The two rows at rest differ
// in the threshold alone: with zero, even a motionless body stays awake.
INSTANTIATE_TEST_SUITE_P(
    Physics, StaysAwake,
    ::testing::Values(AwakeCase{"CreepingAtThreeCentimetres", physics::kDefaultSleepThreshold, {0.03f, 0, 0}, false},
                      AwakeCase{"DriftingAtFiveMillimetres", physics::kDefaultSleepThreshold, {0.005f, 0, 0}, true},
                      AwakeCase{"ThresholdZeroNeverSleeps", 0, {0, 0, 0}, false},
                      AwakeCase{"AtRest", physics::kDefaultSleepThreshold, {0, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

/// What wakes a box asleep on the ground, and where the box is to be found afterwards.
struct WakeCase {
  const char* name;
  // Runs between frames while the box is asleep. The fixture's helpers are reached through
  // `Wakes`, so most rows leave the first parameter unused.
  std::function<void(PhysicsTest&, GameObject& box, GameObject& ground, PhysicsWorld&)> poke;
  std::function<bool(GameObject& box)> movedOn;  // after a few steps
};

// The helpers are protected in the fixture; the using declarations make them public so that the
// lambdas in the table, which are outside the class, can call them.
class Wakes : public PhysicsTest, public ::testing::WithParamInterface<WakeCase> {
 public:
  using PhysicsTest::body;
  using PhysicsTest::collider;
};

TEST_P(Wakes, ASleepingBody) {
  const WakeCase& c = GetParam();
  auto& g = ground();
  auto& b = box("box", {0, 0.6f, 0});
  ASSERT_TRUE(stepUntil([&] { return body(b).isSleeping(); }, kSettleSteps));
  // No step may come between falling asleep and this call, or the row would not start from a
  // sleeping box.
  c.poke(*this, b, g, physics);
  steps(1);
  EXPECT_FALSE(body(b).isSleeping());
  // Ten steps in all, a sixth of a second; the limits in the predicates are chosen for that time.
  steps(9);
  EXPECT_TRUE(c.movedOn(b)) << "and moved as the poke says: now at " << b.transform().position().x << ", "
                            << b.transform().position().y << ", turned " << b.transform().rotation();
}

// These predicates measure against the resting pose: centre near y = 0.5, x = 0, no turn. The
// margins exceed the slack of settling, so a box that merely woke and stayed would fail.
bool risen(GameObject& b) { return b.transform().position().y > 0.7f; }
bool slid(GameObject& b) { return b.transform().position().x > 0.1f; }
bool turned(GameObject& b) { return std::abs(b.transform().rotation()) > 1.0f; }
// Lower than the ground lets the centre go, so it holds only once the support is gone.
bool fell(GameObject& b) { return b.transform().position().y < 0.45f; }

INSTANTIATE_TEST_SUITE_P(
    Physics, Wakes,
    ::testing::Values(WakeCase{"Force",
                               [](PhysicsTest&, GameObject& b, GameObject&, PhysicsWorld&) {
                                 Wakes::body(b).addForce({0, 400, 0});
                               },
                               risen},
                      WakeCase{"Impulse",
                               [](PhysicsTest&, GameObject& b, GameObject&, PhysicsWorld&) {
                                 // On a mass of 1 this gives a speed of 3, enough to slide past
                                 // 0.1 in ten steps despite friction.
                                 Wakes::body(b).addForce({3, 0, 0}, ForceMode::Impulse);
                               },
                               slid},
                      WakeCase{"ForceAtAPoint",
                               [](PhysicsTest&, GameObject& b, GameObject&, PhysicsWorld&) {
                                 // The point is 0.5 to the right of the centre, so the push turns
                                 // the box as well as lifting it; the predicate looks at the lift
                                 // alone.
                                 Wakes::body(b).addForceAtPosition({0, 6, 0}, {0.5f, 0.5f, 0}, ForceMode::Impulse);
                               },
                               risen},
                      WakeCase{"Torque",
                               [](PhysicsTest&, GameObject& b, GameObject&, PhysicsWorld&) {
                                 Wakes::body(b).addTorque(3, ForceMode::Impulse);
                               },
                               turned},
                      WakeCase{"Velocity",
                               [](PhysicsTest&, GameObject& b, GameObject&, PhysicsWorld&) {
                                 Wakes::body(b).setVelocity({0, 4, 0});
                               },
                               risen},
                      WakeCase{"AngularVelocity",
                               [](PhysicsTest&, GameObject& b, GameObject&, PhysicsWorld&) {
                                 Wakes::body(b).setAngularVelocity(6);
                               },
                               turned},
                      WakeCase{"TeleportInTheAir",
                               [](PhysicsTest&, GameObject& b, GameObject&, PhysicsWorld&) {
                                 // Ten steps of free fall at 9.81 cover about 0.15, so a box still
                                 // near y = 3 afterwards would be one hanging asleep in the air.
                                 Wakes::body(b).setPosition({0, 3, 0});
                               },
                               [](GameObject& b) { return b.transform().position().y < 2.99f; }},
                      WakeCase{"TransformMovedByHand",
                               [](PhysicsTest&, GameObject& b, GameObject&, PhysicsWorld&) {
                                 // Goes through the transform and not the body, so the world has
                                 // to notice the move by itself.
                                 b.transform().setPosition({0, 3, 0});
                                 (void)Wakes::body(b).position();  // the world takes the move over here
                               },
                               [](GameObject& b) { return b.transform().position().y < 2.99f; }},
                      WakeCase{"GroundRemoved",
                               [](PhysicsTest&, GameObject&, GameObject& g, PhysicsWorld& w) {
                                 // From here to the ignored collision the box itself is not moved
                                 // or pushed: losing what it rests on must be enough to wake it.
                                 g.getComponent<BoxCollider>()->setEnabled(false);
                                 w.raycast({0, 9, 0}, {0, -1, 0});  // the world applies the change here
                               },
                               fell},
                      WakeCase{"GroundSlidAway",
                               [](PhysicsTest&, GameObject&, GameObject& g, PhysicsWorld& w) {
                                 // The ground is 40 wide, so at x = 50 it spans 30 to 70 and no
                                 // longer lies under the box.
                                 g.transform().setPosition({50, -0.5f, 0});
                                 w.raycast({0, 9, 0}, {0, -1, 0});
                               },
                               fell},
                      WakeCase{"CollisionWithTheGroundIgnored",
                               [](PhysicsTest&, GameObject& b, GameObject& g, PhysicsWorld& w) {
                                 // The ground stays where it is; the box has to drop through it.
                                 w.ignoreCollision(Wakes::collider(b), Wakes::collider(g));
                               },
                               fell},
                      WakeCase{"GravityTurned",
                               [](PhysicsTest&, GameObject&, GameObject&, PhysicsWorld& w) {
                                 // Gravity now pulls along x, so nothing presses the box onto the
                                 // ground and it covers about 0.15 in ten steps, past the limit of
                                 // 0.1.
                                 w.setGravity({9.81f, 0, 0});
                               },
                               slid},
                      WakeCase{"MassChanged",
                               [](PhysicsTest&, GameObject& b, GameObject&, PhysicsWorld&) {
                                 Wakes::body(b).setMass(2);
                                 // Without gravity the upward speed of 3 is not eaten up: ten
                                 // steps lift the box by about 0.5, well past the 0.7 mark.
                                 Wakes::body(b).setUseGravity(false);
                                 Wakes::body(b).setVelocity({0, 3, 0});
                               },
                               risen}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AFallingBodyWakesTheStackItLandsOn) {
  ground();
  auto& lower = box("lower", {0, 0.5f, 0});
  auto& upper = box("upper", {0, 1.5f, 0});
  ASSERT_TRUE(stepUntil([&] { return body(lower).isSleeping() && body(upper).isSleeping(); }, kSettleSteps));
  // Attached once the stack sleeps, so the boxes' own landing is not in it and the first
  // "collisionEnter" marks the rock's arrival.
  EventLog& upperLog = log(upper);
  // Heavy, and off centre by 0.3, so the blow is felt through the upper box. It falls 3.7 before
  // it touches, some 52 steps at 9.81, within the 120 allowed.
  auto& rock = ball("rock", {0.3f, 6, 0}, 0.3f, 20);
  EXPECT_FALSE(body(rock).isSleeping());
  ASSERT_TRUE(stepUntil([&] { return upperLog.count("collisionEnter") > 0; }, 120)) << "the rock lands on the box";
  EXPECT_FALSE(body(upper).isSleeping());
  EXPECT_FALSE(body(lower).isSleeping()) << "an island wakes whole: the lower box carries the blow";
  // Everything settles and sleeps again.
  EXPECT_TRUE(stepUntil([&] { return body(lower).isSleeping() && body(upper).isSleeping(); }, 600));
}

TEST_F(PhysicsTest, ABodyOnAMovingKinematicPlatformWakesAndIsCarried) {
  auto& platform = box("platform", {0, -0.5f, 0}, {10, 1, 1});
  body(platform).setKinematic(true);
  auto& rider = box("rider", {0, 0.55f, 0});
  ASSERT_TRUE(stepUntil([&] { return body(rider).isSleeping() && body(platform).isSleeping(); }, kSettleSteps))
      << "a kinematic body left alone sleeps too";
  for (int i = 1; i <= 30; ++i) {
    // Moved before every step, so the platform has a new pose to reach each time. It ends 0.6
    // further along both axes.
    platform.transform().setPosition({0.02f * i, -0.5f + 0.02f * i, 0});
    steps(1);
  }
  EXPECT_FALSE(body(platform).isSleeping());
  EXPECT_FALSE(body(rider).isSleeping());
  // The rider rests at about 0.5 and so ends near 1.1; the tolerance of 0.1 takes in the gap to
  // its starting height of 0.55.
  EXPECT_NEAR(rider.transform().position().y, 0.55f + 0.6f, 0.1f) << "lifted with the platform";
}

TEST_F(PhysicsTest, JointChangesWakeTheBodiesTheyHold) {
  // A bar hanging from a hinge comes to rest, then each change moves it again.
  auto& bar = scene().createObject("bar");
  bar.transform().setPosition({0, -1, 0});
  auto& rb = bar.addComponent<RigidBody>();
  rb.setDrag(3);  // a pendulum that settles soon
  rb.setAngularDrag(3);
  bar.addComponent<BoxCollider>().setSize({0.2f, 2, 1});
  auto& hinge = bar.addComponent<HingeJoint>();
  // The bar is 2 tall with its centre at y = -1, so the anchor is its upper end, at the world's
  // origin.
  hinge.setAnchor({0, 1, 0});
  auto asleep = [&] { return body(bar).isSleeping(); };
  ASSERT_TRUE(stepUntil(asleep, 240));

  hinge.setMotor({90, 50, false});
  hinge.setUseMotor(true);
  // No step has run since the motor was set, so the change itself must wake the body. The same
  // holds where the joint is disabled below.
  EXPECT_FALSE(body(bar).isSleeping()) << "a motor switched on";
  steps(30);
  EXPECT_GT(std::abs(bar.transform().rotation()), 5.0f);
  hinge.setUseMotor(false);
  ASSERT_TRUE(stepUntil(asleep, 600));

  // Setting the same drive again is no change and leaves it asleep.
  hinge.setUseMotor(false);
  // The same values as before. A setter that woke the body on every call would keep it awake for
  // as long as a script repeated its settings each frame.
  hinge.setMotor({90, 50, false});
  EXPECT_TRUE(body(bar).isSleeping());

  hinge.setEnabled(false);  // the joint goes: the bar falls
  EXPECT_FALSE(body(bar).isSleeping());
  const float y = bar.transform().position().y;
  steps(20);
  // Undamped, 20 steps of falling would cover about 0.57; the drag of 3 slows the bar, hence the
  // lower limit of 0.3.
  EXPECT_LT(bar.transform().position().y, y - 0.3f);
}

TEST_F(PhysicsTest, ATriggerPlacedOverASleepingBodyStillSeesIt) {
  ground();
  auto& b = box("box", {0, 0.6f, 0});
  ASSERT_TRUE(stepUntil([&] { return body(b).isSleeping(); }, kSettleSteps));
  auto& zone = scene().createObject("zone");
  zone.transform().setPosition({0, 0.5f, 0});
  auto& volume = zone.addComponent<BoxCollider>();
  // Spans y = -1 to 2, so it covers the ground as well as the box; the single enter expected below
  // is the box's, and the static ground adds none.
  volume.setSize({3, 3, 1});
  volume.setIsTrigger(true);
  // Has to be attached before the next step, the one that reports the overlap.
  EventLog& zoneLog = log(zone);
  steps(1);
  EXPECT_EQ(zoneLog.count("triggerEnter"), 1);
  steps(30);
  // A sleeping body must not be taken for one that left the trigger.
  EXPECT_EQ(zoneLog.count("triggerExit"), 0);
}

}  // namespace
}  // namespace rf::testing
