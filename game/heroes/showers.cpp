/*
 * Launches the blades and shields of the volley heroes and flies the shields. A shield shower
 * throws either one free shield on the power button or a timed volley when a doll part enters its
 * trigger; both go through the same spawning step. Each thrown shield then steers itself by two
 * flags, forward and backward, until it destroys itself near its start.
 */
#include "game/heroes/showers.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "game/base/gameplay_hooks.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/props/exploding_blade.h"
#include "game/props/prop_support.h"

namespace rf {

// --- blades ---

void ExplodingBladeShower::describe(Fields<ExplodingBladeShower>& f) {
  f.base<ProjectileShower>();
  // The inherited `projectile` field is exposed under a second name, so content can set the blade
  // template as "explodingBlade".
  f("explodingBlade", &ExplodingBladeShower::projectile);
}

bool ExplodingBladeShower::launch(GameObject& p) {
  ExplodingBlade* b = p.getComponent<ExplodingBlade>();
  // Returns false for an object that carries no ExplodingBlade, so nothing is shot.
  if (!b) return false;
  b->shoot();
  return true;
}

// --- shields ---

void ShieldShower::describe(Fields<ShieldShower>& f) {
  f("captainShield", &ShieldShower::captainShield)("canAttack", &ShieldShower::canAttack)(
      "arrowCount", &ShieldShower::arrowCount)("delayShoot", &ShieldShower::delayShoot)("shootRange",
                                                                                        &ShieldShower::shootRange);
}

CaptainShield* ShieldShower::throwOne(bool parented) {
  GameObject* tpl = props::spawnTemplate(engine(), captainShield, gameObject().name());
  if (!tpl) return nullptr;
  // Picks a point along the shower's own right axis; a shootRange of 1 gives offsets from -1 to 1.
  float offset = engine().random().range(-shootRange, shootRange);
  Vec3 at = transform().position() + transform().right() * offset;
  // Volley shields become children of the shower and take its rotation; a single shield is spawned
  // without a parent at angle 0.
  GameObject& obj =
      parented ? scene().instantiate(*tpl, at, transform().rotation(), &transform()) : scene().instantiate(*tpl, at, 0);
  auto* shield = obj.getComponent<CaptainShield>();
  if (!shield) {
    log::error("{}: template '{}' is not a shield", gameObject().name(), tpl->name());
    scene().destroy(obj);
    return nullptr;
  }
  // Counted only once the copy is known to be a shield, so failed throws leave the total
  // unchanged.
  ++thrown_;
  shield->Shoot();
  return shield;
}

void ShieldShower::Shoot() { throwOne(/*parented=*/false); }

void ShieldShower::onTriggerEnter(Collider& other) {
  if (!canAttack || !other.gameObject().getComponent<DollPart>()) return;
  // Further contacts start no volley until allowShoot() sets this again. The power button does not
  // look at the flag.
  canAttack = false;
  stopSequence(volley_);
  volley_ = startSequence(volley());
}

Sequence ShieldShower::volley() {
  for (int i = 0; i < arrowCount; ++i) {
    // A failed throw ends the volley, since the next round would use the same template.
    if (!throwOne(/*parented=*/true)) break;
    // With the defaults the shields leave at 0, 0.3 and 0.6 seconds, and the volley ends at 0.9.
    co_await waitSeconds(delayShoot);
  }
  volley_ = {};
}

void CaptainShield::describe(Fields<CaptainShield>& f) {
  f("moveForward", &CaptainShield::moveForward)("moveBackward", &CaptainShield::moveBackward)(
      "speed", &CaptainShield::speed)("fDistance", &CaptainShield::fDistance)("bDistance", &CaptainShield::bDistance);
}

// The point the shield returns to, and near which it is destroyed.
void CaptainShield::start() { startPosition = transform().position(); }

void CaptainShield::Shoot() {
  moveForward = true;
  moveBackward = false;
  struck = false;
}

void CaptainShield::onCollisionEnter(const Collision& c) {
  // Only noted here; update() does the turning. Hits on the way back do not count.
  if (moveForward && c.gameObject && c.gameObject->getComponent<DollPart>()) struck = true;
}

void CaptainShield::update() {
  // Looked up again each frame, so the shield follows the current doll and copes with it
  // disappearing.
  GameObject* t = nullptr;
  if (GameplayHooks* h = gameplayHooks(engine()))
    if (GameObject* d = h->currentDoll())
      if (Transform* first = d->transform().child(0)) t = &first->gameObject();
  target = Ref<GameObject>(t);

  // The turn is decided on where the last physics step saw the shield, so the step in
  // which it reached the doll has struck before it goes soft.
  if (moveForward && (struck || !t || distance(transform().position(), t->transform().position()) <= fDistance)) {
    moveForward = false;
    moveBackward = true;
    // On the way back the shield passes through, or a shield moved by hand would drag the
    // doll back with it.
    for (Collider* c : gameObject().getComponentsInChildren<Collider>()) c->setIsTrigger(true);
  }

  // Distance for this frame: speed 30 over 0.02 seconds moves the shield 0.6.
  float step = speed * engine().time().deltaTime();
  if (moveForward) {
    // `t` cannot be null here, because a missing target has already cleared moveForward above.
    transform().setPosition(moveTowards(transform().position(), t->transform().position(), step));
  } else if (moveBackward) {
    transform().setPosition(moveTowards(transform().position(), startPosition, step));
    // Checked after the move, so the shield goes in the same frame in which it comes within
    // bDistance.
    if (distance(transform().position(), startPosition) <= bDistance) {
      moveBackward = false;
      scene().destroy(gameObject());
    }
  }
}

}  // namespace rf
