#pragma once
// Registers the vehicle behaviours under their content names.

namespace rf {

class GameSetup;

/// Vehicle, VehiclePart, VehicleWheel, BouncyBall, Bouncy, Canon, FireworkMissile, UFO, and
/// the engine clips of the vehicles.
void registerVehicles(GameSetup& setup);

}  // namespace rf
