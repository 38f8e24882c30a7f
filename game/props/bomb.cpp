/*
 * Turns a kit use, a hard landing on Ground or a direct call into a single blast. Each route ends
 * in BlowUp(), where exploded_ lets only the first one through. The blast pushes the surroundings,
 * shakes the camera, shows the effect and destroys the bomb's object.
 */
#include "game/props/bomb.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/base/gameplay_hooks.h"
#include "game/base/ground.h"
#include "game/props/prop_support.h"

namespace rf {

void Bomb::describe(Fields<Bomb>& f) {
  f.base<Kit>();
  f("triggerForce", &Bomb::triggerForce)("blowForce", &Bomb::blowForce)("blowRadius", &Bomb::blowRadius)(
      "shakeDuration", &Bomb::shakeDuration)("explosionClip", &Bomb::explosionClip);
}

void Bomb::start() { explodeAudio = Ref<AudioSource>(props::explosionSource(engine())); }

int Bomb::useKit() {
  // The use is counted even if the bomb has already gone off and BlowUp() does nothing.
  useCount -= 1;
  BlowUp();
  return useCount;
}

int Bomb::landingStrength(const Collision& collision) const {
  float v = 0;
  if (collision.rigidbody) {
    v = collision.relativeVelocity.length() + collision.rigidbody->velocity().length();
  } else {
    // Against static ground the relative velocity is the bomb's own speed as it struck;
    // its body's velocity now is what the contact left of it.
    v = collision.relativeVelocity.length();
  }
  return static_cast<int>(std::nearbyint(v));
}

void Bomb::onCollisionEnter(const Collision& collision) {
  if (exploded_ || !collision.gameObject || !collision.gameObject->getComponent<Ground>()) return;
  // The strength is rounded before the comparison: with a triggerForce of 25, an impact of 25.4
  // becomes 25 and does nothing, while 25.6 becomes 26 and sets the bomb off.
  if (static_cast<float>(landingStrength(collision)) > triggerForce) BlowUp();
}

void Bomb::BlowUp() {
  if (exploded_) return;
  exploded_ = true;
  stopAllSequences();
  Vec3 center = transform().position();
  // With the default blowForce of 30 the two forces passed are 45 and 150.
  props::kitBlast(*this, center, blowForce * kPushFactor, blowRadius, rigidbody.get(), blowForce * 5);
  props::shakeCamera(engine(), shakeDuration, 1.0f);
  if (auto* h = props::hooks(engine())) h->showExplosion(center);
  if (soundOn()) props::playOnce(explodeAudio.get(), explosionClip);
  scene().destroy(gameObject());
}

}  // namespace rf
