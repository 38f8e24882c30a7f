/*
 * Frees the parts first, since a kinematic body would not react to the impulse, then pushes the
 * front one.
 */
#include "game/vehicles/bouncy_ball.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "game/vehicles/vehicle_part.h"

namespace rf {

void BouncyBall::describe(Fields<BouncyBall>& f) {
  f.base<Vehicle>();
  f("bounceForce", &BouncyBall::bounceForce);
}

void BouncyBall::startEngine(float amount, Doll&) {
  releaseParts();
  VehiclePart* part = PartToPush();
  RigidBody* rb = part ? part->gameObject().getComponent<RigidBody>() : nullptr;
  // At bounceForce 400 and amount 0.5 the impulse is (400, 200, 0).
  if (rb) rb->addForce(Vec3{2, 1, 0} * (bounceForce * amount), ForceMode::Impulse);
}

}  // namespace rf
