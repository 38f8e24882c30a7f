/*
 * Burns a rocket and then blows it up, driven by one coroutine. useKit() starts launch(), which
 * shows the trail, pushes the kit's own body upward on each fixed step, and ends in Detach() and
 * BlowUp(). The push reaches the doll through the joint that StartSimulate() made, so that call
 * has to come first.
 */
#include "game/props/missile.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderers.h"
#include "game/base/gameplay_hooks.h"
#include "game/props/prop_support.h"

namespace rf {

void Missile::describe(Fields<Missile>& f) {
  f.base<Kit>();
  f("trailRenderer", &Missile::trailRenderer)("launchDuration", &Missile::launchDuration)(
      "launchForce", &Missile::launchForce)("blowForce", &Missile::blowForce)("blowRadius", &Missile::blowRadius)(
      "shakeDuration", &Missile::shakeDuration)("missileSound", &Missile::missileSound)(
      "missileSizzleClip", &Missile::missileSizzleClip)("missileExplosionClip", &Missile::missileExplosionClip);
}

void Missile::awake() {
  Kit::awake();
  if (TrailRenderer* t = trailRenderer.get()) t->setEnabled(false);
}

int Missile::useKit() {
  useCount -= 1;
  launch_ = startSequence(launch());
  return useCount;
}

Sequence Missile::launch() {
  props::playOnce(missileSound.get(), missileSizzleClip);
  if (TrailRenderer* t = trailRenderer.get()) {
    t->clear();
    t->setEnabled(true);
  }
  // Game time, so slow motion stretches the burn but also weakens it.
  float t = 0;
  while (t < launchDuration) {
    if (RigidBody* rb = rigidbody.get())
      rb->addForce(Vec3{0, 1, 0} * (launchForce * engine().time().timeScale()), ForceMode::Force);
    t += engine().time().fixedDeltaTime();
    co_await nextFixedStep();
  }
  // From here launching() answers false, before the joint goes and the blast begins.
  launch_ = {};
  Detach();
  BlowUp();
}

void Missile::BlowUp() {
  // The flag is set ahead of the blast and the hooks, so a repeated call cannot explode or report
  // the kit twice.
  if (exploded_) return;
  exploded_ = true;
  // BlowUp() is public, so it may be called while the burn is still running.
  stopAllSequences();
  props::playOnce(missileSound.get(), missileExplosionClip);
  Vec3 center = transform().position();
  props::kitBlast(*this, center, blowForce, blowRadius, rigidbody.get(), blowForce * 5);
  GameplayHooks* h = props::hooks(engine());
  if (h) h->showExplosion(center);
  props::shakeCamera(engine(), shakeDuration, 1.0f);
  if (h) h->kitUsedUp();
  scene().destroy(gameObject());
}

}  // namespace rf
