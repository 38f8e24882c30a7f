#pragma once
// Registers the doll's behaviours under their content names.

namespace rf {

class ComponentRegistry;

/// Doll, DollAnima, DollPart, GroundDetector.
void registerDollComponents(ComponentRegistry& registry);

}  // namespace rf
