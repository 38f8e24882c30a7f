#include "game/vehicles/vehicle_components.h"

#include "engine/core/fields.h"
#include "game/vehicles/bouncy.h"
#include "game/vehicles/bouncy_ball.h"
#include "game/vehicles/canon.h"
#include "game/vehicles/firework_missile.h"
#include "game/vehicles/ufo.h"
#include "game/vehicles/vehicle.h"
#include "game/vehicles/vehicle_part.h"
#include "game/vehicles/vehicle_wheel.h"

namespace rf {

void registerVehicleComponents(ComponentRegistry& registry) {
  registry.add<Vehicle>("Vehicle");
  registry.add<VehiclePart>("VehiclePart");
  registry.add<VehicleWheel>("VehicleWheel");
  registry.add<BouncyBall>("BouncyBall");
  registry.add<Bouncy>("Bouncy");
  registry.add<Canon>("Canon");
  registry.add<FireworkMissile>("FireworkMissile");
  registry.add<UFO>("UFO");
}

}  // namespace rf
