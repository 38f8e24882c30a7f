// The stairs scenario two ways: through the engine (objects, behaviours, events, break
// checks) and as bare Bullet with the same bodies, joints and solver settings. Prints
// both medians and how much the engine adds; the engine should stay within 1.5x.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "scenarios/stairs.h"

namespace {

using rf::StairsScenario;
namespace stairs = rf::stairs;

constexpr uint64_t kSeed = 1;

btVector3 bt(rf::Vec3 v) { return {v.x, v.y, v.z}; }

/// The scenario on Bullet alone, built the way the engine builds it.
class BareStairs {
 public:
  explicit BareStairs(uint64_t seed)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    const stairs::Layout& l = stairs::layout();
    world_.setGravity({0, -9.81f, 0});
    const int groundGroup = 1 << l.groundLayer, dollGroup = 1 << l.dollLayer;
    for (const stairs::BoxSpec& b : l.stairs) {
      auto& shape = shapes_.emplace_back(std::make_unique<btBoxShape>(bt(b.size * 0.5f)));
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
      info.m_startWorldTransform.setOrigin(bt(b.center));
      info.m_friction = 0.6f;
      auto& body = bodies_.emplace_back(std::make_unique<btRigidBody>(info));
      world_.addRigidBody(body.get(), groundGroup, ~0);
    }
    rf::Random random(seed);
    float jitter = random.range(-l.pushJitter, l.pushJitter);
    for (const stairs::PartSpec& p : l.parts) {
      std::unique_ptr<btCollisionShape> shape;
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
      body->setLinearVelocity(bt(l.push + rf::Vec3{jitter, 0, 0}) * body->getLinearFactor());
      world_.addRigidBody(body.get(), dollGroup, ~dollGroup);
      shapes_.push_back(std::move(shape));
      parts_.push_back(body.get());
      bodies_.push_back(std::move(body));
    }
    feedback_.resize(l.hinges.size());
    for (size_t i = 0; i < l.hinges.size(); ++i) {
      const stairs::HingeSpec& h = l.hinges[i];
      btRigidBody& a = *parts_[h.part];
      btRigidBody& b = *parts_[h.parent];
      btTransform fa(btQuaternion::getIdentity(), a.getWorldTransform().inverse() * bt(h.anchor));
      btTransform fb(btQuaternion::getIdentity(), b.getWorldTransform().inverse() * bt(h.anchor));
      auto hinge = std::make_unique<btHingeConstraint>(a, b, fa, fb, false);
      hinge->setLimit(h.minDegrees * rf::kDeg2Rad, h.maxDegrees * rf::kDeg2Rad);
      hinge->setJointFeedback(&feedback_[i]);
      hinge->enableFeedback(true);
      world_.addConstraint(hinge.get(), true);
      hinges_.push_back(std::move(hinge));
    }
  }

  ~BareStairs() {
    for (auto& h : hinges_)
      if (h) world_.removeConstraint(h.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  void step(float dt) {
    const stairs::Layout& l = stairs::layout();
    world_.stepSimulation(dt, 0, dt);
    for (btRigidBody* b : parts_) {
      // The engine's default angular drag and spin cap.
      btVector3 w = b->getAngularVelocity() * (1.0f / (1.0f + 0.05f * dt));
      if (w.length() > 7) w *= 7 / w.length();
      b->setAngularVelocity(w);
    }
    for (size_t i = 0; i < hinges_.size(); ++i) {
      if (!hinges_[i]) continue;
      const btJointFeedback& f = feedback_[i];
      if (f.m_appliedForceBodyA.length() > l.breakForce || std::abs(f.m_appliedTorqueBodyA.z()) > l.breakForce) {
        world_.removeConstraint(hinges_[i].get());
        hinges_[i].reset();
        ++broken_;
      }
    }
  }

  int broken() const { return broken_; }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<btRigidBody*> parts_;
  std::vector<std::unique_ptr<btHingeConstraint>> hinges_;
  std::vector<btJointFeedback> feedback_;
  int broken_ = 0;
};

int lastEngineBreaks = 0, lastBareBreaks = 0;

void stairsThroughTheEngine(benchmark::State& state) {
  for (auto _ : state) {
    rf::Engine engine;
    StairsScenario scenario = StairsScenario::build(engine, kSeed);
    auto start = std::chrono::steady_clock::now();
    scenario.run(engine, StairsScenario::kSteps);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    lastEngineBreaks = scenario.jointsBroken();
  }
}

void stairsOnBareBullet(benchmark::State& state) {
  for (auto _ : state) {
    BareStairs bare(kSeed);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < StairsScenario::kSteps; ++i) bare.step(StairsScenario::kStepSeconds);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    lastBareBreaks = bare.broken();
  }
}

BENCHMARK(stairsThroughTheEngine)->UseManualTime()->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);
BENCHMARK(stairsOnBareBullet)->UseManualTime()->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);

/// Prints as usual and keeps the medians.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> medians;  // ms per run
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto engine = reporter.medians.find("stairsThroughTheEngine");
  auto bare = reporter.medians.find("stairsOnBareBullet");
  if (engine == reporter.medians.end() || bare == reporter.medians.end()) return 0;
  double perStep = 1000.0 / StairsScenario::kSteps;  // ms per run to us per step
  std::printf("\nstairs, %d steps of 1/60 s, median of the runs:\n", StairsScenario::kSteps);
  std::printf("  engine      %8.2f ms  (%.1f us per step, %d joints broken)\n", engine->second,
              engine->second * perStep, lastEngineBreaks);
  std::printf("  bare Bullet %8.2f ms  (%.1f us per step, %d joints broken)\n", bare->second, bare->second * perStep,
              lastBareBreaks);
  std::printf("  ratio       %8.2f  (goal: at most 1.50)\n", engine->second / bare->second);
  return 0;
}
