#pragma once
// Registers the doll's behaviours under their content names.

namespace rf {

class GameSetup;

/// Doll, DollAnima, DollPart, GroundDetector, and the clips the dolls voice.
void registerDoll(GameSetup& setup);

}  // namespace rf
