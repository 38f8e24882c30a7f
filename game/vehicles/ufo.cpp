/*
 * Runs the lift as a sequence that pushes the first part once per fixed step until flyTime is used
 * up; flight_ is cleared at the end, which is how flying() turns false.
 */
#include "game/vehicles/ufo.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "game/vehicles/vehicle_part.h"

namespace rf {

void UFO::describe(Fields<UFO>& f) {
  f.base<Vehicle>();
  f("flyForce", &UFO::flyForce)("flyTime", &UFO::flyTime);
}

void UFO::startEngine(float, Doll&) {
  releaseParts();
  // Stopping the earlier lift keeps two from pushing at once.
  if (flight_) stopSequence(flight_);
  flight_ = startSequence(fly());
}

Sequence UFO::fly() {
  Ref<RigidBody> body;
  if (VehiclePart* part = PartToPush()) body = Ref<RigidBody>(part->gameObject().getComponent<RigidBody>());
  // The lift does not depend on the charge: an empty bar still takes off.
  double t = 0;
  while (t < flyTime) {
    const float dt = engine().time().fixedDeltaTime();
    // With flyForce 1000 and a step of 0.02 the force is (20, 20, 0). If the body is gone, the
    // time still runs out.
    if (RigidBody* rb = body.get()) rb->addForce(Vec3{1, 1, 0} * (flyForce * dt), ForceMode::Force);
    t += dt;
    co_await nextFixedStep();
  }
  flight_ = {};
}

}  // namespace rf
