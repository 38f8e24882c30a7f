// Whole dismounts through the real game: the first five shipped levels (every shipped level
// with RAGFALL_BENCH_LEVELS=all, or those listed, e.g. RAGFALL_BENCH_LEVELS=0,7,12), stick
// doll, full power,
// from the launch to the results (countdown or 90-second cap). Prints game seconds
// simulated per wall second for each level, the share of that time spent in the physics
// step (Bullet plus the contact and joint events it raises into the game), and beside it
// the stairs rag doll on bare Bullet as the physics benchmark builds it. Goal: at least
// 300 game seconds per wall second on one core. Then one dismount per vehicle on level 0,
// with the worst single physics step of each; goal: every vehicle at least 200. Then a
// meteor shower (the space slides with a rockfall prop) with its worst step; goal: 100.
// Last, a level with an arrow turret in each of its two slots against the same level bare.
// Every rate is also a share of the bare stairs in the same run: every level at least 0.6
// of it, every vehicle at least 0.5; the two turrets may cost at most 1.3 times the level.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_dismount.h"
#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/base/instantiate_object.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/startup/game_bootstrap.h"
#include "scenarios/stairs.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using rf::bench::PhysicsStepEnd;
using rf::bench::PhysicsStepStart;
using rf::bench::scratchFolder;

constexpr uint64_t kSeed = 1;
/// The levels benchmarked unless RAGFALL_BENCH_LEVELS says otherwise: 0 to 4.
constexpr int kDefaultLevels = 5;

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

/// Every level id the game ships, in id order.
std::vector<int> shippedLevels() {
  const fs::path dir = scratchFolder("catalogue");
  std::vector<int> ids;
  {
    rf::GameBootstrapOptions options;
    options.dataDir = dir;
    rf::GameBootstrap bootstrap(options);
    for (const auto& level : bootstrap.catalogue().levelList)
      if (level) ids.push_back(level->levelID);
  }
  fs::remove_all(dir);
  std::sort(ids.begin(), ids.end());
  return ids;
}

/// The levels RAGFALL_BENCH_LEVELS names: "all", or ids separated by commas; unset or
/// empty, levels 0 to 4. A word that is not a level id is reported and skipped.
std::vector<int> benchedLevels() {
  const char* env = std::getenv("RAGFALL_BENCH_LEVELS");
  std::vector<int> ids;
  if (!env || !*env) {
    for (int level = 0; level < kDefaultLevels; ++level) ids.push_back(level);
    return ids;
  }
  const std::vector<int> shipped = shippedLevels();
  if (std::string(env) == "all") return shipped;
  std::stringstream list(env);
  for (std::string word; std::getline(list, word, ',');) {
    char* end = nullptr;
    const long id = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || std::find(shipped.begin(), shipped.end(), id) == shipped.end()) {
      std::fprintf(stderr, "RAGFALL_BENCH_LEVELS: '%s' is not a shipped level id; skipped\n", word.c_str());
      continue;
    }
    ids.push_back(static_cast<int>(id));
  }
  return ids;
}

constexpr int kVehicles = 18;

void vehicleDismount(benchmark::State& state) {
  const int vehicle = static_cast<int>(state.range(0));
  timedDismount(state, 0, vehicle, lastVehicleRun[vehicle]);
}

