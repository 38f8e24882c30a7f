#include "game/vehicles/firework_missile.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "game/props/explosive.h"
#include "game/vehicles/vehicle_part.h"

namespace rf {

void FireworkMissile::describe(Fields<FireworkMissile>& f) {
  f.base<Vehicle>();
  f("launchDuration", &FireworkMissile::launchDuration)("launchForce", &FireworkMissile::launchForce)(
      "startpush", &FireworkMissile::startpush)("endpush", &FireworkMissile::endpush)("explo", &FireworkMissile::explo);
}

void FireworkMissile::startEngine(float amount, Doll&) {
  releaseParts();
  if (launch_) stopSequence(launch_);
  launch_ = startSequence(launch(amount));
}

Sequence FireworkMissile::launch(float amount) {
  Ref<RigidBody> body;
  if (VehiclePart* part = PartToPush()) body = Ref<RigidBody>(part->gameObject().getComponent<RigidBody>());
  double t = 0;
  while (t < launchDuration) {
    const float dt = engine().time().fixedDeltaTime();
    GameObject* from = startpush.get();
    GameObject* to = endpush.get();
    RigidBody* rb = body.get();
    if (rb && from && to) {
      // The push follows the time scale: a rocket lit in slow motion shoves more gently
      // for the whole of its burn.
      const Vec3 dir = from->transform().position() - to->transform().position();
      rb->addForce(dir * (launchForce * amount * engine().time().timeScale()), ForceMode::Force);
    }
    t += dt;
    co_await nextFixedStep();
  }
  launch_ = {};
  if (Explosive* charge = explo.get()) {
    if (auto* rb = charge->gameObject().getComponent<RigidBody>()) tearOffParts(*rb);
    charge->BlowUp();
  }
}

void FireworkMissile::tearOffParts(RigidBody& charge) {
  // The blast takes the rocket's body with it; what was fixed to it breaks off first, so the
  // rocket's pieces count as broken vehicle parts like any other vehicle's.
  for (auto& p : parts) {
    VehiclePart* part = p.get();
    if (!part) continue;
    for (Joint* j : part->gameObject().getComponents<Joint>()) {
      if (j->broken() || j->connectedBody().get() != &charge) continue;
      const float force = j->breakForce();
      scene().destroy(*j);
      part->onJointBreak(force);
    }
  }
}

}  // namespace rf
