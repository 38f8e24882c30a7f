/*
 * On touching an object that has a Ground component, swaps the body's motion for one impulse along
 * the line from the first contact point to its position.
 */
#include "game/vehicles/bouncy.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"
#include "game/base/ground.h"

namespace rf {

void Bouncy::describe(Fields<Bouncy>& f) { f("force", &Bouncy::force); }

void Bouncy::awake() { rigidbody = Ref<RigidBody>(gameObject().getComponent<RigidBody>()); }

void Bouncy::onCollisionEnter(const Collision& collision) {
  RigidBody* rb = rigidbody.get();
  if (!rb || !collision.gameObject || !collision.gameObject->getComponent<Ground>()) return;
  if (collision.contacts.empty()) return;
  const Vec3 p = collision.contacts.front().point;
  // Cleared first because an impulse adds to the current velocity: force 10 on a mass of 2 then
  // gives a speed of 5.
  rb->setVelocity({});
  rb->addForce((rb->position() - p).normalized() * force, ForceMode::Impulse);
}

}  // namespace rf