BENCHMARK(vehicleDismount)
    ->DenseRange(0, kVehicles - 1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// --- a meteor shower: the space slides' own shower and a rockfall prop over the landing deck ---------

constexpr int kMeteorLevel = 2;
/// The rockfall prop, in the level's only slot.
const std::map<int, int> kMeteorProps = {{0, 6}};
LevelFigures lastMeteorRun;

void meteorShowerDismount(benchmark::State& state) {
  timedDismount(state, kMeteorLevel, -1, lastMeteorRun, kMeteorProps);
}

BENCHMARK(meteorShowerDismount)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// --- two arrow turrets: the level with two slots, a turret in each, against the same level bare ---

constexpr int kTurretLevel = 3;
/// The arrow turret in both of the level's slots.
const std::map<int, int> kTwoTurrets = {{0, 0}, {1, 0}};
LevelFigures lastTurretRun;

void twoTurretDismount(benchmark::State& state) {
  timedDismount(state, kTurretLevel, -1, lastTurretRun, kTwoTurrets);
}

BENCHMARK(twoTurretDismount)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// --- the reference: the physics benchmark's stairs rag doll on Bullet alone ------------------------

void stairsOnBareBullet(benchmark::State& state) { rf::bench::timeBareStairs(state, kSeed); }

BENCHMARK(stairsOnBareBullet)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  for (int level : benchedLevels())
    benchmark::RegisterBenchmark("fullDismount", fullDismount)
        ->Arg(level)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  rf::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The median wall time in seconds (the benchmarks report milliseconds), or `otherwise`.
  auto medianSeconds = [&](const std::string& name, double otherwise) {
    auto it = reporter.medians.find(name);
    return it != reporter.medians.end() ? it->second / 1000.0 : otherwise;
  };

  const double stairsGameSeconds = rf::StairsScenario::kSteps * rf::StairsScenario::kStepSeconds;
  const double bare = medianSeconds("stairsOnBareBullet", 0);
  // Game seconds per wall second of the bare stairs: every rate below is also given as a
  // share of it, so runs on other machines and loads compare.
  const double reference = bare > 0 ? stairsGameSeconds / bare : 0;
  auto ratio = [&](double rate) { return reference > 0 ? rate / reference : 0; };
  if (reference > 0)
    std::printf("\nreference: stairs rag doll on bare Bullet, %.0f game s in %.1f ms = %.0f game s per wall s\n",
                stairsGameSeconds, bare * 1000, reference);

  std::printf("\nfull dismounts, stick doll, power 1, seed %llu (median wall time of the runs):\n",
              static_cast<unsigned long long>(kSeed));
  std::printf("  %-6s %-9s %9s %10s %14s %14s %9s\n", "level", "ended by", "game s", "wall ms", "game s/wall s",
              "physics share", "x stairs");
  double totalGame = 0, totalWall = 0, slowestLevel = -1;
  for (const auto& [level, figures] : lastRun) {
    const double wall = medianSeconds("fullDismount/" + std::to_string(level), figures.wallSeconds);
    const double rate = figures.gameSeconds / wall;
    totalGame += figures.gameSeconds;
    totalWall += wall;
    if (slowestLevel < 0 || ratio(rate) < slowestLevel) slowestLevel = ratio(rate);
    std::printf("  %-6d %-9s %9.2f %10.1f %14.0f %13.0f%% %9.2f\n", level, figures.endedBy.c_str(), figures.gameSeconds,
                wall * 1000, rate, 100 * figures.physicsSeconds / figures.wallSeconds, ratio(rate));
  }
  if (totalWall > 0)
    std::printf("  all %zu: %.0f game s per wall s (goal: at least 300)\n", lastRun.size(), totalGame / totalWall);
  if (slowestLevel >= 0) std::printf("  slowest level: %.2f x the stairs (goal: every level at least 0.60)\n", slowestLevel);
  if (!lastVehicleRun.empty()) {
    std::printf("\nvehicle dismounts, level 0, stick doll, power 1, seed %llu (median wall time of the runs):\n",
                static_cast<unsigned long long>(kSeed));
    std::printf("  %-3s %-14s %-9s %9s %10s %14s %14s %9s\n", "id", "vehicle", "ended by", "game s", "wall ms",
                "game s/wall s", "worst step ms", "x stairs");
    double slowest = -1;
    for (const auto& [vehicle, figures] : lastVehicleRun) {
      const double wall = medianSeconds("vehicleDismount/" + std::to_string(vehicle), figures.wallSeconds);
      const double rate = figures.gameSeconds / wall;
      if (slowest < 0 || rate < slowest) slowest = rate;
      std::printf("  %-3d %-14s %-9s %9.2f %10.1f %14.0f %14.2f %9.2f\n", vehicle, vehicleNames[vehicle].c_str(),
                  figures.endedBy.c_str(), figures.gameSeconds, wall * 1000, rate, figures.worstStepSeconds * 1000,
                  ratio(rate));
    }
    std::printf("  slowest vehicle: %.0f game s per wall s (goal: every vehicle at least 200), %.2f x the stairs "
                "(goal: at least 0.50)\n",
                slowest, ratio(slowest));
  }
  if (lastMeteorRun.wallSeconds > 0) {
    const double wall = medianSeconds("meteorShowerDismount", lastMeteorRun.wallSeconds);
    const double rate = lastMeteorRun.gameSeconds / wall;
    std::printf("\nmeteor shower, level %d with the rockfall prop, stick doll, power 1, seed %llu:\n", kMeteorLevel,
                static_cast<unsigned long long>(kSeed));
    std::printf("  %-9s %9s %10s %14s %14s %9s\n", "ended by", "game s", "wall ms", "game s/wall s", "worst step ms",
                "x stairs");
    std::printf("  %-9s %9.2f %10.1f %14.0f %14.2f %9.2f\n", lastMeteorRun.endedBy.c_str(), lastMeteorRun.gameSeconds,
                wall * 1000, rate, lastMeteorRun.worstStepSeconds * 1000, ratio(rate));
    std::printf("  goal: at least 100 game s per wall s\n");
  }
  auto bareLevel = lastRun.find(kTurretLevel);
  if (lastTurretRun.gameSeconds > 0 && bareLevel != lastRun.end() && bareLevel->second.gameSeconds > 0) {
    // Wall time per game second: the turrets change how long the dismount lasts.
    const double with = medianSeconds("twoTurretDismount", lastTurretRun.wallSeconds) / lastTurretRun.gameSeconds;
    const double without = medianSeconds("fullDismount/" + std::to_string(kTurretLevel), bareLevel->second.wallSeconds) /
                           bareLevel->second.gameSeconds;
    std::printf("\ntwo arrow turrets, level %d, stick doll, power 1, seed %llu:\n", kTurretLevel,
                static_cast<unsigned long long>(kSeed));
    std::printf("  with turrets %7.2f ms per game s (%s after %.2f game s), without %7.2f ms per game s\n", with * 1000,
                lastTurretRun.endedBy.c_str(), lastTurretRun.gameSeconds, without * 1000);
    std::printf("  cost ratio   %7.2f  (goal: at most 1.30)\n", with / without);
  }
  return 0;
}
