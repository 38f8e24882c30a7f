/*
 * Follows contacts from the physics step to the callbacks on both objects, and checks what each
 * side is told. Objects get event logs, the world is stepped until something happens, and the logs
 * are compared with the geometry. Collisions are covered with their velocities, normals and
 * colliders, triggers with enter, stay and exit, and so are the ways to stop a pair from meeting.
 * Logs have to be attached before the steps whose events they should hold.
 */
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace rf::testing {
namespace {

/// Remembers the body's velocity at the start of each physics step, before the solver.
struct VelocityProbe : Behaviour {
  Vec3 beforeStep;
  void fixedUpdate() override { beforeStep = gameObject().getComponent<RigidBody>()->velocity(); }
  void onCollisionEnter(const Collision&) override {
    // By the time the callback runs, the solver has already changed the body's velocity, so the
    // value saved before the step is used. Zero stands for "nothing recorded yet", which keeps the
    // first impact and ignores later ones.
    if (atImpact.sqrLength() == 0) atImpact = beforeStep;
  }
  Vec3 atImpact;
};

TEST_F(PhysicsTest, CollisionCarriesTheVelocityFromBeforeTheImpact) {
  auto& floor = ground(0);
  auto& b = box("box", {0, 5, 0});
  auto& probe = b.addComponent<VelocityProbe>();
  EventLog& boxLog = log(b);
  EventLog& floorLog = log(floor);
  ASSERT_TRUE(stepUntil([&] { return boxLog.count("collisionEnter") > 0; }, 200));

  const Collision& hit = boxLog.first("collisionEnter")->collision;
  float speed = -probe.atImpact.y;
  // The box's half height of 0.5 shortens the drop from 5 to 4.5, so the speed is sqrt(2 * 9.81 *
  // 4.5), about 9.4.
  EXPECT_NEAR(speed, std::sqrt(2 * 9.81f * 4.5f), 0.2f) << "a 4.5 m fall";
  // The relative velocity is the other side's minus one's own: 0 - (-speed). It is compared
  // exactly, because both numbers stem from the same velocity before the step.
  EXPECT_EQ(hit.relativeVelocity.y, speed) << "the floor seen from the box comes up at its speed";
  EXPECT_EQ(hit.relativeVelocity.x, -probe.atImpact.x);
  // The ground has a collider but no body, so it can be identified only by its collider and
  // object.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.collider, &collider(floor));
  EXPECT_EQ(hit.gameObject, &floor);
  ASSERT_FALSE(hit.contacts.empty());
  for (const ContactPoint& p : hit.contacts) {
    EXPECT_EQ(p.thisCollider, &collider(b));
    EXPECT_EQ(p.otherCollider, &collider(floor));
    EXPECT_NEAR(p.normal.y, 1, 1e-3f) << "points from the floor towards the box";
    EXPECT_NEAR(p.point.y, 0, 0.2f);
  }

  ASSERT_EQ(floorLog.count("collisionEnter"), 1);
  const Collision& seenByFloor = floorLog.first("collisionEnter")->collision;
  // The floor gets the same impact with the roles swapped: velocity and normal change sign, and
  // the box's body is now the other one.
  EXPECT_EQ(seenByFloor.relativeVelocity.y, -speed);
  EXPECT_EQ(seenByFloor.rigidbody, &body(b));
  EXPECT_NEAR(seenByFloor.contacts.at(0).normal.y, -1, 1e-3f);

  steps(120);
  EXPECT_EQ(boxLog.count("collisionEnter"), 1) << "a box at rest stays in contact";
  EXPECT_EQ(boxLog.count("collisionExit"), 0);
  EXPECT_GT(boxLog.count("collisionStay"), 100);
}

TEST_F(PhysicsTest, CollidersOnChildrenJoinTheirBodyAndReportThemselves) {
  ground(0);
  auto& root = scene().createObject("cart");
  root.transform().setPosition({0, 2, 0});
  root.addComponent<RigidBody>().setMass(3);
  root.addComponent<BoxCollider>();
  auto& wheel = scene().createObject("wheel", &root.transform());
  wheel.transform().setLocalPosition({2, 0, 0});
  wheel.addComponent<SphereCollider>().setRadius(0.5f);
  EventLog& rootLog = log(root);
  EventLog& wheelLog = log(wheel);
  steps(1);

  EXPECT_EQ(physics.bodyCount(), 1u);
  EXPECT_EQ(collider(wheel).attachedRigidbody(), &body(root));
  float sphere = 4.0f / 3.0f * kPi * 0.125f;
  // The sphere's volume is about 0.524 and the box's is 1, so the centre lies at 2 * 0.524 /
  // 1.524, about 0.687 towards the wheel.
  EXPECT_NEAR(body(root).centerOfMass().x, 2 * sphere / (1 + sphere), 1e-4f) << "mass spread by volume";

  steps(120);
  // Half the box's height equals the wheel's radius, so the cart stands level on both.
  EXPECT_NEAR(root.transform().position().y, 0.5f, 0.03f) << "rests on the box and the wheel";
  EXPECT_NEAR(wheel.transform().position().y, 0.5f, 0.03f);
  // Box and wheel may touch down in different steps, so the contacts of all enter events are
  // gathered before judging.
  bool sawBox = false, sawWheel = false;
  for (auto& e : rootLog.entries)
    if (e.kind == "collisionEnter")
      for (auto& p : e.collision.contacts) {
        sawBox |= p.thisCollider == &collider(root);
        sawWheel |= p.thisCollider == &collider(wheel);
      }
  EXPECT_TRUE(sawBox && sawWheel) << "the body's object hears about both of its colliders";
  ASSERT_GE(wheelLog.count("collisionEnter"), 1);
  EXPECT_EQ(wheelLog.first("collisionEnter")->collision.contacts.at(0).thisCollider, &collider(wheel));

  // Sliding the wheel along the cart moves its part of the shape with it.
  wheel.transform().setLocalPosition({-2, 0, 0});
  // The body takes over the moved child shape during a step; the centre of mass then mirrors to
  // about -0.687.
  steps(1);
  EXPECT_NEAR(collider(wheel).bounds().center.x, root.transform().position().x - 2, 0.05f);
  EXPECT_NEAR(body(root).centerOfMass().x, -2 * sphere / (1 + sphere), 1e-3f);
}

TEST_F(PhysicsTest, TriggersReportBodiesFallingInAndBodiesAlreadyInside) {
  ground(0);
  auto& zone = scene().createObject("zone");
  zone.transform().setPosition({0, 3, 0});
  auto& volume = zone.addComponent<BoxCollider>();
  // The volume spans heights 2 to 4. A ball of radius 0.5 first touches it with its centre at 4.5,
  // the height expected below.
  volume.setSize({4, 2, 1});
  volume.setIsTrigger(true);
  EventLog& zoneLog = log(zone);
  auto& b = ball("ball", {0, 6, 0});
  EventLog& ballLog = log(b);

  ASSERT_TRUE(stepUntil([&] { return zoneLog.count("triggerEnter") > 0; }, 120));
  EXPECT_NEAR(b.transform().position().y, 4.5f, 0.3f) << "enters at the top face";
  EXPECT_EQ(zoneLog.first("triggerEnter")->other, "ball");
  EXPECT_EQ(ballLog.count("triggerEnter"), 1);
  EXPECT_EQ(ballLog.first("triggerEnter")->other, "zone");
  ASSERT_TRUE(stepUntil([&] { return zoneLog.count("triggerExit") > 0; }, 120));
  EXPECT_GT(zoneLog.count("triggerStay"), 3);
  EXPECT_EQ(ballLog.count("collisionEnter"), 0) << "passes through without touching";
  steps(60);
  EXPECT_EQ(ballLog.count("collisionEnter"), 1) << "then lands on the ground";
  EXPECT_EQ(zoneLog.count("triggerEnter"), 1);

  // Move the volume down over the resting ball while it is switched off, then switch it on.
  volume.setEnabled(false);
  zone.transform().setPosition({0, 0.5f, 0});
  steps(2);
  // Clears the events of the first pass, so the counts below belong to the switched-on volume
  // alone.
  zoneLog.entries.clear();
  ballLog.entries.clear();
  // The volume now covers -0.5 to 1.5 around a ball that lies still. The enter event has to come
  // from the overlap itself, not from movement.
  volume.setEnabled(true);
  steps(1);
  EXPECT_EQ(zoneLog.count("triggerEnter"), 1);
  EXPECT_EQ(ballLog.count("triggerEnter"), 1);

  volume.setEnabled(false);
  steps(1);
  EXPECT_EQ(ballLog.count("triggerExit"), 1) << "switching off ends the overlap";
}

TEST_F(PhysicsTest, DeliveringATriggerEnterByHandReachesTheTriggerSide) {
  auto& zone = scene().createObject("zone");
  auto& volume = zone.addComponent<SphereCollider>();
  volume.setIsTrigger(true);
  EventLog& zoneLog = log(zone);
  auto& far = ball("far", {50, 50, 0});
  EventLog& farLog = log(far);
  // The objects are far apart and no step is run, so the event can only come from this call. It
  // goes to the trigger's object and not to the other one.
  physics.deliverTriggerEnter(volume, collider(far));
  ASSERT_EQ(zoneLog.count("triggerEnter"), 1);
  EXPECT_EQ(zoneLog.first("triggerEnter")->other, "far");
  EXPECT_EQ(farLog.count("triggerEnter"), 0);
}

struct SeparationCase {
  const char* name;
  // Makes the two stop colliding, each case by different means. It runs while they already touch.
  void (*separate)(PhysicsWorld&, Collider& falling, Collider& floor, GameObject& fallingObject);
};

class StopColliding : public PhysicsTest, public ::testing::WithParamInterface<SeparationCase> {};

TEST_P(StopColliding, EvenWhenAlreadyTouching) {
  auto& floor = ground(0);
  // Floor and box get layers of their own, so that changing this pair leaves the default layer
  // alone, as the second box shows.
  floor.setLayer(1);
  auto& b = box("box", {0, 0.5f, 0});
  b.setLayer(3);
  EventLog& boxLog = log(b);
  // Half a second of contact, so the change has to end an existing touch and not merely prevent a
  // new one.
  steps(30);
  ASSERT_EQ(boxLog.count("collisionEnter"), 1);
  ASSERT_NEAR(b.transform().position().y, 0.5f, 0.02f);

  GetParam().separate(physics, collider(b), collider(floor), b);
  steps(60);
  EXPECT_EQ(boxLog.count("collisionExit"), 1);
  EXPECT_LT(b.transform().position().y, -2.0f) << "falls through the floor";

  // A second box on the default layer still lands: the change was only for that pair.
  auto& other = box("other", {3, 3, 0});
  steps(90);
  EXPECT_NEAR(other.transform().position().y, 0.5f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Physics, StopColliding,
                         ::testing::Values(SeparationCase{"IgnoredPair",
                                                          [](PhysicsWorld& w, Collider& a, Collider& f, GameObject&) {
                                                            w.ignoreCollision(a, f);
                                                            // Asked in the opposite order on purpose: ignoring a
                                                            // pair holds both ways. The layer case below does
                                                            // the same with 3 and 1.
                                                            EXPECT_TRUE(w.isIgnoringCollision(f, a));
                                                          }},
                                           SeparationCase{"LayersThatNoLongerMeet",
                                                          [](PhysicsWorld& w, Collider&, Collider&, GameObject&) {
                                                            w.setLayerCollision(3, 1, false);
                                                            EXPECT_FALSE(w.layersCollide(1, 3));
                                                          }},
                                           SeparationCase{"MovedToALayerThatDoesNotMeet",
                                                          [](PhysicsWorld& w, Collider&, Collider&, GameObject& o) {
                                                            // Changes nothing for the box yet, which is still on
                                                            // layer 3; the move to layer 4 is what separates
                                                            // them.
                                                            w.setLayerCollision(4, 1, false);
                                                            o.setLayer(4);
                                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, JoinedBodiesDoNotCollideUnlessAsked) {
  ground(-10);
  auto& a = box("a", {0, 0, 0});
  // Keeps this body in place without gravity or the joint moving it, so both rounds start from the
  // same overlap.
  body(a).setKinematic(true);
  for (bool enable : {false, true}) {
    auto& b = box(enable ? "touching" : "free", {0.9f, 0, 0});  // overlaps a by 0.1
    auto& j = b.addComponent<HingeJoint>();
    j.setConnectedBody(&body(a));
    j.setAnchor({-0.5f, 0, 0});
    j.setEnableCollision(enable);
    EventLog& l = log(b);
    steps(2);
    EXPECT_EQ(l.count("collisionEnter"), enable ? 1 : 0) << (enable ? "collision on" : "collision off");
    scene().destroy(b);
    // Completes the removal of this box before the next round puts another in the same place.
    steps(1);
  }
}

}  // namespace
}  // namespace rf::testing
