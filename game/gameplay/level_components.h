#pragma once
// Registers the catalogue and level behaviours under their content names.

namespace rf {

class ComponentRegistry;

/// InstantiateObject, Level, PropPlacer, Ground, BounceWhenHit, RandomHexagon,
/// DontGoThroughThings.
void registerLevelComponents(ComponentRegistry& registry);

}  // namespace rf
