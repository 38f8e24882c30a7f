/*
 * Fires the doll instead of driving the vehicle: this launch never calls releaseParts or the base
 * startEngine, and the impulse goes to the doll's hip body.
 */
#include "game/vehicles/canon.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"

namespace rf {

void Canon::describe(Fields<Canon>& f) {
  f.base<Vehicle>();
  f("shootForce", &Canon::shootForce)("shootAudio", &Canon::shootAudio);
}

void Canon::startEngine(float amount, Doll& d) {
  // The cannon itself never moves: its bodies stay kinematic where they stand.
  DollPart* hip = d.findPart("Hip");
  RigidBody* rb = hip ? hip->gameObject().getComponent<RigidBody>() : nullptr;
  // Without a hip body the launch ends here, so the shot sound is skipped as well.
  if (!rb) {
    log::error("cannon '{}': the doll has no \"Hip\" body to fire", gameObject().name());
    return;
  }
  // With shootForce 100, amount 0 gives 100 and amount 1 gives 150.
  rb->addForce(hip->transform().up() * (shootForce * (1 + amount * 0.5f)), ForceMode::Impulse);
  if (soundAllowed()) playKnownClip(shootAudio.get());
}

}  // namespace rf
