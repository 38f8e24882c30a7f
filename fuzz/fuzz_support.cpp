#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <string>
#include <system_error>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "game/base/game_setup.h"
#include "game/base/layers.h"
#include "game/startup/game_bootstrap.h"

namespace rf::fuzz {

void silenceLog() {
  log::setSink([](log::Kind, std::string_view) {});
}

std::unique_ptr<Engine> registeredEngine() {
  auto engine = std::make_unique<Engine>(EngineConfig{1, 1.0f / 60.0f});
  Engine& e = *engine;
  layers::setupGameLayers(e.emplace<PhysicsWorld>(e));
  GameSetup setup(e);
  registerGameSubsystems(setup);
  return engine;
}

namespace {
// Removes the folders at a normal exit (libFuzzer's time limit ends in exit()); a run that
// found a crash keeps its folder for a look.
struct TempFolders {
  std::vector<std::filesystem::path> made;
  ~TempFolders() {
    for (const auto& p : made) {
      std::error_code ec;
      std::filesystem::remove_all(p, ec);
    }
  }
};
TempFolders& tempFolders() {
  static TempFolders folders;
  return folders;
}
}  // namespace

std::filesystem::path tempFolder(std::string_view name) {
  auto p =
      std::filesystem::temp_directory_path() / ("ragfall-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(p);
  tempFolders().made.push_back(p);
  return p;
}

}  // namespace rf::fuzz
