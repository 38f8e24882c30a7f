/*
 * Describes a rag doll and a staircase as plain tables, builds them as engine objects and hashes
 * where the bodies end up. The tables are made once and shared. build() creates the bodies first,
 * because the hinges find theirs by index in the list just filled. run() then advances the frames
 * while each part counts its own hits and joint breaks, and finalHash() and jointsBroken() read
 * the outcome through the references the scenario keeps.
 */
#include "scenarios/stairs.h"

#include <cstring>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace rf {

namespace stairs {

namespace {

Layout makeLayout() {
  Layout l;
  // A doll 2 m tall facing +x, feet on the top step. Left and right limbs share the plane
  // of play, so doll parts never collide with each other.
  auto capsule = [](const char* name, Vec3 at, float radius, float height, float mass) {
    return PartSpec{name, Shape::Capsule, at, {}, radius, height, mass};
  };
  auto box = [](const char* name, Vec3 at, Vec3 size, float mass) {
    return PartSpec{name, Shape::Box, at, size, 0, 0, mass};
  };
  // The hinge table names parts by their position here, so inserting or reordering a part means
  // renumbering the hinges.
  l.parts = {
      box("Hip", {0, 1.05f}, {0.32f, 0.2f, 0.3f}, 10),           // 0
      box("Chest", {0, 1.42f}, {0.36f, 0.5f, 0.3f}, 15),         // 1
      capsule("Head", {0, 1.84f}, 0.12f, 0.28f, 4),              // 2
      capsule("LeftArm", {-0.03f, 1.44f}, 0.06f, 0.34f, 2),      // 3
      capsule("RightArm", {0.03f, 1.44f}, 0.06f, 0.34f, 2),      // 4
      capsule("LeftHand", {-0.03f, 1.09f}, 0.05f, 0.32f, 1.5f),  // 5
      capsule("RightHand", {0.03f, 1.09f}, 0.05f, 0.32f, 1.5f),  // 6
      capsule("LeftLeg", {-0.04f, 0.72f}, 0.08f, 0.45f, 7),      // 7
      capsule("RightLeg", {0.04f, 0.72f}, 0.08f, 0.45f, 7),      // 8
      capsule("LeftKnee", {-0.04f, 0.25f}, 0.07f, 0.45f, 4),     // 9
      capsule("RightKnee", {0.04f, 0.25f}, 0.07f, 0.45f, 4),     // 10
  };
  // Every part but the hip carries exactly one hinge, which makes a tree rooted at part 0.
  l.hinges = {
      {1, 0, {0, 1.16f}, -40, 40},                                           // chest on hip
      {2, 1, {0, 1.69f}, -45, 45},                                           // neck
      {3, 1, {-0.03f, 1.62f}, -60, 170},                                     // shoulders
      {4, 1, {0.03f, 1.62f}, -60, 170},  {5, 3, {-0.03f, 1.26f}, 0, 150},    // elbows
      {6, 4, {0.03f, 1.26f}, 0, 150},    {7, 0, {-0.04f, 0.96f}, -30, 110},  // hips
      {8, 0, {0.04f, 0.96f}, -30, 110},  {9, 7, {-0.04f, 0.485f}, -150, 0},  // knees
      {10, 8, {0.04f, 0.485f}, -150, 0},
  };
  // 20 steps of 0.7 m by 0.55 m going down to the right; the top one is a landing.
  constexpr int kStairs = 20;
  // All steps reach down to the same bottom, -20 x 0.55 - 2 = -13, so they are solid columns, not
  // thin slabs.
  constexpr float kRun = 0.7f, kRise = 0.55f, kBottom = -kStairs * kRise - 2;
  for (int i = 0; i < kStairs; ++i) {
    // The landing starts at -2 to give the doll ground behind it. Step 1 spans x 0.7 to 1.4 with
    // its top at -0.55, so its box is 12.45 high and centred at (1.05, -6.775).
    float left = i == 0 ? -2.0f : i * kRun, right = (i + 1) * kRun, top = -i * kRise;
    l.stairs.push_back({{(left + right) / 2, (top + kBottom) / 2}, {right - left, top - kBottom, 1}});
  }
  // The floor's top is at -11, one rise below the last step's, and it runs from x = 14, where that
  // step ends, to 74.
  float floorTop = -kStairs * kRise;
  l.stairs.push_back({{kStairs * kRun + 30, floorTop - 1}, {60, 2, 1}});
  l.breakForce = 9000;
  l.push = {6.0f, 2.0f};
  l.pushJitter = 0.3f;
  return l;
}

}  // namespace

const Layout& layout() {
  static const Layout l = makeLayout();
  return l;
}

}  // namespace stairs

