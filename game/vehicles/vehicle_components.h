#pragma once
// Registers the vehicle behaviours under their content names.

namespace rf {

class ComponentRegistry;

/// Vehicle, VehiclePart, VehicleWheel, BouncyBall, Bouncy, Canon, FireworkMissile, UFO.
void registerVehicleComponents(ComponentRegistry& registry);

}  // namespace rf
