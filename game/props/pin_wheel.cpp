/*
 * Each use plays the clip, shows the fan and pushes the kit's own body upward on each fixed step
 * until launchDuration has passed, then hides the fan. The joint is left in place, so a later use
 * lifts the same body part.
 */
#include "game/props/pin_wheel.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "game/props/prop_support.h"

namespace rf {

void PinWheel::describe(Fields<PinWheel>& f) {
  f.base<Kit>();
  f("fan", &PinWheel::fan)("launchDuration", &PinWheel::launchDuration)("launchForce", &PinWheel::launchForce)(
      "pinWheelSound", &PinWheel::pinWheelSound)("pinWheelClip", &PinWheel::pinWheelClip);
}

void PinWheel::awake() {
  Kit::awake();
  if (GameObject* f = fan.get()) f->setActive(false);
}

int PinWheel::useKit() {
  if (useCount > 0) {
    // Otherwise a use during a spin would leave two coroutines pushing at once, and the older
    // would hide the fan before the newer had finished.
    stopSequence(spin_);
    spin_ = startSequence(spin());
    useCount -= 1;
  }
  return useCount;
}

Sequence PinWheel::spin() {
  ++spinsStarted_;
  props::playOnce(pinWheelSound.get(), pinWheelClip);
  if (GameObject* f = fan.get()) f->setActive(true);
  float t = 0;
  while (t < launchDuration) {
    if (RigidBody* rb = rigidbody.get())
      rb->addForce(Vec3{0, 1, 0} * (launchForce * engine().time().timeScale()), ForceMode::Force);
    t += engine().time().fixedDeltaTime();
    co_await nextFixedStep();
  }
  if (GameObject* f = fan.get()) f->setActive(false);
  spin_ = {};
}

}  // namespace rf