void StairsPart::onCollisionEnter(const Collision& c) {
  ++hits_;
  float speed = c.relativeVelocity.length();
  if (speed > hardestHit_) hardestHit_ = speed;
}

void StairsPart::onJointBreak(float) { ++breaks_; }

StairsScenario StairsScenario::build(Engine& engine, uint64_t seed) {
  const stairs::Layout& l = stairs::layout();
  PhysicsWorld* physics = engine.get<PhysicsWorld>();
  if (!physics) physics = &engine.emplace<PhysicsWorld>(engine);
  physics->setLayerName(l.dollLayer, "Doll");
  physics->setLayerName(l.groundLayer, "Ground");
  physics->setLayerCollision(l.dollLayer, l.dollLayer, false);
  // Seeding right before the draw makes the jitter depend on the seed alone; another draw between
  // the two would change the outcome of every seed.
  engine.random().setSeed(seed);
  float jitter = engine.random().range(-l.pushJitter, l.pushJitter);

  Scene& scene = engine.scene();
  auto& level = scene.createObject("Stairs");
  for (size_t i = 0; i < l.stairs.size(); ++i) {
    auto& step = scene.createObject(i + 1 < l.stairs.size() ? fmt::format("Step{}", i) : "Floor", &level.transform());
    step.setLayer(l.groundLayer);
    step.transform().setPosition(l.stairs[i].center);
    step.addComponent<BoxCollider>().setSize(l.stairs[i].size);
  }

  StairsScenario s;
  auto& doll = scene.createObject("Doll");
  s.doll_ = Ref<GameObject>(doll);
  for (const stairs::PartSpec& p : l.parts) {
    auto& part = scene.createObject(p.name, &doll.transform());
    part.setLayer(l.dollLayer);
    part.transform().setPosition(p.position);
    auto& rb = part.addComponent<RigidBody>();
    rb.setMass(p.mass);
    if (p.shape == stairs::Shape::Box) {
      part.addComponent<BoxCollider>().setSize(p.size);
    } else {
      auto& c = part.addComponent<CapsuleCollider>();
      c.setRadius(p.radius);
      c.setHeight(p.height);
    }
    // Both lists grow once per part, so their indices match the layout's.
    s.parts_.emplace_back(part.addComponent<StairsPart>());
    s.bodies_.emplace_back(rb);
  }
  for (const stairs::HingeSpec& h : l.hinges) {
    RigidBody& rb = *s.bodies_[h.part];
    auto& j = rb.gameObject().addComponent<HingeJoint>();
    j.setConnectedBody(s.bodies_[h.parent].get());
    // The layout gives the pivot in world space, the joint wants it relative to its body: the
    // chest's pivot at y 1.16 on a body at 1.42 becomes -0.26.
    j.setAnchor(rb.transform().inverseTransformPoint(h.anchor));
    j.setLimits({h.minDegrees, h.maxDegrees});
    j.setUseLimits(true);
    j.setBreakForce(l.breakForce);
    j.setBreakTorque(l.breakForce);
    s.joints_.emplace_back(j);
  }
  Vec3 push = l.push + Vec3{jitter, 0, 0};
  // A velocity change ignores mass, so the 15 kg chest and a 1.5 kg hand set off equally fast and
  // the push itself does not strain the hinges.
  for (auto& b : s.bodies_) b->addForce(push, ForceMode::VelocityChange);
  return s;
}

void StairsScenario::run(Engine& engine, int steps) const {
  float dt = engine.time().fixedDeltaTime();
  for (int i = 0; i < steps; ++i) engine.frame(dt);
}

std::string StairsScenario::finalHash() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    // Bytes are taken lowest first by shifting, so the digest does not depend on the machine's
    // byte order.
    for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xFFu)) * 1099511628211ull;
  };
  for (const auto& b : bodies_) {
    // A body that is gone still adds a zero, so its loss shows in the digest instead of being
    // skipped.
    if (!b) {
      mix(0);
      continue;
    }
    Vec3 p = b->position();
    mix(p.x);
    mix(p.y);
    mix(p.z);
    mix(b->rotation());
  }
  return fmt::format("{:016x}", h);
}

int StairsScenario::jointsBroken() const {
  int n = 0;
  for (const auto& p : parts_)
    if (p) n += p->breaks();
  return n;
}

}  // namespace rf
