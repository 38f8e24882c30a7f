// Whole dismounts through the real game: the five shipped levels, stick doll, full power,
// from the launch to the results (countdown or 90-second cap). Prints game seconds
// simulated per wall second for each level, the share of that time spent in the physics
// step (Bullet plus the contact and joint events it raises into the game), and beside it
// the stairs rag doll on bare Bullet as the physics benchmark builds it. Goal: at least
// 300 game seconds per wall second on one core. Then one dismount per vehicle on level 0,
// with the worst single physics step of each; goal: every vehicle at least 200. Last, a
// meteor shower (the space slides with a rockfall prop) with its worst step; goal: 100.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_dismount.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/instantiate_object.h"
#include "game/startup/game_bootstrap.h"
#include "scenarios/stairs.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr uint64_t kSeed = 1;
constexpr int kLevels = 5;

/// Where the physics step starts: runs last in the fixed update of each step (it is made
/// after everything the dismount spawns before the launch).
struct PhysicsStepStart : rf::Behaviour {
  Clock::time_point* mark = nullptr;
  static void describe(rf::Fields<PhysicsStepStart>&) {}
  void fixedUpdate() override { *mark = Clock::now(); }
};

/// Where it ends: the system added after the physics world.
struct PhysicsStepEnd : rf::System {
  Clock::time_point mark{};
  double seconds = 0;
  /// The longest single step.
  double worst = 0;
  bool armed = false;
  void physicsStep(float) override {
    if (!armed) return;
    const double step = std::chrono::duration<double>(Clock::now() - mark).count();
    seconds += step;
    if (step > worst) worst = step;
  }
};

/// A data folder in memory-backed storage where there is one, so the store's syncs do not
/// stand in for the game's own cost.
fs::path scratchFolder(const std::string& name) {
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  return base / ("ragfall-bench-" + std::to_string(::getpid()) + "-" + name);
}

struct LevelFigures {
  double gameSeconds = 0;
  double wallSeconds = 0;
  double physicsSeconds = 0;
  double worstStepSeconds = 0;
  std::string endedBy;
};
std::map<int, LevelFigures> lastRun;
std::map<int, LevelFigures> lastVehicleRun;
std::map<int, std::string> vehicleNames;

/// One dismount on `level` with vehicle `vehicle` (-1 none), timed from the launch.
void timedDismount(benchmark::State& state, int level, int vehicle, LevelFigures& figures,
                   const std::map<int, int>& props = {}) {
  rf::log::setSink([](rf::log::Kind, std::string_view) {});
  for (auto _ : state) {
    const fs::path dir = scratchFolder("level" + std::to_string(level) + "-vehicle" + std::to_string(vehicle));
    fs::remove_all(dir);
    double wall = 0, physics = 0, game = 0, worst = 0;
    std::string endedBy;
    {
      rf::GameBootstrapOptions options;
      options.seed = kSeed;
      options.dataDir = dir;
      rf::GameBootstrap bootstrap(options);
      auto& end = bootstrap.engine().emplace<PhysicsStepEnd>();
      Clock::time_point launched{};
      rf::DismountRequest request;
      request.level = level;
      request.doll = 0;
      if (vehicle >= 0) request.vehicle = vehicle;
      request.power = 1;
      request.props = props;
      request.seed = kSeed;
      rf::DismountError error;
      auto result = rf::runHeadlessDismount(bootstrap, request, error, [&](rf::GameBootstrap& g) {
        auto& start = g.engine().scene().createObject("PhysicsStepStart").addComponent<PhysicsStepStart>();
        start.mark = &end.mark;
        end.armed = true;
        launched = Clock::now();
      });
      wall = std::chrono::duration<double>(Clock::now() - launched).count();
      if (!result) {
        state.SkipWithError(error.message.c_str());
        break;
      }
      physics = end.seconds;
      worst = end.worst;
      game = result->gameSeconds;
      endedBy = result->endedBy;
      if (vehicle >= 0)
        if (auto* item = bootstrap.catalogue().findItem(rf::SHOP_TYPE::VEHICLE, vehicle))
          vehicleNames[vehicle] = item->itemName;
    }
    fs::remove_all(dir);
    state.SetIterationTime(wall);
    state.counters["game_s"] = game;
    state.counters["game_s_per_wall_s"] = game / wall;
    state.counters["physics_share"] = physics / wall;
    state.counters["worst_step_ms"] = worst * 1000;
    figures = {game, wall, physics, worst, endedBy};
  }
  rf::log::setSink({});
}

void fullDismount(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  timedDismount(state, level, -1, lastRun[level]);
}

BENCHMARK(fullDismount)->DenseRange(0, kLevels - 1)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(
    benchmark::kMillisecond);

constexpr int kVehicles = 18;

void vehicleDismount(benchmark::State& state) {
  const int vehicle = static_cast<int>(state.range(0));
  timedDismount(state, 0, vehicle, lastVehicleRun[vehicle]);
}

BENCHMARK(vehicleDismount)->DenseRange(0, kVehicles - 1)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(
    benchmark::kMillisecond);

// --- a meteor shower: the space slides' own shower and a rockfall prop over the landing deck ---------

