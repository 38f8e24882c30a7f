#include "game/props/arrow.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/base/gameplay_hooks.h"
#include "game/base/layers.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/props/bomb.h"
#include "game/props/explosive.h"
#include "game/props/prop_support.h"

namespace rf {

namespace props {

Collider* flyAndLook(Component& self, Vec3 direction, float speed, float dt, RaycastHit& hit) {
  Transform& t = self.transform();
  t.setPosition(t.position() + direction * (speed * dt));
  PhysicsWorld* world = physics(self.engine());
  if (!world) return nullptr;
  // Triggers are not scenery (a projectile passes through them), so they must not hide a
  // wall behind them from the ray.
  auto found = world->raycast(t.position(), direction, kLookAhead, layers::kSolidMask, /*hitTriggers=*/false);
  if (!found || !found->collider || found->rigidbody) return nullptr;
  hit = *found;
  return found->collider;
}

void makeStuckBody(RigidBody& rb) {
  rb.setKinematic(false);
  rb.setUseGravity(true);
  rb.setConstraints(RigidBodyConstraints::FreezePositionZ | RigidBodyConstraints::FreezeRotationX |
                    RigidBodyConstraints::FreezeRotationY);
}

}  // namespace props

void Arrow::describe(Fields<Arrow>& f) {
  f.base<GroundDetector>();
  f("canAttach", &Arrow::canAttach)("speed", &Arrow::speed)("shootClip", &Arrow::shootClip)("hitClip", &Arrow::hitClip);
}

void Arrow::awake() {
  collider = Ref<Collider>(gameObject().getComponent<Collider>());
  body_ = Ref<RigidBody>(gameObject().getComponent<RigidBody>());
  auto& audio = gameObject().addComponent<AudioSource>();
  audio.volume = 0.1f;
  audio.playOnAwake = false;
  arrowAudio = Ref<AudioSource>(audio);
}

RigidBody* Arrow::stuckInBody() const { return stuckIn_.get(); }

int Arrow::hitDamage(float speed, float partDamageMulti) { return static_cast<int>(speed * partDamageMulti); }

void Arrow::shoot() {
  shootVector = transform().right();
  flying = true;
  transform().setParent(nullptr, true);
  if (props::soundOn()) props::playOnce(arrowAudio.get(), shootClip);
}

void Arrow::update() {
  if (!flying) return;
  if (Collider* c = props::flyAndLook(*this, shootVector, speed, engine().time().deltaTime(), hitR)) {
    attach(*c);
    return;
  }
  // Past the course there is nothing left to hit: a miss would fly on for the rest of the
  // dismount, moved and looked ahead for every frame.
  if (GameplayHooks* h = gameplayHooks(engine()); h && h->outsideCourse(transform().position())) removeSelf();
}

void Arrow::onTriggerEnter(Collider& other) {
  if (flying) attach(other);
}

void Arrow::removeSelf() {
  canAttach = false;
  flying = false;
  scene().destroy(gameObject());
}

void Arrow::foldInto(RigidBody& host) {
  if (Collider* own = collider.get()) own->setEnabled(false);
  if (RigidBody* rb = body_.get()) rb->setEnabled(false);
  transform().setParent(&host.transform(), true);
  stuckIn_ = Ref<RigidBody>(host);
}

void Arrow::attach(Collider& c) {
  if (!canAttach) return;
  GameObject& target = c.gameObject();
  if (auto* explosive = target.getComponent<Explosive>()) {
    removeSelf();
    explosive->BlowUp();
    return;
  }
  if (auto* bomb = target.getComponent<Bomb>()) {
    removeSelf();
    bomb->BlowUp();
    return;
  }
  if (c.isTrigger()) return;

  attachedName = target.name();
  canAttach = false;
  flying = false;
  if (Collider* own = collider.get()) own->setIsTrigger(false);
  RigidBody* otherBody = c.attachedRigidbody();
  if (otherBody) {
    foldInto(*otherBody);
  } else if (RigidBody* rb = body_.get()) {
    // Held fast by the scenery, it becomes scenery: a collider without a body, as still
    // as a body jointed to the world and with nothing left to simulate.
    rb->setEnabled(false);
    if (Collider* own = collider.get())
      if (auto* world = props::physics(engine())) world->ignoreCollision(*own, c);
  }

  if (DollPart* part = target.getComponent<DollPart>()) {
    if (Collider* own = collider.get()) part->IgnoreCollider(*own);
    part->Damage(hitDamage(speed, part->partDamageMulti), target.transform().position());
    if (Doll* d = part->doll()) d->NoVelocity();
  }
  if (props::soundOn()) props::playOnce(arrowAudio.get(), hitClip);
  if (otherBody) otherBody->addForce(shootVector * kHitImpulse, ForceMode::Impulse);
}

}  // namespace rf
