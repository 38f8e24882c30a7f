/*
 * Turns one trigger contact into a timed volley. A doll part entering the volume disarms the
 * turret and starts a sequence that aims, spawns and launches projectiles one at a time, waiting
 * between shots. `canAttack` is the arming state, and the volume's enabled flag is made to follow
 * it. The subclasses supply the projectile kind and the way the turret is armed again.
 */
#include "game/props/turret.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/doll/doll_part.h"
#include "game/props/arrow.h"
#include "game/props/exploding_blade.h"
#include "game/props/prop_support.h"

namespace rf {

// `projectile` is left out here because each subclass registers it under a field name of its own.
void ProjectileTurret::describe(Fields<ProjectileTurret>& f) {
  f.base<Prop>();
  f("aimer", &ProjectileTurret::aimer)("arrowCount", &ProjectileTurret::arrowCount)(
      "delayShoot", &ProjectileTurret::delayShoot)("canAttack", &ProjectileTurret::canAttack)(
      "barrel", &ProjectileTurret::barrel);
}

void ArrowTurret::describe(Fields<ArrowTurret>& f) {
  f.base<ProjectileTurret>();
  f("arrow", &ArrowTurret::projectile);
}

void BladeTurret::describe(Fields<BladeTurret>& f) {
  f.base<ProjectileTurret>();
  f("explodingBlade", &BladeTurret::projectile);
}

void ProjectileTurret::awake() {
  // The first trigger collider found becomes the volume. Without one, `volume_` stays empty and
  // matchVolumeToArming() does nothing.
  for (Collider* c : gameObject().getComponents<Collider>())
    if (c->isTrigger()) {
      volume_ = Ref<Collider>(*c);
      break;
    }
  matchVolumeToArming();
}

// Also follows `canAttack` when something else sets it.
void ProjectileTurret::fixedUpdate() { matchVolumeToArming(); }

void ProjectileTurret::matchVolumeToArming() {
  Collider* v = volume_.get();
  if (v && v->enabled() != canAttack) v->setEnabled(canAttack);
}

void ProjectileTurret::onTriggerEnter(Collider& other) {
  if (!canAttack) return;
  DollPart* part = other.gameObject().getComponent<DollPart>();
  if (!part) return;
  // Disarmed before the volley starts, so a second part entering finds `canAttack` false and
  // cannot start another.
  canAttack = false;
  matchVolumeToArming();
  // BladeTurret::allowShoot() re-arms without ending a volley, so an older one may still be
  // running here; stopping it keeps two from overlapping.
  stopSequence(volley_);
  volley_ = startSequence(volley(Ref<GameObject>(part->gameObject())));
}

Sequence ProjectileTurret::volley(Ref<GameObject> target) {
  GameObject* tpl = props::spawnTemplate(engine(), projectile, gameObject().name());
  for (int i = 0; tpl && i < arrowCount; ++i) {
    GameObject* t = target.get();
    if (!t) break;  // the doll was replaced: nothing left to shoot at
    fireAt(*t, *tpl);
    // The wait also follows the last shot: 10 shots at 0.2 s keep firing() true for about 2 s.
    co_await waitSeconds(delayShoot);
    // A template replaced meanwhile is looked up again rather than kept as a raw pointer.
    tpl = props::spawnTemplate(engine(), projectile, gameObject().name());
  }
  volley_ = {};
}

void ProjectileTurret::fireAt(const GameObject& target, GameObject& tpl) {
  Transform& aim = aimer ? aimer->transform() : transform();
  Vec3 from = aim.position();
  Vec3 to = target.transform().position();
  // The angle is in degrees from the +x axis: a target 3 right of and 3 above the aimer gives 45.
  float angle = std::atan2(to.y - from.y, to.x - from.x) * kRad2Deg;
  aim.setRotation(angle);
  // Read after the aimer has turned, because a barrel attached to it moves with it.
  Vec3 at = barrel ? barrel->transform().position() : from;
  GameObject& p = scene().instantiate(tpl, at, aim.rotation(), &transform());
  // Counted before the kind check, so a rejected projectile is included.
  ++shotsFired_;
  if (!shootProjectile(p)) {
    log::error("{}: template '{}' is not a projectile of this turret", gameObject().name(), tpl.name());
    scene().destroy(p);
  }
}

void ArrowTurret::ResetObject() {
  arrowCount = kResetArrowCount;
  canAttack = true;
  matchVolumeToArming();
  stopVolley();
}

void BladeTurret::allowShoot() {
  canAttack = true;
  matchVolumeToArming();
}

bool ArrowTurret::shootProjectile(GameObject& p) {
  Arrow* a = p.getComponent<Arrow>();
  if (!a) return false;
  a->shoot();
  return true;
}

bool BladeTurret::shootProjectile(GameObject& p) {
  ExplodingBlade* b = p.getComponent<ExplodingBlade>();
  if (!b) return false;
  b->shoot();
  return true;
}

}  // namespace rf
