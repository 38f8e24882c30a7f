#pragma once
// What the benchmark programs share: the stairs rag doll on bare Bullet (the reference the
// engine is measured against), the marks that time the physics step inside a game frame,
// a scratch data folder, and a console reporter that keeps the medians.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"

namespace rf::bench {

using Clock = std::chrono::steady_clock;

/// The stairs scenario on Bullet alone, with the bodies, joints, solver settings, drag,
/// spin cap and break checks the engine gives it.
class BareStairs {
 public:
  explicit BareStairs(uint64_t seed);
  ~BareStairs();
  BareStairs(const BareStairs&) = delete;
  BareStairs& operator=(const BareStairs&) = delete;

  void step(float dt);
  int broken() const;

 private:
  struct World;
  std::unique_ptr<World> world_;
};

/// The body of a benchmark timing one whole stairs run on bare Bullet per iteration;
/// answers how many joints the last run broke.
int timeBareStairs(benchmark::State& state, uint64_t seed);

/// Where the physics step starts: made after everything a level spawns, so it runs last
/// in the fixed update of each step.
struct PhysicsStepStart : Behaviour {
  Clock::time_point* mark = nullptr;
  static void describe(Fields<PhysicsStepStart>&) {}
  void fixedUpdate() override { *mark = Clock::now(); }
};

/// Where it ends: the system added after the physics world. Counts once armed, that is
/// once a start mark is in the scene.
struct PhysicsStepEnd : System {
  Clock::time_point mark{};
  double seconds = 0;
  /// The longest single step.
  double worst = 0;
  bool armed = false;
  void physicsStep(float) override;
};

/// A data folder in memory-backed storage where there is one, so the store's syncs do not
/// stand in for the game's own cost.
std::filesystem::path scratchFolder(const std::string& name);

/// Prints as usual and keeps the medians.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  /// In each benchmark's own unit, keyed by run name ("fullDismount/2").
  std::map<std::string, double> medians;
  void ReportRuns(const std::vector<Run>& runs) override;
};

}  // namespace rf::bench
