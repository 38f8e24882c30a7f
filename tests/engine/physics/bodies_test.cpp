/*
 * Runs rigid bodies through fixed steps and compares the motion with values worked out by hand. A
 * test sets up bodies, gives them velocities or pushes, advances the world and reads the result
 * from the body or its transform. Impulses and velocity changes show at once, while forces and
 * accelerations need a step. The parameterised suites run one test over a table of cases. The last
 * test builds an engine of its own for each case, because it feeds non-finite numbers into the
 * world.
 */
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/template_library.h"

#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/log_capture.h"

namespace rf::testing {
namespace {

// Expected values below are worked out for steps of this length, so it has to match the step that
// steps() runs.
constexpr float kDt = 1.0f / 60.0f;

struct ForceCase {
  const char* name;
  ForceMode mode;
  float expectedSpeed;  // after one step, for a push of 6 on a body of mass 2
};

// Joins the physics fixture with the case table; each case gets a freshly built fixture, so no
// body is left over from the one before.
class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ScaleWithMassAndStepAsTheModeSays) {
  const ForceCase& c = GetParam();
  auto& o = floating(2);
  body(o).addForce({6, 0, 0}, c.mode);  // before the body's first step: must still count
  steps(1);
  EXPECT_NEAR(body(o).velocity().x, c.expectedSpeed, 1e-4f);
  // No new push is given here. Had the first one stayed on the body, the Force case would read 0.1
  // instead of 0.05.
  steps(1);
  EXPECT_NEAR(body(o).velocity().x, c.expectedSpeed, 1e-4f) << "a push lasts one step only";
}

// For a push of 6 on mass 2, Force gives 6 / 2 / 60 = 0.05 and Acceleration skips the mass, 6 / 60
// = 0.1. Impulse skips the time, 6 / 2 = 3, and VelocityChange skips both and gives 6.
INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 3 * kDt},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 6 * kDt},
                                           ForceCase{"Impulse", ForceMode::Impulse, 3},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ForceAtAPointSpinsTheBodyAboutItsCentreOfMass) {
  auto& o = floating(2);  // 1 x 1 box: inertia 2 * (1 + 1) / 12
  o.transform().setPosition({5, 0, 0});
  // The box is centred on x = 5, so the push meets its right face half a unit from the centre.
  // That lever arm is what turns it.
  body(o).addForceAtPosition({0, 3, 0}, {5.5f, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(body(o).inertia(), 1.0f / 3.0f, 1e-4f);
  // The lever arm does not weaken the straight motion: 3 / 2 = 1.5, as for a push through the
  // centre.
  EXPECT_NEAR(body(o).velocity().y, 1.5f, 1e-5f);
  EXPECT_NEAR(body(o).angularVelocity(), 0.5f * 3 * 3, 1e-4f);  // r x J / I, counter-clockwise
  steps(30);
  EXPECT_GT(o.transform().rotation(), 0.0f);
  // 4.5 rad/s for half a second is 2.25 rad, about 129 degrees. That is short of half a turn, so
  // the reading does not depend on where angles wrap.
  EXPECT_NEAR(o.transform().rotation(), 4.5f * 30 * kDt * kRad2Deg, 0.5f);

  // Clears the 4.5 rad/s left from the impulse, so that the torque alone shows in the next
  // reading.
  body(o).setAngularVelocity(0);
  body(o).addTorque(2, ForceMode::Acceleration);  // mass-free: 2 rad/s^2 for one step
  steps(1);
  EXPECT_NEAR(body(o).angularVelocity(), 2 * kDt, 1e-4f);

  // A heavier body at run time takes the same impulse with half the change.
  body(o).setMass(4);
  // Back to rest first, so the reading is the impulse alone: 3 / 4 = 0.75. The inertia follows the
  // new mass as well, 4 * (1 + 1) / 12.
  body(o).setVelocity({});
  body(o).addForce({0, 3, 0}, ForceMode::Impulse);
  EXPECT_NEAR(body(o).velocity().y, 0.75f, 1e-5f);
  EXPECT_NEAR(body(o).inertia(), 2.0f / 3.0f, 1e-4f);
}

struct TuningCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; what they need
  // comes in as the argument.
  void (*setup)(RigidBody&);
  Vec3 velocity;  // given before the steps
  float spin;
  int steps;
  Vec3 expectedVelocity;
  float expectedSpin;
};

class BodyTuning : public PhysicsTest, public ::testing::WithParamInterface<TuningCase> {};

TEST_P(BodyTuning, ShapesTheMotion) {
  const TuningCase& c = GetParam();
  auto& o = floating(1);
  // Setup goes before the velocities, so a raised spin limit or a changed constraint is already in
  // force when they are set.
  c.setup(body(o));
  body(o).setVelocity(c.velocity);
  body(o).setAngularVelocity(c.spin);
  steps(c.steps);
  EXPECT_NEAR(body(o).velocity().x, c.expectedVelocity.x, 1e-3f);
  EXPECT_NEAR(body(o).velocity().y, c.expectedVelocity.y, 1e-3f);
  EXPECT_NEAR(body(o).velocity().z, c.expectedVelocity.z, 1e-3f);
  EXPECT_NEAR(body(o).angularVelocity(), c.expectedSpin, 1e-3f);
}

// Drag divides the velocity by (1 + drag * dt) in each step: 10 / (1 + 2/60)^60 is about 1.398.
// The smooth law 10 * e^-2 gives 1.353, which the tolerance of 0.001 would reject. The spin
// follows the same rule, 6 / (1 + 1/60)^30, about 3.654. FrozenXStaysPut adds its flag to the
// existing constraints, while the FreezeRotation and None cases replace the whole set; None is
// what lets z move.
INSTANTIATE_TEST_SUITE_P(
    Physics, BodyTuning,
    ::testing::Values(
        TuningCase{"DragSlowsByTheUsualLaw",
                   [](RigidBody& b) { b.setDrag(2); },
                   {10, 0, 0},
                   0,
                   60,
                   {10.0f / std::pow(1 + 2 * kDt, 60.0f), 0, 0},
                   0},
        TuningCase{"AngularDragSlowsTheSpin",
                   [](RigidBody& b) { b.setAngularDrag(1); },
                   {},
                   6,
                   30,
                   {},
                   6.0f / std::pow(1 + kDt, 30.0f)},
        TuningCase{"SpinIsCappedAtTheDefaultMaximum", [](RigidBody&) {}, {}, 20, 1, {}, 7},
        TuningCase{"ARaisedMaximumLetsItSpin", [](RigidBody& b) { b.setMaxAngularVelocity(25); }, {}, 20, 1, {}, 20},
        TuningCase{"FrozenXStaysPut",
                   [](RigidBody& b) { b.setConstraints(b.constraints() | RigidBodyConstraints::FreezePositionX); },
                   {3, 4, 0},
                   0,
                   5,
                   {0, 4, 0},
                   0},
        TuningCase{"FrozenRotationDoesNotTurn",
                   [](RigidBody& b) { b.setConstraints(RigidBodyConstraints::FreezeRotation); },
                   {},
                   3,
                   5,
                   {},
                   0},
        TuningCase{"ZMovesOnlyWhenUnfrozen",
                   [](RigidBody& b) { b.setConstraints(RigidBodyConstraints::None); },
                   {0, 0, 2},
                   0,
                   5,
                   {0, 0, 2},
                   0},
        TuningCase{"ZIsFrozenByDefault", [](RigidBody&) {}, {0, 0, 2}, 0, 5, {0, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndSwitchAtRunTime) {
  auto& platform = box("platform", {0, 0, 0}, {4, 0.5f, 1});
  body(platform).setKinematic(true);
  // The platform's top is at 0.25 and the rider is one unit tall, so at 0.75 it starts just
  // touching instead of dropping.
  auto& rider = box("rider", {0, 0.75f, 0});
  steps(30);
  EXPECT_NEAR(platform.transform().position().y, 0, 1e-6f) << "gravity does not move a kinematic body";
  // The settled height is measured instead of assumed, so the small sink or gap of a resting
  // contact drops out of the later comparison.
  float restY = rider.transform().position().y;

  // Lifting the platform by its transform carries the rider up with it.
  for (int i = 1; i <= 30; ++i) {
    // One unit is spread over 30 steps, a steady 2 units per second. A single jump would not test
    // that the contact carries the rider.
    platform.transform().setPosition({0, i / 30.0f, 0});
    steps(1);
  }
  steps(90);  // it was thrown up a little when the lift stopped; let it land again
  EXPECT_NEAR(rider.transform().position().y, restY + 1, 0.02f);
  EXPECT_NEAR(body(platform).position().y, 1, 1e-5f);

  // Twenty steps of free fall reach about 3.3 units per second and cover roughly half a unit from
  // height 1, well past both bounds below.
  body(platform).setKinematic(false);
  steps(20);
  EXPECT_LT(body(platform).velocity().y, -1.0f) << "dynamic again: it falls";
  EXPECT_LT(platform.transform().position().y, 0.9f);

  body(platform).setKinematic(true);
  float heldAt = platform.transform().position().y;
  // Switching to kinematic drops the falling speed at once, with no step in between. The height is
  // then compared exactly, since nothing may move the body any more.
  EXPECT_EQ(body(platform).velocity().y, 0.0f);
  steps(10);
  EXPECT_EQ(platform.transform().position().y, heldAt);
}

TEST_F(PhysicsTest, TeleportingADynamicBodyKeepsItsVelocity) {
  auto& b = box("b", {0, 10, 0});
  // With gravity off, y stays at the teleported height and x changes by the given velocity alone.
  body(b).setUseGravity(false);
  body(b).setVelocity({2, 0, 0});
  steps(5);
  // Writing the transform moves the body without counting as motion. The next step adds 2 / 60 to
  // x, giving about -19.967, and the velocity is still 2 instead of one derived from the jump.
  b.transform().setPosition({-20, 3, 0});
  steps(1);
  EXPECT_NEAR(b.transform().position().x, -20 + 2 * kDt, 1e-4f);
  EXPECT_NEAR(b.transform().position().y, 3, 1e-5f);
  EXPECT_NEAR(body(b).velocity().x, 2, 1e-5f);
}

TEST_F(PhysicsTest, ExplosionPushesAwayAndFadesWithDistance) {
  struct Case {
    Vec3 at;
    float upwards;
    Vec3 expected;  // velocity change for a blast of 10 with radius 10
  };
  // The strength falls in a straight line to zero at the radius: 10 * (1 - 2/10) = 8 at distance
  // 2, and 5 at distance 5. In the last case the true distance 4 still sets the strength, 6, but
  // the direction is taken as if the blast came from one unit lower: (4,1) / sqrt(17) * 6, about
  // (5.82, 1.46).
  const Case cases[] = {
      {{2, 0, 0}, 0, {8, 0, 0}},
      {{0, -5, 0}, 0, {0, -5, 0}},
      {{12, 0, 0}, 0, {0, 0, 0}},                                 // outside the radius
      {{4, 0, 0}, 1, Vec3{4, 1, 0} * (6.0f / std::sqrt(17.0f))},  // lifted by the modifier
  };
  for (const Case& c : cases) {
    auto& b = ball("b", c.at);
    body(b).setUseGravity(false);
    body(b).addExplosionForce(10, {0, 0, 0}, 10, c.upwards, ForceMode::VelocityChange);
    // A velocity change applies immediately, so no step is needed before the reading.
    Vec3 v = body(b).velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << "at " << c.at.x << "," << c.at.y;
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << "at " << c.at.x << "," << c.at.y;
    scene().destroy(b);
    // Lets the destruction take effect, so the next case starts without the old ball.
    steps(1);
  }
  // With radius 0 the blast reaches any distance at full strength.
  auto& far = ball("far", {0, 100, 0}, 0.5f, 4);
  body(far).setUseGravity(false);
  // The full 8 arrives despite the distance of 100, and the mass of 4 turns it into 8 / 4 = 2.
  body(far).addExplosionForce(8, {0, 0, 0}, 0, 0, ForceMode::Impulse);
  EXPECT_NEAR(body(far).velocity().y, 2, 1e-5f);
}

}  // namespace
}  // namespace rf::testing

namespace rf::testing {
namespace {

struct ShapeCase {
  const char* name;
  // Gets an object that already has its position and its body. It adds the collider and may also
  // change the scale.
  void (*make)(GameObject&);
  float restingHeight;  // of the object origin above the ground
};

class Shapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Shapes, RestOnTheGroundAtTheirSize) {
  ground(0);
  auto& o = scene().createObject(GetParam().name);
  o.transform().setPosition({0, 3, 0});
  // Setting constraints replaces the old set, so the z lock has to be named again. The rotation
  // lock keeps shapes standing that would topple, such as the triangle on its tip.
  o.addComponent<RigidBody>().setConstraints(RigidBodyConstraints::FreezePositionZ |
                                             RigidBodyConstraints::FreezeRotation);
  GetParam().make(o);
  // The fall from height 3 takes under 0.8 seconds; 2.5 seconds leave time to settle.
  steps(150);
  EXPECT_NEAR(o.transform().position().y, GetParam().restingHeight, 0.02f);
  EXPECT_NEAR(o.getComponent<Collider>()->bounds().min().y, 0, 0.03f) << "its bounds touch the ground";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Shapes,
    ::testing::Values(ShapeCase{"Box",
                                [](GameObject& o) {
                                  // Only the height matters for the result: half of 0.6 is 0.3.
                                  o.addComponent<BoxCollider>().setSize({2, 0.6f, 1});
                                },
                                0.3f},
                      ShapeCase{"ScaledBox",
                                [](GameObject& o) {
                                  o.transform().setLocalScale({1, 3, 1});
                                  // The object's scale multiplies the collider's size: 0.4 * 3 =
                                  // 1.2 tall, so the origin rests at 0.6.
                                  o.addComponent<BoxCollider>().setSize({1, 0.4f, 1});
                                },
                                0.6f},
                      ShapeCase{"OffCentreBox",
                                [](GameObject& o) {
                                  auto& b = o.addComponent<BoxCollider>();
                                  // The unit box now spans 0.5 to 1.5 above the origin. With its
                                  // lower face on the ground, the origin ends half a unit below
                                  // it.
                                  b.setCenter({0, 1, 0});
                                },
                                -0.5f},
                      ShapeCase{"Sphere", [](GameObject& o) { o.addComponent<SphereCollider>().setRadius(0.3f); },
                                0.3f},
                      ShapeCase{"UprightCapsule",
                                [](GameObject& o) {
                                  auto& c = o.addComponent<CapsuleCollider>();
                                  c.setRadius(0.2f);
                                  // The height includes the round ends, so the origin rests at 1.5
                                  // / 2 = 0.75 and not at that plus the radius.
                                  c.setHeight(1.5f);
                                },
                                0.75f},
                      ShapeCase{"LyingCapsule",
                                [](GameObject& o) {
                                  auto& c = o.addComponent<CapsuleCollider>();
                                  c.setRadius(0.2f);
                                  c.setHeight(1.5f);
                                  // Direction 0 lays the capsule along x, so its radius, not its
                                  // height, decides how high it rests.
                                  c.setDirection(0);
                                },
                                0.2f},
                      ShapeCase{"ConvexOutline",
                                [](GameObject& o) {
                                  // A triangle drawn in the plane, point down: it stands on its tip.
                                  o.addComponent<ConvexCollider>().setPoints({{-1, 1, 0}, {1, 1, 0}, {0, -0.5f, 0}});
                                },
                                0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TemplatesSetTheTuningAndClonesGetTheirOwnBodies) {
  // Break force is the string "inf" because JSON has no number for infinity. The connected body is
  // given by name and has to be resolved inside each copy. Constraints 24 is the pair of flags
  // checked below; it leaves the turn about z free, so the arm can swing.
  auto loaded = engine.templates().load(nlohmann::json::parse(R"({
    "name": "Pendulum",
    "children": [
      {"name": "Post", "components": [
        {"type": "RigidBody", "isKinematic": true},
        {"type": "BoxCollider", "size": [0.2, 0.2, 1]}]},
      {"name": "Arm", "position": [1, 0, 0], "layer": 3, "components": [
        {"type": "RigidBody", "mass": 2, "drag": 0.5, "maxAngularVelocity": 20, "constraints": 24},
        {"type": "CapsuleCollider", "radius": 0.1, "height": 2, "direction": 0,
         "material": {"friction": 0.2, "bounciness": 0.5}},
        {"type": "HingeJoint", "connectedBody": "Post", "anchor": [-1, 0, 0], "breakForce": "inf",
         "useLimits": true, "limits": {"min": -45, "max": 45},
         "spring": {"spring": 5, "damper": 1, "targetPosition": 10}}]}
    ]})"),
                                        "pendulum.json");
  // Stops the test here on a failed load, because the root is dereferenced in the next lines.
  ASSERT_TRUE(loaded) << loaded.error;
  // Both copies come from the same loaded root, ten units apart so that their arms cannot touch.
  // Any body or joint shared between them would show in the checks below.
  GameObject& a = scene().instantiate(*loaded.root, {0, 0, 0}, 0);
  GameObject& b = scene().instantiate(*loaded.root, {10, 0, 0}, 0);
  steps(120);

  for (GameObject* p : {&a, &b}) {
    GameObject& post = p->transform().find("Post")->gameObject();
    GameObject& arm = p->transform().find("Arm")->gameObject();
    RigidBody& rb = body(arm);
    EXPECT_FLOAT_EQ(rb.mass(), 2);
    EXPECT_FLOAT_EQ(rb.drag(), 0.5f);
    EXPECT_FLOAT_EQ(rb.maxAngularVelocity(), 20);
    EXPECT_EQ(rb.constraints(), RigidBodyConstraints::FreezePositionZ | RigidBodyConstraints::FreezeRotationX);
    EXPECT_FLOAT_EQ(arm.getComponent<CapsuleCollider>()->material().bounciness, 0.5f);
    auto* hinge = arm.getComponent<HingeJoint>();
    // Compares addresses: a name looked up across the whole scene could give the second arm the
    // first copy's post.
    EXPECT_EQ(hinge->connectedBody().get(), &body(post)) << "each copy hangs from its own post";
    EXPECT_TRUE(std::isinf(hinge->breakForce()));
    EXPECT_TRUE(hinge->simulated());
    // It swings down until the lower limit holds it.
    EXPECT_NEAR(hinge->angle(), -45, 2.0f);
    // The post is kinematic, so the hanging arm cannot pull it down.
    EXPECT_NEAR(post.transform().position().y, 0, 1e-6f);
  }
  EXPECT_EQ(physics.jointCount(), 2u);
}

}  // namespace
}  // namespace rf::testing

namespace rf::testing {
namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Poisons one of three touching bodies through its velocity, spin or position. The world must take
// that body and its joint out, report it once, and leave the neighbours with finite state.
TEST_F(PhysicsTest, ABodyThatTurnsNonFiniteIsTakenOutOnceAndSpreadsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    // Takes NaN and infinity as arguments, since a lambda turned into a plain function pointer
    // cannot capture the locals above.
    void (*poison)(GameObject&, float, float);
  };
  const Case cases[] = {
      {"velocity",
       [](GameObject& o, float n, float) {
         o.getComponent<RigidBody>()->setVelocity({n, 0, 0});
       }},
      {"spin", [](GameObject& o, float, float i) { o.getComponent<RigidBody>()->setAngularVelocity(i); }},
      {"position",
       [](GameObject& o, float n, float) {
         o.transform().setPosition({0, n, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This engine hides the fixture's, so the test advances its own loop instead of calling
    // steps(). A fresh one per case keeps the damage of one poison out of the next.
    Engine engine;
    PhysicsWorld& world = engine.emplace<PhysicsWorld>(engine);
    HeadlessLoop loop{engine};
    Scene& scene = engine.scene();
    auto make = [&](const std::string& name, Vec3 at) -> GameObject& {
      auto& o = scene.createObject(name);
      o.transform().setPosition(at);
      o.addComponent<RigidBody>().setMass(1);
      o.addComponent<BoxCollider>();
      return o;
    };
    auto& g = scene.createObject("ground");
    g.transform().setPosition({0, -0.5f, 0});
    g.addComponent<BoxCollider>().setSize({40, 1, 1});
    auto& bad = make("bad", {0, 0.5f, 0});
    auto& held = make("held", {1, 0.5f, 0});      // joined to the bad one
    auto& beside = make("beside", {0, 1.5f, 0});  // resting on it
    held.addComponent<FixedJoint>().setConnectedBody(bad.getComponent<RigidBody>());
    // Half a second lets the stack settle and the joint enter the world, so the position saved
    // below is a settled one.
    for (int i = 0; i < 30; ++i) loop.advance(1.0f / 60);
    ASSERT_EQ(world.jointCount(), 1u);
    const Vec3 lastGood = bad.transform().position();

    // Capture starts after the setup, so the count covers only what the poison causes.
    LogCapture log;
    c.poison(bad, nan, inf);
    for (int i = 0; i < 120; ++i) loop.advance(1.0f / 60);
    // One error over 120 steps: the body is reported when it is taken out, not again in each step
    // that follows.
    EXPECT_EQ(log.errors(), 1) << log.text();
    EXPECT_EQ(log.count("body 'bad' became non-finite"), 1) << log.text();
    EXPECT_EQ(world.jointCount(), 0u) << "its joints go with it";
    for (GameObject* o : {&held, &beside}) {
      EXPECT_TRUE(finite(o->transform().position())) << o->name();
      EXPECT_TRUE(finite(o->getComponent<RigidBody>()->velocity())) << o->name();
      EXPECT_TRUE(std::isfinite(o->transform().rotation())) << o->name();
    }
    // This box stood on the bad one at 1.5. With its support gone it drops to about 0.5, and a
    // lower value would mean the ground no longer holds it.
    EXPECT_GT(beside.transform().position().y, 0.3f) << "still resting on the ground";
    // The position case wrote NaN into the transform itself, so there is no good pose to expect.
    // In the other cases the transform stays where it was before the poison.
    if (std::string(c.name) != "position") {
      EXPECT_EQ(bad.transform().position(), lastGood);
    }
  }
}

}  // namespace
}  // namespace rf::testing
