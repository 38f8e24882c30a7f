/*
 * Ties the vehicle behaviours to the names content uses for them, and gives the setup a collector
 * that lists the engine clips found under a root object.
 */
#include "game/vehicles/vehicle_components.h"

#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "game/base/game_setup.h"
#include "game/vehicles/bouncy.h"
#include "game/vehicles/bouncy_ball.h"
#include "game/vehicles/canon.h"
#include "game/vehicles/firework_missile.h"
#include "game/vehicles/ufo.h"
#include "game/vehicles/vehicle.h"
#include "game/vehicles/vehicle_part.h"
#include "game/vehicles/vehicle_wheel.h"

namespace rf {

void registerVehicles(GameSetup& setup) {
  ComponentRegistry& registry = setup.components();
  registry.add<Vehicle>("Vehicle");
  registry.add<VehiclePart>("VehiclePart");
  registry.add<VehicleWheel>("VehicleWheel");
  registry.add<BouncyBall>("BouncyBall");
  registry.add<Bouncy>("Bouncy");
  registry.add<Canon>("Canon");
  registry.add<FireworkMissile>("FireworkMissile");
  registry.add<UFO>("UFO");
  // Gathers only the two names held by the vehicle itself; hit and crash sounds sit on the audio
  // sources of the copied rig. Empty names are skipped but duplicates are not: two vehicles
  // sharing one clip add it twice.
  setup.addClipNames([](const GameObject& root, std::vector<std::string>& names) {
    for (Vehicle* v : root.getComponentsInChildren<Vehicle>(true))
      for (const std::string* clip : {&v->vehicleEngine, &v->vehicleRev})
        if (!clip->empty()) names.push_back(*clip);
  });
}

}  // namespace rf
