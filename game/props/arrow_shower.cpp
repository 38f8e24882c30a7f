/*
 * Fires a timed volley once something with a DollPart touches the trigger box. The trigger handler
 * disarms the shower, disables its own trigger colliders and starts volley(), which spawns copies
 * of a template and hands each to the subclass's launch(). allowShoot() undoes the disarming, and
 * ArrowShower calls it on every level reset.
 */
#include "game/props/arrow_shower.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/doll/doll_part.h"
#include "game/props/arrow.h"
#include "game/props/prop_support.h"

namespace rf {

void ProjectileShower::describe(Fields<ProjectileShower>& f) {
  f("canAttack", &ProjectileShower::canAttack)("arrowCount", &ProjectileShower::arrowCount)(
      "delayShoot", &ProjectileShower::delayShoot)("shootRange", &ProjectileShower::shootRange);
}

void ArrowShower::describe(Fields<ArrowShower>& f) {
  f.base<ProjectileShower>();
  f("arrow", &ArrowShower::projectile);
}

void ProjectileShower::onTriggerEnter(Collider& other) {
  if (!canAttack || !other.gameObject().getComponent<DollPart>()) return;
  canAttack = false;
  // Until re-armed the box has nothing to do, and a doll lying in it (or carrying it)
  // would be tested against it on every physics step.
  for (Collider* c : gameObject().getComponents<Collider>())
    if (c->isTrigger() && c->enabled()) {
      c->setEnabled(false);
      // Only boxes that were enabled are remembered, so re-arming leaves alone those that were
      // already off.
      switchedOff_.emplace_back(*c);
    }
  // Re-arming does not end a running volley, so a new touch may come while the old one still
  // fires; the old one is cut short.
  stopSequence(volley_);
  volley_ = startSequence(volley());
}

void ProjectileShower::allowShoot() {
  canAttack = true;
  for (Ref<Collider>& c : switchedOff_)
    if (Collider* box = c.get()) box->setEnabled(true);
  switchedOff_.clear();
}

GameObject* ProjectileShower::spawnOne(GameObject& tpl, bool parented, float extraRotation) {
  float offset = engine().random().range(-shootRange, shootRange);
  Vec3 at = transform().position() + transform().right() * offset;
  // Counted before launch(), so a projectile that volley() rejects and destroys still counts in
  // spawned().
  ++spawned_;
  return &scene().instantiate(tpl, at, transform().rotation() + extraRotation, parented ? &transform() : nullptr);
}

Sequence ProjectileShower::volley() {
  for (int i = 0; i < arrowCount; ++i) {
    GameObject* tpl = props::spawnTemplate(engine(), projectile, gameObject().name());
    if (!tpl) break;
    for (int k = 0; k < kPerRound; ++k) {
      // The quarter turn points the projectile's right axis, along which Arrow::shoot() flies,
      // along the shower's up axis.
      GameObject* p = spawnOne(*tpl, /*parented=*/true, 90);
      if (p && !launch(*p)) {
        log::error("{}: template '{}' cannot be fired by this shower", gameObject().name(), tpl->name());
        scene().destroy(*p);
      }
    }
    // The wait also follows the last round: with 5 rounds of 0.15 s, firing() stays true for about
    // 0.75 s.
    co_await waitSeconds(delayShoot);
  }
  volley_ = {};
}

bool ArrowShower::launch(GameObject& p) {
  Arrow* a = p.getComponent<Arrow>();
  if (!a) return false;
  a->shoot();
  return true;
}

}  // namespace rf
