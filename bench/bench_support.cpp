/*
 * Simulates a rag doll falling down the stairs directly in Bullet and supplies the timing helpers
 * the benchmark programs share. A World is built whole from the stairs layout and a seed; each
 * step then advances Bullet, damps and caps the spin of the doll's parts, and drops hinges whose
 * load passed the break limit. The timing side accumulates physics time from a start mark set
 * elsewhere in the frame, and the reporter stores medians for lookup after the runs.
 */
#include "bench/bench_support.h"

#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "scenarios/stairs.h"

namespace rf::bench {

namespace {

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

/// Built the way the engine builds the scenario.
struct BareStairs::World {
  explicit World(uint64_t seed) : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    const stairs::Layout& l = stairs::layout();
    world.setGravity({0, -9.81f, 0});
    const int groundGroup = 1 << l.groundLayer, dollGroup = 1 << l.dollLayer;
    for (const stairs::BoxSpec& b : l.stairs) {
      auto& shape = shapes.emplace_back(std::make_unique<btBoxShape>(bt(b.size * 0.5f)));
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
      info.m_startWorldTransform.setOrigin(bt(b.center));
      info.m_friction = 0.6f;
      auto& body = bodies.emplace_back(std::make_unique<btRigidBody>(info));
      // Bullet collides a pair only if each body's mask accepts the other's group. The ground
      // accepts everything, while doll parts exclude their own group and so never hit each other.
      world.addRigidBody(body.get(), groundGroup, ~0);
    }
    Random random(seed);
    // Drawn once, so every part gets the same launch velocity and the seed changes nothing else.
    const float jitter = random.range(-l.pushJitter, l.pushJitter);
    for (const stairs::PartSpec& p : l.parts) {
      std::unique_ptr<btCollisionShape> shape;
      // Bullet's capsule height leaves out the two round caps: a part 1.0 high with radius 0.2
      // gets a 0.6 cylinder.
      if (p.shape == stairs::Shape::Box)
        shape = std::make_unique<btBoxShape>(bt(p.size * 0.5f));
      else
        shape = std::make_unique<btCapsuleShape>(p.radius, p.height - 2 * p.radius);
      btVector3 inertia;
      shape->calculateLocalInertia(p.mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(p.mass, nullptr, shape.get(), inertia);
      info.m_startWorldTransform.setOrigin(bt(p.position));
      info.m_friction = 0.6f;
      auto body = std::make_unique<btRigidBody>(info);
      body->setLinearFactor({1, 1, 0});
      body->setAngularFactor({0, 0, 1});
      body->setActivationState(DISABLE_DEACTIVATION);
      body->setLinearVelocity(bt(l.push + Vec3{jitter, 0, 0}) * body->getLinearFactor());
      world.addRigidBody(body.get(), dollGroup, ~dollGroup);
      shapes.push_back(std::move(shape));
      parts.push_back(body.get());
      bodies.push_back(std::move(body));
    }
    // Sized before the loop because each hinge keeps a pointer into this vector; growing it later
    // would leave them dangling.
    feedback.resize(l.hinges.size());
    for (size_t i = 0; i < l.hinges.size(); ++i) {
      const stairs::HingeSpec& h = l.hinges[i];
      btRigidBody& a = *parts[h.part];
      btRigidBody& b = *parts[h.parent];
      // The shared anchor expressed in each body's own space. With identity rotations the hinge
      // turns about z, the one axis the angular factor leaves free.
      btTransform fa(btQuaternion::getIdentity(), a.getWorldTransform().inverse() * bt(h.anchor));
      btTransform fb(btQuaternion::getIdentity(), b.getWorldTransform().inverse() * bt(h.anchor));
      auto hinge = std::make_unique<btHingeConstraint>(a, b, fa, fb, false);
      hinge->setLimit(h.minDegrees * kDeg2Rad, h.maxDegrees * kDeg2Rad);
      hinge->setJointFeedback(&feedback[i]);
      hinge->enableFeedback(true);
      world.addConstraint(hinge.get(), true);
      hinges.push_back(std::move(hinge));
    }
  }

  ~World() {
    for (auto& h : hinges)
      if (h) world.removeConstraint(h.get());
    // Bodies leave after the hinges that refer to them, and before the members are destroyed,
    // since the vectors die ahead of the world.
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> parts;
  std::vector<std::unique_ptr<btHingeConstraint>> hinges;
  std::vector<btJointFeedback> feedback;
  int broken = 0;
};

BareStairs::BareStairs(uint64_t seed) : world_(std::make_unique<World>(seed)) {}

BareStairs::~BareStairs() = default;

void BareStairs::step(float dt) {
  World& w = *world_;
  const stairs::Layout& l = stairs::layout();
  // Zero substeps makes Bullet take exactly one step of length dt, with no leftover time carried
  // over.
  w.world.stepSimulation(dt, 0, dt);
  for (btRigidBody* b : w.parts) {
    // The engine's default angular drag and spin cap.
    btVector3 v = b->getAngularVelocity() * (1.0f / (1.0f + 0.05f * dt));
    // Scales the whole vector, keeping its direction: a spin of 14 is multiplied by 7/14.
    if (v.length() > 7) v *= 7 / v.length();
    b->setAngularVelocity(v);
  }
  for (size_t i = 0; i < w.hinges.size(); ++i) {
    // Broken hinges stay as null slots so that indices still match the feedback entries.
    if (!w.hinges[i]) continue;
    const btJointFeedback& f = w.feedback[i];
    if (f.m_appliedForceBodyA.length() > l.breakForce || std::abs(f.m_appliedTorqueBodyA.z()) > l.breakForce) {
      w.world.removeConstraint(w.hinges[i].get());
      w.hinges[i].reset();
      ++w.broken;
    }
  }
}

int BareStairs::broken() const { return world_->broken; }

int timeBareStairs(benchmark::State& state, uint64_t seed) {
  int broken = 0;
  for (auto _ : state) {
    BareStairs bare(seed);
    // Started after construction, so building the world is not timed.
    const auto start = Clock::now();
    for (int i = 0; i < StairsScenario::kSteps; ++i) bare.step(StairsScenario::kStepSeconds);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    broken = bare.broken();
  }
  return broken;
}

void PhysicsStepEnd::physicsStep(float) {
  // Before arming, the mark is still the clock's epoch and would yield a huge bogus step.
  if (!armed) return;
  const double step = std::chrono::duration<double>(Clock::now() - mark).count();
  seconds += step;
  if (step > worst) worst = step;
}

// Only composes the path and creates nothing. The process id separates concurrent runs, but the
// same name within one process gives the same folder.
std::filesystem::path scratchFolder(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  return base / ("ragfall-bench-" + std::to_string(::getpid()) + "-" + name);
}

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& r : runs)
    if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
      medians[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
          r.GetAdjustedRealTime();
  ConsoleReporter::ReportRuns(runs);
}

}  // namespace rf::bench
