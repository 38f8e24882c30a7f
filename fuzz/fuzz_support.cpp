#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <string>

#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_components.h"
#include "game/base/game_setup.h"
#include "game/base/layers.h"
#include "game/doll/doll_components.h"
#include "game/gameplay/gameplay_components.h"
#include "game/heroes/hero_components.h"
#include "game/props/prop_components.h"
#include "game/vehicles/vehicle_components.h"

namespace rf::fuzz {

void silenceLog() {
  log::setSink([](log::Kind, std::string_view) {});
}

std::unique_ptr<Engine> registeredEngine() {
  auto engine = std::make_unique<Engine>(EngineConfig{1, 1.0f / 60.0f});
  Engine& e = *engine;
  layers::setupGameLayers(e.emplace<PhysicsWorld>(e));
  registerRenderComponents(e.components());
  registerAudioComponents(e.components());
  GameSetup setup(e);
  registerGameBase(setup);
  registerDoll(setup);
  registerVehicles(setup);
  registerProps(setup);
  registerHeroes(setup);
  registerGameplay(setup);
  return engine;
}

std::filesystem::path tempFolder(std::string_view name) {
  auto p = std::filesystem::temp_directory_path() /
           ("ragfall-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(p);
  return p;
}

}  // namespace rf::fuzz
