/*
 * Ties each level and catalogue behaviour class to the string the component registry files it
 * under. The strings are written out separately from the C++ class names, so renaming a class must
 * leave its string alone.
 */
#include "game/gameplay/level_components.h"

#include "engine/core/fields.h"
#include "game/gameplay/bounce_when_hit.h"
#include "game/gameplay/dont_go_through_things.h"
#include "game/gameplay/ground.h"
#include "game/gameplay/instantiate_object.h"
#include "game/gameplay/level.h"
#include "game/gameplay/prop_placer.h"
#include "game/gameplay/random_hexagon.h"

namespace rf {

void registerLevelComponents(ComponentRegistry& registry) {
  registry.add<InstantiateObject>("InstantiateObject");
  registry.add<Level>("Level");
  registry.add<PropPlacer>("PropPlacer");
  registry.add<Ground>("Ground");
  registry.add<BounceWhenHit>("BounceWhenHit");
  registry.add<RandomHexagon>("RandomHexagon");
  registry.add<DontGoThroughThings>("DontGoThroughThings");
}

}  // namespace rf
