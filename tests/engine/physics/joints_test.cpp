/*
 * Checks hinges and fixed joints by the motion they allow and the loads they carry. A joint is
 * added to a body, optionally connected to a second one, and then the world is stepped and its
 * angle, speed or force read back. Without a connected body the joint holds to the world. The
 * later tests follow a joint's life: breaking under load, and losing either of its bodies. They
 * hold it through Ref, which shows whether the joint still exists.
 */
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace rf::testing {
namespace {

/// A 2 x 0.2 bar pinned to the world at its left end, level, gravity off unless asked.
struct Bar {
  GameObject* object;
  HingeJoint* joint;
};

Bar pinnedBar(Scene& scene, bool gravity) {
  auto& o = scene.createObject("bar");
  o.transform().setPosition({1, 0, 0});
  auto& rb = o.addComponent<RigidBody>();
  rb.setUseGravity(gravity);
  rb.setAngularDrag(0);
  o.addComponent<BoxCollider>().setSize({2, 0.2f, 1});
  auto& j = o.addComponent<HingeJoint>();
  // The bar is centred at x = 1, so its left end, and with it the pin, lies at the world origin.
  // Tests rely on this when they check that the pin has not moved.
  j.setAnchor({-1, 0, 0});
  return {&o, &j};
}

struct SpringCase {
  const char* name;
  // The target is in degrees, positive counter-clockwise.
  float spring, damper, target;
};

class HingeSpring : public PhysicsTest, public ::testing::WithParamInterface<SpringCase> {};

TEST_P(HingeSpring, DrivesTheBodyToItsTargetAngle) {
  const SpringCase& c = GetParam();
  Bar bar = pinnedBar(scene(), false);
  // The soft spring's slow finish is what is measured: the bar must not sleep on the way.
  bar.object->getComponent<RigidBody>()->setSleepThreshold(0);
  bar.joint->setSpring({c.spring, c.damper, c.target});
  bar.joint->setUseSpring(true);
  // Four seconds, so that the soft spring has also finished its slow approach.
  steps(240);
  EXPECT_NEAR(bar.joint->angle(), c.target, 1.0f);
  EXPECT_NEAR(bar.object->transform().rotation(), c.target, 1.0f) << "the angle is the body's turn";
  EXPECT_NEAR(bar.joint->velocity(), 0, 5.0f);
  // The pinned end stays where it was.
  Vec3 pin = bar.object->transform().transformPoint({-1, 0, 0});
  EXPECT_NEAR(pin.x, 0, 0.01f);
  EXPECT_NEAR(pin.y, 0, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Physics, HingeSpring,
                         ::testing::Values(SpringCase{"SoftAndDamped", 20, 6, 45}, SpringCase{"Clockwise", 20, 6, -70},
                                           SpringCase{"StiffWithoutDamper", 1e5f, 0, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, HingeLimitsHoldTheAngle) {
  Bar bar = pinnedBar(scene(), true);  // hangs down to -90 without limits
  bar.joint->setLimits({-30, 10});
  bar.joint->setUseLimits(true);
  steps(180);
  EXPECT_NEAR(bar.joint->angle(), -30, 2.0f);
  bar.joint->setUseLimits(false);
  // Released at -30, the bar is 60 degrees above the bottom at -90. Without angular drag it climbs
  // almost as far on the other side, to about -150, so -140 leaves some room.
  float lowest = 0;
  for (int i = 0; i < 120; ++i) {
    // The lowest angle is kept at each step, since the bar swings back and its final angle says
    // little.
    steps(1);
    lowest = std::min(lowest, bar.joint->angle());
  }
  EXPECT_LT(lowest, -140.0f) << "free again, it swings through the bottom to the other side";
}

struct MotorCase {
  const char* name;
  float startSpin;  // deg/s
  bool freeSpin;
  float expected;  // deg/s after two seconds
};

class HingeMotor : public PhysicsTest, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(HingeMotor, ReachesItsTargetAndFreeSpinNeverBrakes) {
  const MotorCase& c = GetParam();
  auto& wheel = ball("wheel", {0, 0, 0}, 0.5f, 1);  // inertia 0.1
  body(wheel).setUseGravity(false);
  body(wheel).setAngularDrag(0);
  // The starting spin of 720 deg/s is about 12.6 rad/s, which the default maximum would cut to 7.
  body(wheel).setMaxAngularVelocity(50);
  auto& j = wheel.addComponent<HingeJoint>();
  // The values are the target speed in deg/s, the largest torque and the free spin switch.
  j.setMotor({180, 1, c.freeSpin});
  j.setUseMotor(true);
  body(wheel).setAngularVelocity(c.startSpin * kDeg2Rad);
  if (c.startSpin == 0) {
    steps(15);
    // 1 N m on 0.1 kg m^2: 10 rad/s^2, so a quarter second in it turns at 143 deg/s.
    EXPECT_NEAR(j.velocity(), 143.2f, 3.0f);
  }
  // Braking from 720 to 180 means losing 9.4 rad/s at 10 rad/s^2, just under a second, so two
  // seconds are enough. With free spin the motor does not brake and the wheel keeps its 720.
  steps(120);
  EXPECT_NEAR(j.velocity(), c.expected, 2.0f);
  EXPECT_NEAR(body(wheel).angularVelocity() * kRad2Deg, c.expected, 2.0f) << "counter-clockwise for a positive target";
}

INSTANTIATE_TEST_SUITE_P(Physics, HingeMotor,
                         ::testing::Values(MotorCase{"SpinsUp", 0, false, 180},
                                           MotorCase{"FreeSpinAlsoSpinsUp", 0, true, 180},
                                           MotorCase{"BrakesAFasterWheel", 720, false, 180},
                                           MotorCase{"FreeSpinLeavesAFasterWheelAlone", 720, true, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BreakCase {
  const char* name;
  float breakForce, breakTorque;
  bool breaks;
};

class JointBreaking : public PhysicsTest, public ::testing::WithParamInterface<BreakCase> {};

// A 1 kg beam held level at one end by a fixed joint carries 9.81 N and 9.81 N m.
TEST_P(JointBreaking, BreaksOnceOverItsLimitAndNeverUnder) {
  const BreakCase& c = GetParam();
  auto& beam = box("beam", {1, 0, 0}, {2, 0.2f, 1});
  auto& j = beam.addComponent<FixedJoint>();
  j.setAnchor({-1, 0, 0});
  j.setBreakForce(c.breakForce);
  j.setBreakTorque(c.breakTorque);
  // The joint may be destroyed during the steps, which would leave the plain reference dangling.
  // The Ref can be tested afterwards.
  Ref<FixedJoint> ref(j);
  EventLog& l = log(beam);
  steps(120);

  if (!c.breaks) {
    EXPECT_EQ(l.count("jointBreak"), 0);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->simulated());
    EXPECT_NEAR(ref->currentForce().y, 9.81f, 0.1f);
    EXPECT_NEAR(std::abs(ref->currentTorque()), 9.81f, 0.2f);
    EXPECT_NEAR(beam.transform().position().y, 0, 0.01f);
    return;
  }
  ASSERT_EQ(l.count("jointBreak"), 1);
  // In each breaking case one limit is infinite, so the finite one is the limit that was passed.
  // The event's force field carries the torque when the torque limit broke the joint.
  float limit = std::isinf(c.breakForce) ? c.breakTorque : c.breakForce;
  EXPECT_GT(l.first("jointBreak")->force, limit);
  EXPECT_NEAR(l.first("jointBreak")->force, 9.81f, 1.0f);
  EXPECT_FALSE(ref) << "the broken joint is destroyed with the frame";
  EXPECT_EQ(physics.jointCount(), 0u);
  EXPECT_LT(beam.transform().position().y, -5.0f) << "and the beam falls";
}

// The load is 9.81 both as force and as torque, so 8 is passed and 11 is not.
INSTANTIATE_TEST_SUITE_P(Physics, JointBreaking,
                         ::testing::Values(BreakCase{"ForceOverTheLimit", 8, kInfinity, true},
                                           BreakCase{"ForceUnderTheLimit", 11, kInfinity, false},
                                           BreakCase{"TorqueOverTheLimit", kInfinity, 8, true},
                                           BreakCase{"TorqueUnderTheLimit", kInfinity, 11, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, JointsMadeInCodeHoldAndGoWithTheirBodies) {
  auto& car = box("car", {0, 5, 0}, {3, 1, 1}, 10);
  body(car).setUseGravity(false);
  body(car).setVelocity({4, 0, 0});
  auto& rider = box("rider", {0, 8, 0}, {0.5f, 1, 1}, 1);
  steps(10);
  ASSERT_GT(rider.transform().position().y - car.transform().position().y, 0.5f) << "falling behind on its own";

  // Grab hold at run time, as a rider grips its vehicle.
  rider.transform().setPosition(car.transform().position() + Vec3{0, 1, 0});
  auto& grip = rider.addComponent<FixedJoint>();
  grip.setConnectedBody(&body(car));
  // The anchor is at the rider's lower face, where it meets the car.
  grip.setAnchor({0, -0.5f, 0});
  steps(60);
  // Measured in the car's own frame, because the pair moves on and may turn under the rider's
  // weight.
  Vec3 offset = car.transform().inverseTransformPoint(rider.transform().position());
  EXPECT_NEAR(offset.x, 0, 0.02f) << "held where it gripped, in the car's frame";
  EXPECT_NEAR(offset.y, 1, 0.02f);
  EXPECT_NEAR(deltaAngle(car.transform().rotation(), rider.transform().rotation()), 0, 1.0f);
  // The car's momentum of 10 * 4 is now shared by 11 units of mass, which leaves about 3.6.
  EXPECT_GT(body(rider).velocity().x, 2.0f) << "carried along";

  // Destroying the connected body takes the joint out of the world but not off the rider.
  Ref<FixedJoint> gripRef(grip);
  scene().destroy(car);
  steps(30);
  ASSERT_TRUE(gripRef);
  EXPECT_FALSE(gripRef->simulated());
  EXPECT_EQ(physics.jointCount(), 0u);
  EXPECT_LT(body(rider).velocity().y, -2.0f) << "let go: it falls";

  // Destroying the joint's own body empties every Ref to the joint.
  auto& post = box("post", {0, 0, 0});
  body(post).setKinematic(true);
  auto& arm = box("arm", {1, 0, 0});
  auto& hinge = arm.addComponent<HingeJoint>();
  hinge.setConnectedBody(&body(post));
  Ref<HingeJoint> hingeRef(hinge);
  // Gives the joint time to enter the world, so its removal is tested on a live constraint.
  steps(5);
  EXPECT_EQ(physics.jointCount(), 1u);
  scene().destroy(arm);
  steps(1);
  EXPECT_FALSE(hingeRef);
  EXPECT_EQ(physics.jointCount(), 0u);
  steps(30);  // the world runs on without the body and its constraint
  // The rider and the post are left; the car and the arm were destroyed.
  EXPECT_EQ(physics.bodyCount(), 2u);
}

}  // namespace
}  // namespace rf::testing
