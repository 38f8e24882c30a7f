/*
 * Collects what the subsystems add to an engine and replays it later. Component types go straight
 * into the engine's registry, while template loaders and clip-name callbacks are only queued, and
 * run when loadTemplates or clipNames is called.
 */
#include "game/base/game_setup.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "game/base/dont_go_through_things.h"
#include "game/base/ground.h"
#include "game/base/hud_label.h"
#include "game/base/instantiate_object.h"
#include "game/base/is_visible_by_cam.h"

namespace rf {

ComponentRegistry& GameSetup::components() const { return engine_.components(); }

void GameSetup::loadTemplates(const std::filesystem::path& contentDir) const {
  // Reads the queue as it stands, so a loader added after this call is not run by it.
  for (const TemplateLoader& load : loaders_) load(engine_, contentDir);
}

void GameSetup::clipNames(const GameObject& root, std::vector<std::string>& names) const {
  for (const ClipNames& add : clipNames_) add(root, names);
}

void registerGameBase(GameSetup& setup) {
  ComponentRegistry& registry = setup.components();
  registry.add<InstantiateObject>("InstantiateObject");
  registry.add<Ground>("Ground");
  registry.add<DontGoThroughThings>("DontGoThroughThings");
  registry.add<IsVisibleByCam>("IsVisibleByCam");
  registry.add<HudLabel>("HudLabel");
}

}  // namespace rf
