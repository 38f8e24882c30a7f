/*
 * Makes the gameplay behaviours known to a game setup: it fills the component registry, installs
 * the controller hooks on the engine and hands over two callbacks, one gathering clip names from
 * an object tree and one loading effect templates. The callbacks capture nothing and work only on
 * their arguments.
 */
#include "game/gameplay/gameplay_components.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "game/base/game_setup.h"
#include "game/gameplay/bounce_when_hit.h"
#include "game/gameplay/camera_overview.h"
#include "game/gameplay/controller_hooks.h"
#include "game/gameplay/followers.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/ingame_camera.h"
#include "game/gameplay/level.h"
#include "game/gameplay/prop_placer.h"
#include "game/gameplay/random_hexagon.h"
#include "game/gameplay/slow_time_on_hit.h"

namespace rf {

void registerGameplay(GameSetup& setup) {
  ComponentRegistry& registry = setup.components();
  // Content refers to a behaviour by this string, so the string has to stay the same even if the
  // class is renamed.
  registry.add<Level>("Level");
  registry.add<PropPlacer>("PropPlacer");
  registry.add<BounceWhenHit>("BounceWhenHit");
  registry.add<RandomHexagon>("RandomHexagon");
  registry.add<GameController>("GameController");
  registry.add<IngameCamera>("IngameCamera");
  registry.add<GameTimeManager>("GameTimeManager");
  registry.add<GameParticlesManager>("GameParticlesManager");
  registry.add<SlowTimeOnHit>("SlowTimeOnHit");
  registry.add<CameraOverview>("CameraOverview");
  registry.add<ZOR_FollowTarget>("ZOR_FollowTarget");
  registry.add<ZOR_CamFollower>("ZOR_CamFollower");
  registry.add<CameraDemoPack>("CameraDemoPack");
  registerControllerHooks(setup.engine());
  setup.addClipNames([](const GameObject& root, std::vector<std::string>& names) {
    // Names are added without a check for duplicates: two components with the same clip add it
    // twice.
    for (BounceWhenHit* b : root.getComponentsInChildren<BounceWhenHit>(true))
      if (!b->bounceClip.empty()) names.push_back(b->bounceClip);
  });
  setup.addTemplateLoader([](Engine& engine, const std::filesystem::path& contentDir) {
    // An empty contentDir is passed on as an empty path, which selects the default folder; joining
    // it with "effects" would instead name a folder relative to the working directory.
    GameParticlesManager::loadEffectTemplates(engine,
                                              contentDir.empty() ? std::filesystem::path{} : contentDir / "effects");
  });
}

}  // namespace rf
