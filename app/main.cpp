#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/batch_run.h"
#include "app/headless_dismount.h"
#include "app/options.h"
#include "app/window_game.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "scenarios/stairs.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "ragfall: %s\n", message.c_str());
  return 2;
}

void errorsToStderr(rf::log::Kind kind, std::string_view line) {
  if (kind == rf::log::Kind::Error) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

/// `--headless --level ID --doll ID --power F ...`: one dismount, one JSON line on stdout.
int runDismount(const rf::Options& o) {
  rf::DismountRequest request;
  std::string problem;
  if (!rf::dismountRequestFrom(o, request, problem)) return fail(problem);
  // The line on stdout is the whole answer; progress lines would only bury real errors.
  rf::log::setSink(errorsToStderr);
  rf::DismountError error;
  auto result = rf::runHeadlessDismount(request, error);
  rf::log::setSink({});
  if (!result) return fail(error.message);
  std::printf("%s\n", result->toJson().c_str());
  return 0;
}

/// `--headless --batch FILE|-`: one dismount a line, one JSON line each, in input order.
/// Exits 1 when a line was answered with an error.
int runBatchFile(const rf::Options& o) {
  if (o.level || o.doll || o.power || o.vehicle || o.kit || !o.props.empty() || o.noSave)
    return fail("--batch takes its dismounts from its lines; put the dismount's options there");
  std::vector<std::string> lines;
  {
    std::ifstream file;
    const bool fromStdin = o.batch == "-";
    if (!fromStdin) {
      file.open(o.batch);
      if (!file) return fail("--batch: cannot read " + rf::echoable(o.batch));
    }
    std::istream& in = fromStdin ? std::cin : file;
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    if (in.bad()) return fail("--batch: reading " + rf::echoable(o.batch) + " failed");
  }
  rf::BatchSettings settings;
  settings.jobs = o.jobs.value_or(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  settings.dataDir = o.dataDir;
  // A count on a terminal only: a file or pipe on stderr wants the error lines alone.
  const bool showProgress = ::isatty(STDERR_FILENO) == 1;
  if (showProgress)
    settings.progress = [](size_t done, size_t total) {
      std::fprintf(stderr, "\rragfall: batch %zu/%zu%s", done, total, done == total ? "\n" : "");
    };
  rf::log::setSink(errorsToStderr);
  const size_t errors = rf::runBatch(lines, settings, [](const std::string& answer) {
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  });
  rf::log::setSink({});
  return errors > 0 ? 1 : 0;
}

/// `--headless --scenario stairs`: the shared physics scene, its outcome as one JSON line.
int runScenario(const rf::Options& o) {
  if (o.scenario != "stairs") return fail("unknown scenario '" + o.scenario + "' (known: stairs)");
  rf::Engine engine(rf::EngineConfig{o.seed, rf::StairsScenario::kStepSeconds});
  rf::StairsScenario scenario = rf::StairsScenario::build(engine, o.seed);
  scenario.run(engine, rf::StairsScenario::kSteps);
  nlohmann::ordered_json j;
  j["scenario"] = o.scenario;
  j["seed"] = o.seed;
  j["steps"] = rf::StairsScenario::kSteps;
  j["jointsBroken"] = scenario.jointsBroken();
  j["hash"] = scenario.finalHash();
  std::printf("%s\n", j.dump().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  rf::ParseResult parsed = rf::parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "ragfall: %s\n%s", parsed.error.c_str(), rf::usage().c_str());
    return 2;
  }
  const rf::Options& o = parsed.options;
  if (o.help) {
    std::printf("%s", rf::usage().c_str());
    return 0;
  }
  if (!o.batch.empty() && !o.headless) return fail("--batch runs headless: add --headless");
  if (o.jobs && o.batch.empty()) return fail("--jobs goes with --batch");
  if (o.headless && !o.batch.empty()) return runBatchFile(o);
  if (o.headless && o.level) return runDismount(o);
  if (o.headless && !o.scenario.empty()) return runScenario(o);
  if (o.headless) return fail("--headless needs --level ID --doll ID --power F, or --scenario NAME");
  return rf::runWindowGame(o);
}
