#pragma once
// Registers the heroes' behaviours under their content names.

namespace rf {

class ComponentRegistry;

/// Grapplingg, GrapplingHook, ExplodingBladeShower, ShieldShower, CaptainShield, TryDoll.
void registerHeroComponents(ComponentRegistry& registry);

}  // namespace rf
