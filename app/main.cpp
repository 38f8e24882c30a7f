#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/headless_dismount.h"
#include "app/options.h"
#include "app/window_game.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "scenarios/stairs.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "ragfall: %s\n", message.c_str());
  return 2;
}

/// `--headless --level ID --doll ID --power F ...`: one dismount, one JSON line on stdout.
int runDismount(const rf::Options& o) {
  if (!o.doll) return fail("--level needs --doll ID as well");
  if (!o.power) return fail("--level needs --power F as well");
  // The line on stdout is the whole answer; progress lines would only bury real errors.
  rf::log::setSink([](rf::log::Kind kind, std::string_view line) {
    if (kind == rf::log::Kind::Error) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
  rf::DismountRequest request;
  request.level = *o.level;
  request.doll = *o.doll;
  request.power = *o.power;
  request.seed = o.seed;
  request.dataDir = o.dataDir;
  request.save = !o.noSave;
  request.takeBonus = o.bonus == "take";
  request.vehicle = o.vehicle;
  request.kit = o.kit;
  request.props = o.props;
  request.ejectAt = o.ejectAt;
  request.useKitAt = o.useKitAt;
  request.powerAt = o.powerAt;
  rf::DismountError error;
  auto result = rf::runHeadlessDismount(request, error);
  rf::log::setSink({});
  if (!result) return fail(error.message);
  std::printf("%s\n", result->toJson().c_str());
  return 0;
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
  if (o.headless && o.level) return runDismount(o);
  if (o.headless && !o.scenario.empty()) return runScenario(o);
  if (o.headless) return fail("--headless needs --level ID --doll ID --power F, or --scenario NAME");
  return rf::runWindowGame(o);
}
