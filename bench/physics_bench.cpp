// The stairs scenario two ways: through the engine (objects, behaviours, events, break
// checks) and as bare Bullet with the same bodies, joints and solver settings. Prints
// both medians and how much the engine adds; the engine should stay within 1.5x.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "scenarios/stairs.h"

namespace {

using rf::StairsScenario;

constexpr uint64_t kSeed = 1;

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

void stairsOnBareBullet(benchmark::State& state) { lastBareBreaks = rf::bench::timeBareStairs(state, kSeed); }

BENCHMARK(stairsThroughTheEngine)->UseManualTime()->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);
BENCHMARK(stairsOnBareBullet)->UseManualTime()->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  rf::bench::MedianReporter reporter;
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
