/*
 * Moves a blade by hand until the look-ahead ray or a trigger contact hands a collider to
 * attach(). Without a rigid body on the other side it blows up at once; with one it is jointed to
 * that body, pushes it and lights the fuse. The fuse ends in the inherited BlowUp(), which also
 * ends the flight checks through exploded().
 */
#include "game/props/exploding_blade.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "game/base/gameplay_hooks.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/props/arrow.h"
#include "game/props/prop_support.h"

namespace rf {

void ExplodingBlade::describe(Fields<ExplodingBlade>& f) {
  f.base<Explosive>();
  f("canAttach", &ExplodingBlade::canAttach)("speed", &ExplodingBlade::speed)("flyClip", &ExplodingBlade::flyClip);
}

FixedJoint* ExplodingBlade::joint() const { return joint_.get(); }

void ExplodingBlade::awake() { collider = Ref<Collider>(gameObject().getComponent<Collider>()); }

void ExplodingBlade::shoot() {
  // The whoosh plays whatever the "Sound" setting says.
  props::playOnce(explodeAudio.get() ? explodeAudio.get() : props::explosionSource(engine()), flyClip);
  // The direction is fixed at launch, and attach() reuses it for the impulse.
  shootVector = transform().right();
  flying = true;
  transform().setParent(nullptr, true);
}

void ExplodingBlade::update() {
  if (!flying || exploded()) return;
  // The ray reports only colliders without a rigid body, so a hit found here leads to the
  // immediate blast; bodies are met through onTriggerEnter().
  if (Collider* c = props::flyAndLook(*this, shootVector, speed, engine().time().deltaTime(), hitR)) attach(*c);
}

void ExplodingBlade::onTriggerEnter(Collider& other) {
  if (flying) attach(other);
}

void ExplodingBlade::attach(Collider& c) {
  if (!canAttach || c.isTrigger() || exploded()) return;
  // Cleared first, so that a second contact cannot add another joint or start another fuse.
  canAttach = false;
  flying = false;
  RigidBody* otherBody = c.attachedRigidbody();
  if (!otherBody) {
    BlowUp();
    return;
  }
  auto& j = gameObject().addComponent<FixedJoint>();
  j.setEnablePreprocessing(false);
  j.setConnectedBody(otherBody);
  joint_ = Ref<FixedJoint>(j);
  if (Collider* own = collider.get()) own->setIsTrigger(false);
  if (RigidBody* rb = rigidbody.get()) props::makeStuckBody(*rb);

  GameObject& target = c.gameObject();
  if (DollPart* part = target.getComponent<DollPart>()) {
    if (Collider* own = collider.get()) part->IgnoreCollider(*own);
    // The fraction is dropped: speed 25 with a multiplier of 0.5 gives 12.
    part->Damage(static_cast<int>(speed * part->partDamageMulti), target.transform().position());
    if (Doll* d = part->doll()) d->NoVelocity();
  }
  otherBody->addForce(shootVector * kHitImpulse, ForceMode::Impulse);
  fuse_ = startSequence(fuse());
}

Sequence ExplodingBlade::fuse() {
  co_await waitSeconds(kFuse);
  // Cleared before the blast, so fuseBurning() already answers false while BlowUp() runs.
  fuse_ = {};
  // Read before the blast: the joint goes with the blade.
  FixedJoint* j = joint_.get();
  // If the joint or the body it held is gone by now, the blast comes without slow motion.
  bool heldByBody = j && j->connectedBody();
  BlowUp();
  GameplayHooks* h = props::hooks(engine());
  if (heldByBody && props::slowOn() && h) h->slowTime(kSlowSeconds);
}

}  // namespace rf
