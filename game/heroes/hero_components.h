#pragma once
// Registers the heroes' behaviours under their content names.

namespace rf {

class GameSetup;

/// Grapplingg, GrapplingHook, ExplodingBladeShower, ShieldShower, CaptainShield, TryDoll.
void registerHeroes(GameSetup& setup);

}  // namespace rf
