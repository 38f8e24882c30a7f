/*
 * Sets off a one-time blast after a hard enough collision or a direct call. onCollisionEnter()
 * weighs the impact against triggerForce, and BlowUp() pushes the bodies in range, plays the
 * effects and destroys the object. Subclasses share the exploded_ state through exploded(), and
 * the handles filled in onEnable() serve them too.
 */
#include "game/props/explosive.h"

#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/base/gameplay_hooks.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/props/prop_support.h"

namespace rf {

void Explosive::describe(Fields<Explosive>& f) {
  f("triggerForce", &Explosive::triggerForce)("blowForce", &Explosive::blowForce)("blowRadius", &Explosive::blowRadius)(
      "shakeDuration", &Explosive::shakeDuration)("explosionClip", &Explosive::explosionClip)(
      "explodingIronManRocket", &Explosive::explodingIronManRocket);
}

void Explosive::onEnable() {
  rigidbody = Ref<RigidBody>(props::ownBody(gameObject()));
  explodeAudio = Ref<AudioSource>(props::explosionSource(engine()));
}

int Explosive::impactStrength(const Collision& collision) {
  if (!collision.rigidbody) return -1;
  float x = collision.relativeVelocity.length() + collision.rigidbody->velocity().length();
  return static_cast<int>(x);
}

void Explosive::onCollisionEnter(const Collision& collision) {
  if (exploded_) return;
  int x = impactStrength(collision);
  // The first test keeps the -1 for a missing body from counting even under a negative
  // triggerForce. Because of the truncation, 10.9 counts as 10 and does not exceed a triggerForce
  // of 10; it takes 11.
  if (x >= 0 && static_cast<float>(x) > triggerForce) BlowUp();
}

void Explosive::BlowUp() {
  if (exploded_) return;
  // Set before anything is pushed, so a call arriving during the blast returns at once.
  exploded_ = true;
  // A delayed blow-up still waiting (a stuck blade's second) must not come back.
  stopAllSequences();

  Vec3 center = transform().position();
  if (auto* world = props::physics(engine())) {
    std::vector<Collider*> found = world->overlapSphere(center, blowRadius, props::kBlastMask, /*hitTriggers=*/false);
    // The overlap answers raw pointers; the pushes below never destroy anything, but the
    // doll's NoVelocity is user code, so re-check each collider by handle.
    std::vector<Ref<Collider>> handles(found.begin(), found.end());
    bool dollHandled = false;
    for (auto& h : handles) {
      Collider* c = h.get();
      if (!c || &c->gameObject() == &gameObject()) continue;
      DollPart* part = c->gameObject().getComponent<DollPart>();
      // The first part found with a doll stands for the doll as a whole: the doll is stopped, then
      // only its hip is pushed. NoVelocity() has to come before the push, or it would act on the
      // new impulse as well. Parts found later skip this branch and are pushed through their own
      // bodies.
      if (part && !dollHandled && part->doll()) {
        dollHandled = true;
        Doll* doll = part->doll();
        doll->NoVelocity();
        if (DollPart* hip = doll->hip.get()) {
          if (RigidBody* hipBody = hip->rigidbody.get()) {
            Vec3 d = (hip->transform().position() - center).normalized();
            hipBody->addForce(d * blowForce, ForceMode::Impulse);
          }
        }
        continue;
      }
      if (RigidBody* rb = props::ownBody(c->gameObject())) {
        // Only the direction depends on the position. There is no falloff, so a body 1 unit away
        // gets the same impulse of 60 as one 4 units away.
        Vec3 d = (c->transform().position() - center).normalized();
        rb->addForce(d * blowForce, ForceMode::Impulse);
        continue;
      }
      // A collider whose object has no body may be a child shape of one that has, so the direct
      // parent is tried, but nothing higher up. A parent with two such children in range is pushed
      // twice.
      Transform* parent = c->transform().parent();
      if (!parent) continue;
      if (RigidBody* rb = props::ownBody(parent->gameObject())) {
        Vec3 d = (rb->transform().position() - center).normalized();
        rb->addForce(d * blowForce, ForceMode::Impulse);
      }
    }
  }

  if (auto* h = props::hooks(engine())) {
    if (explodingIronManRocket)
      h->showRocketExplosion(center);
    else
      h->showExplosion(center);
  }
  props::shakeCamera(engine(), shakeDuration, 0.5f);
  if (props::soundOn()) props::playOnce(explodeAudio.get(), explosionClip);
  scene().destroy(gameObject());
}

}  // namespace rf
