/*
 * Registers the hero behaviours in the setup's component registry, each under a string that
 * content refers to and that must therefore stay the same when a class is renamed.
 */
#include "game/heroes/hero_components.h"

#include "engine/core/fields.h"
#include "game/base/game_setup.h"
#include "game/heroes/grappling.h"
#include "game/heroes/showers.h"
#include "game/heroes/try_doll.h"

namespace rf {

void registerHeroes(GameSetup& setup) {
  ComponentRegistry& registry = setup.components();
  registry.add<Grapplingg>("Grapplingg");
  registry.add<GrapplingHook>("GrapplingHook");
  registry.add<ExplodingBladeShower>("ExplodingBladeShower");
  registry.add<ShieldShower>("ShieldShower");
  registry.add<CaptainShield>("CaptainShield");
  registry.add<TryDoll>("TryDoll");
}

}  // namespace rf
