/*
 * Answers a doll part's touch with a delayed impulse away from the glove. The contact clears
 * canActive, saves the body to hit and restarts the tween; punchLater() waits, then addForce()
 * pushes.
 */
#include "game/props/boxing.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "game/doll/doll_part.h"
#include "game/props/position_tween.h"

namespace rf {

void Boxing::describe(Fields<Boxing>& f) {
  f.base<Prop>();
  f("canActive", &Boxing::canActive)("punchForce", &Boxing::punchForce)("glove", &Boxing::glove);
}

void Boxing::onCollisionEnter(const Collision& collision) {
  if (!canActive || !collision.gameObject) return;
  DollPart* part = collision.gameObject->getComponent<DollPart>();
  if (!part) return;
  canActive = false;
  savedRB = part->rigidbody.get() ? part->rigidbody : Ref<RigidBody>(collision.rigidbody);
  if (PositionTween* t = glove.get()) t->restart();
  startSequence(punchLater());
}

Sequence Boxing::punchLater() {
  co_await waitSeconds(kPunchDelay);
  addForce();
}

void Boxing::addForce() {
  RigidBody* rb = savedRB.get();
  // The body may have been destroyed during the delay.
  if (!rb) return;
  Vec3 from = glove ? glove->transform().position() : transform().position();
  Vec3 d = rb->transform().position() - from;
  // Almost coinciding positions give no usable direction. Otherwise the distance is normalised
  // away, so the punch is equally strong near and far.
  if (d.length() < 0.00001f) return;
  rb->addForce(d.normalized() * punchForce, ForceMode::Impulse);
}

void Boxing::ResetBoxing() {
  if (PositionTween* t = glove.get()) t->resetToBeginning();
  canActive = true;
}

}  // namespace rf
