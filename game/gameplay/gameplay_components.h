#pragma once
// Registers the gameplay library with an engine: its behaviours under their content names,
// the clips and effect templates they use, and the hooks the lower libraries call.

namespace rf {

class GameSetup;

/// InstantiateObject's pools: Level, PropPlacer, BounceWhenHit, RandomHexagon; the scene's
/// GameController, IngameCamera, GameTimeManager, GameParticlesManager, SlowTimeOnHit.
void registerGameplay(GameSetup& setup);

}  // namespace rf
