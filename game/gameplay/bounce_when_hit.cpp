/*
 * Pushes a doll part off this surface with one impulse on arrival and plays a clip for it. The
 * audio source is made in awake, and the collision handler filters out everything that is not a
 * fast enough doll part.
 */
#include "game/gameplay/bounce_when_hit.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "game/doll/doll_part.h"

namespace rf {

void BounceWhenHit::describe(Fields<BounceWhenHit>& f) {
  f("force", &BounceWhenHit::force)("bounceClip", &BounceWhenHit::bounceClip)("minSpeed", &BounceWhenHit::minSpeed);
}

void BounceWhenHit::awake() {
  auto& audio = gameObject().addComponent<AudioSource>();
  audio.playOnAwake = false;
  ballAudio = &audio;
}

void BounceWhenHit::onCollisionEnter(const Collision& c) {
  DollPart* part = c.gameObject ? c.gameObject->getComponent<DollPart>() : nullptr;
  if (!part) return;
  // The part's own body takes the kick when it has one, but the direction below is still measured
  // from the body in the collision.
  RigidBody* body = part->rigidbody ? part->rigidbody.get() : c.rigidbody;
  if (!body || !c.rigidbody || c.contacts.empty()) return;
  if (c.relativeVelocity.length() < minSpeed) return;
  // Away from where it touched; a hit dead on the centre gives no direction.
  Vec3 d = (c.rigidbody->position() - c.contacts.front().point).normalized();
  body->addForce(d * force, ForceMode::Impulse);
  if (DollPart::soundSetting() && ballAudio) ballAudio->playOneShot(bounceClip);
}

}  // namespace rf
