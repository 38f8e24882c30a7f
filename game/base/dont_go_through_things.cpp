/*
 * Compares a body's position at each fixed step with the one kept from the step before, and casts
 * a ray along the move when it was longer than the collider's smallest half-size. Start measures
 * those sizes and the first position, so it has to run before the first fixed step.
 */
#include "game/base/dont_go_through_things.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace rf {

void DontGoThroughThings::describe(Fields<DontGoThroughThings>& f) {
  f("sendTriggerMessage", &DontGoThroughThings::sendTriggerMessage)("layerMask", &DontGoThroughThings::layerMask)(
      "skinWidth", &DontGoThroughThings::skinWidth);
}

void DontGoThroughThings::start() {
  myRigidbody = gameObject().getComponent<RigidBody>();
  myCollider = gameObject().getComponent<Collider>();
  if (!myRigidbody || !myCollider) {
    log::error("anti-tunnelling guard on '{}' needs a rigid body and a collider on its object", gameObject().name());
    setEnabled(false);
    return;
  }
  previousPosition = myRigidbody->position();
  Vec3 e = myCollider->bounds().extents;
  minimumExtent = std::min({e.x, e.y, e.z});
  // With extents (0.5, 0.2, 0.3) and skinWidth 0.1, the minimum is 0.2 and this is 0.18.
  partialExtent = minimumExtent * (1.0f - skinWidth);
  sqrMinimumExtent = minimumExtent * minimumExtent;
}

void DontGoThroughThings::fixedUpdate() {
  RigidBody* body = myRigidbody.get();
  Collider* own = myCollider.get();
  if (!body || !own) return;
  PhysicsWorld* world = body->world();

  Vec3 movement = body->position() - previousPosition;
  // The strict comparison also rules out a zero-length move, so dividing by len below is defined.
  if (world && movement.sqrLength() > sqrMinimumExtent) {
    float len = movement.length();
    // The ray ends inside this body's own shape; that surface is not something it skipped.
    const RaycastHit* hit = nullptr;
    auto hits = world->raycastAll(previousPosition, movement / len, len, layerMask, true);
    for (auto& h : hits) {
      if (h.collider && h.collider->attachedRigidbody() == body) continue;
      hit = &h;
      break;
    }
    if (hit) {
      if (!hit->collider) return;  // nothing to act on: try again from here next step
      if (hit->collider->isTrigger()) {
        // The body keeps its new position, since a trigger does not block it.
        world->deliverTriggerEnter(*hit->collider, *own);
      } else {
        body->setPosition(hit->point - (movement / len) * partialExtent);
      }
    }
  }
  // Read again because the body may have been pulled back; the next ray must start from where it
  // really is.
  previousPosition = body->position();
}

}  // namespace rf