constexpr int kMeteorLevel = 2;
/// The rockfall prop, in the level's only slot.
const std::map<int, int> kMeteorProps = {{0, 6}};
LevelFigures lastMeteorRun;

void meteorShowerDismount(benchmark::State& state) {
  timedDismount(state, kMeteorLevel, -1, lastMeteorRun, kMeteorProps);
}

BENCHMARK(meteorShowerDismount)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// --- the reference: the physics benchmark's stairs rag doll on Bullet alone ------------------------

btVector3 bt(rf::Vec3 v) { return {v.x, v.y, v.z}; }

/// The stairs scenario built on bare Bullet the way the physics benchmark builds it.
class BareStairs {
 public:
  explicit BareStairs(uint64_t seed) : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    namespace stairs = rf::stairs;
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
    const float jitter = random.range(-l.pushJitter, l.pushJitter);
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
    const rf::stairs::Layout& l = rf::stairs::layout();
    world_.stepSimulation(dt, 0, dt);
    for (btRigidBody* b : parts_) {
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
      }
    }
  }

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
};

void stairsOnBareBullet(benchmark::State& state) {
  for (auto _ : state) {
    BareStairs bare(kSeed);
    const auto start = Clock::now();
    for (int i = 0; i < rf::StairsScenario::kSteps; ++i) bare.step(rf::StairsScenario::kStepSeconds);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

BENCHMARK(stairsOnBareBullet)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

/// Prints as usual and keeps the medians of the wall times.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> medians;  // seconds per run, keyed by run name
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
            r.GetAdjustedRealTime() / 1000.0;
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double stairsGameSeconds = rf::StairsScenario::kSteps * rf::StairsScenario::kStepSeconds;
  std::printf("\nfull dismounts, stick doll, power 1, seed %llu (median wall time of the runs):\n",
              static_cast<unsigned long long>(kSeed));
  std::printf("  %-6s %-9s %9s %10s %14s %14s\n", "level", "ended by", "game s", "wall ms", "game s/wall s",
              "physics share");
  double totalGame = 0, totalWall = 0;
  for (const auto& [level, figures] : lastRun) {
    const std::string name = "fullDismount/" + std::to_string(level);
    auto it = reporter.medians.find(name);
    const double wall = it != reporter.medians.end() ? it->second : figures.wallSeconds;
    totalGame += figures.gameSeconds;
    totalWall += wall;
    std::printf("  %-6d %-9s %9.2f %10.1f %14.0f %13.0f%%\n", level, figures.endedBy.c_str(), figures.gameSeconds,
                wall * 1000, figures.gameSeconds / wall, 100 * figures.physicsSeconds / figures.wallSeconds);
  }
  if (totalWall > 0)
    std::printf("  all five: %.0f game s per wall s (goal: at least 300)\n", totalGame / totalWall);
  if (!lastVehicleRun.empty()) {
    std::printf("\nvehicle dismounts, level 0, stick doll, power 1, seed %llu (median wall time of the runs):\n",
                static_cast<unsigned long long>(kSeed));
    std::printf("  %-3s %-14s %-9s %9s %10s %14s %14s\n", "id", "vehicle", "ended by", "game s", "wall ms",
                "game s/wall s", "worst step ms");
    double slowest = -1;
    for (const auto& [vehicle, figures] : lastVehicleRun) {
      auto it = reporter.medians.find("vehicleDismount/" + std::to_string(vehicle));
      const double wall = it != reporter.medians.end() ? it->second : figures.wallSeconds;
      const double rate = figures.gameSeconds / wall;
      if (slowest < 0 || rate < slowest) slowest = rate;
      std::printf("  %-3d %-14s %-9s %9.2f %10.1f %14.0f %14.2f\n", vehicle, vehicleNames[vehicle].c_str(),
                  figures.endedBy.c_str(), figures.gameSeconds, wall * 1000, rate, figures.worstStepSeconds * 1000);
    }
    std::printf("  slowest vehicle: %.0f game s per wall s (goal: every vehicle at least 200)\n", slowest);
  }
  if (lastMeteorRun.wallSeconds > 0) {
    auto it = reporter.medians.find("meteorShowerDismount");
    const double wall = it != reporter.medians.end() ? it->second : lastMeteorRun.wallSeconds;
    std::printf("\nmeteor shower, level %d with the rockfall prop, stick doll, power 1, seed %llu:\n", kMeteorLevel,
                static_cast<unsigned long long>(kSeed));
    std::printf("  %-9s %9s %10s %14s %14s\n", "ended by", "game s", "wall ms", "game s/wall s", "worst step ms");
    std::printf("  %-9s %9.2f %10.1f %14.0f %14.2f\n", lastMeteorRun.endedBy.c_str(), lastMeteorRun.gameSeconds,
                wall * 1000, lastMeteorRun.gameSeconds / wall, lastMeteorRun.worstStepSeconds * 1000);
    std::printf("  goal: at least 100 game s per wall s\n");
  }
  auto bare = reporter.medians.find("stairsOnBareBullet");
  if (bare != reporter.medians.end())
    std::printf("  reference: stairs rag doll on bare Bullet, %.0f game s in %.1f ms = %.0f game s per wall s\n",
                stairsGameSeconds, bare->second * 1000, stairsGameSeconds / bare->second);
  return 0;
}
