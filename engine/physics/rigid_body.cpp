/*
 * Keeps a body's tuning values and passes state reads, velocity writes, moves and forces on to its
 * Bullet body. onEnable() finds the PhysicsWorld and registers with it, and onDisable() undoes
 * that; in between, state_ links to the Bullet side and decides what a call does. Without it,
 * tuning setters just store their value for a later build, reads fall back on the transform or
 * zero, and forces and velocities are dropped. Reads of the pose run syncBody() first.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"

namespace rf {

using physics::fromBt;
using physics::toBt;

void RigidBody::describe(Fields<RigidBody>& f) {
  f("mass", &RigidBody::mass_)("drag", &RigidBody::drag_)("angularDrag", &RigidBody::angularDrag_)(
      "useGravity", &RigidBody::useGravity_)("isKinematic", &RigidBody::isKinematic_)(
      "constraints", &RigidBody::constraints_)("maxAngularVelocity", &RigidBody::maxAngularVelocity_)(
      "sleepThreshold", &RigidBody::sleepThreshold_);
}

RigidBody::~RigidBody() {
  // onDisable() clears world_, so a body that was disabled first is not removed a second time
  // here.
  if (world_ && state_) world_->impl().removeBody(*this);
}

void RigidBody::onEnable() {
  PhysicsWorld* w = engine().get<PhysicsWorld>();
  if (!w) {
    log::error("RigidBody on '{}': the engine has no PhysicsWorld", gameObject().name());
    return;
  }
  world_ = w;
  w->impl().addBody(*this);
}

void RigidBody::onDisable() {
  if (world_ && state_) world_->impl().removeBody(*this);
  world_ = nullptr;
}

void RigidBody::setMass(float kg) {
  // Written as a negated test so that NaN is refused too; kg <= 0 would let it through.
  if (!(kg > 0)) {
    log::error("RigidBody on '{}': mass {} is not positive; kept {}", gameObject().name(), kg, mass_);
    return;
  }
  mass_ = kg;
  if (state_) world_->impl().bodyChanged(*state_);
}

// Neither drag setter calls bodyChanged(): applyMassAndMode() holds Bullet's own damping at zero,
// so the Bullet body has nothing to refresh.
void RigidBody::setDrag(float d) { drag_ = d < 0 ? 0 : d; }
void RigidBody::setAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }

void RigidBody::setUseGravity(bool g) {
  if (useGravity_ == g) return;
  useGravity_ = g;
  if (state_) world_->impl().bodyChanged(*state_);
}

void RigidBody::setKinematic(bool k) {
  if (isKinematic_ == k) return;
  isKinematic_ = k;
  if (state_) world_->impl().bodyChanged(*state_);
}

void RigidBody::setConstraints(RigidBodyConstraints c) {
  constraints_ = c;
  if (state_) world_->impl().bodyChanged(*state_);
}

void RigidBody::setMaxAngularVelocity(float radPerSecond) { maxAngularVelocity_ = radPerSecond < 0 ? 0 : radPerSecond; }

Vec3 RigidBody::velocity() const { return state_ ? fromBt(state_->body->getLinearVelocity()) : Vec3{}; }

void RigidBody::setVelocity(Vec3 v) {
  if (!state_ || isKinematic_) return;
  wakeUp();
  // The factor is 0 on a frozen axis and 1 on a free one, so with x and z frozen a request for (3,
  // 2, 1) becomes (0, 2, 0).
  state_->body->setLinearVelocity(toBt(v) * state_->body->getLinearFactor());
}

float RigidBody::angularVelocity() const { return state_ ? state_->body->getAngularVelocity().z() : 0.0f; }

void RigidBody::setAngularVelocity(float radPerSecond) {
  if (!state_ || isKinematic_) return;
  wakeUp();
  state_->body->setAngularVelocity(btVector3(0, 0, radPerSecond) * state_->body->getAngularFactor());
}

Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const {
  if (!state_) return {};
  world_->impl().syncBody(*state_);
  const btRigidBody& b = *state_->body;
  // Bullet wants the point as an offset from the centre of mass, in world axes. With velocity (1,
  // 0, 0), a spin of 2 rad/s and an offset of (0, 3, 0), the spin adds (-6, 0, 0) and the result
  // is (-5, 0, 0).
  return fromBt(b.getVelocityInLocalPoint(toBt(worldPoint) - b.getWorldTransform().getOrigin()));
}

Vec3 RigidBody::position() const {
  if (!state_) return transform().position();
  world_->impl().syncBody(*state_);
  // The origin of bodyObjectPose() alone, worked out the same way (asked every step).
  return fromBt(state_->body->getWorldTransform()(-toBt(state_->comLocal)));
}

float RigidBody::rotation() const {
  if (!state_) return transform().rotation();
  world_->impl().syncBody(*state_);
  float deg = physics::zDegrees(world_->impl().bodyObjectPose(*state_).getRotation());
  // An angle read from a pose has lost its full turns. Adding the difference to the last written
  // angle keeps them: 370 written and a pose at 12 degrees give 370 + 2 = 372.
  return state_->writtenRotation + deltaAngle(state_->writtenRotation, deg);
}

void RigidBody::setPosition(Vec3 p) {
  transform().setPosition(p);
  if (!state_) return;
  auto& w = world_->impl();
  btTransform pose = w.bodyObjectPose(*state_);
  pose.setOrigin(toBt(transform().position()));
  w.setBodyObjectPose(*state_, pose, false);
  if (isKinematic_) {
    state_->body->setLinearVelocity(btVector3(0, 0, 0));
    state_->body->setAngularVelocity(btVector3(0, 0, 0));
  }
  // Taken after the transform write, so the stamps match and motionBeforeRebuild() keeps using
  // Bullet's pose instead of seeing an outside move.
  state_->stamp = physics::chainStamp(&transform());
  w.wake(*state_);
}

void RigidBody::setRotation(float deg) {
  transform().setRotation(deg);
  if (!state_) return;
  auto& w = world_->impl();
  btTransform pose = w.bodyObjectPose(*state_);
  pose.setRotation(physics::zRotation(transform().rotation()));
  w.setBodyObjectPose(*state_, pose, false);
  // rotation() counts from this angle, so it has to follow the teleport.
  state_->writtenRotation = transform().rotation();
  if (isKinematic_) {
    state_->body->setLinearVelocity(btVector3(0, 0, 0));
    state_->body->setAngularVelocity(btVector3(0, 0, 0));
  }
  state_->stamp = physics::chainStamp(&transform());
  w.wake(*state_);
}

Vec3 RigidBody::worldCenterOfMass() const {
  if (!state_) return transform().position();
  world_->impl().syncBody(*state_);
  return fromBt(state_->body->getWorldTransform().getOrigin());
}

Vec3 RigidBody::centerOfMass() const { return state_ ? state_->comLocal : Vec3{}; }

bool RigidBody::isSleeping() const { return state_ && state_->inWorld && !state_->body->isActive(); }

void RigidBody::setSleepThreshold(float e) {
  // Negative values and NaN both become 0. The wake-up lets a body that fell asleep under the old
  // threshold be judged by the new one.
  sleepThreshold_ = e > 0 ? e : 0;
  wakeUp();
}

void RigidBody::wakeUp() {
  if (state_ && state_->inWorld) world_->impl().wake(*state_);
}

float RigidBody::inertia() const {
  if (!state_) return 0;
  // Bullet stores the inverse, 0.5 for an inertia of 2. A kinematic body has an inverse of 0 and
  // reports 0 instead of dividing by it.
  float inv = state_->body->getInvInertiaDiagLocal().z();
  return inv > 0 ? 1.0f / inv : 0.0f;
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
  if (!state_ || isKinematic_) return;
  wakeUp();
  btRigidBody& b = *state_->body;
  btVector3 f = toBt(force);
  // Forces add up until the next step, while impulses change the velocity at once. The two modes
  // that ignore mass multiply by it so that Bullet's division cancels out: a VelocityChange of 1
  // m/s on 4 kg is an impulse of 4.
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(f); break;
    case ForceMode::Acceleration: b.applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b.applyCentralImpulse(f * mass_); break;
  }
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  if (!state_ || isKinematic_) return;
  wakeUp();
  btRigidBody& b = *state_->body;
  btVector3 f = toBt(force);
  world_->impl().syncBody(*state_);
  // The lever arm starts at the centre of mass, so the pose must be synced before it is read.
  btVector3 rel = toBt(worldPoint) - b.getWorldTransform().getOrigin();
  switch (mode) {
    case ForceMode::Force: b.applyForce(f, rel); break;
    case ForceMode::Acceleration: b.applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: b.applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: b.applyImpulse(f * mass_, rel); break;
  }
}

void RigidBody::addTorque(float torque, ForceMode mode) {
  if (!state_ || isKinematic_) return;
  wakeUp();
  btRigidBody& b = *state_->body;
  btVector3 t(0, 0, torque);
  // Inertia plays the part that mass has in addForce(): multiplying by it makes the result
  // independent of how heavy or wide the body is.
  float inertiaZ = inertia();
  switch (mode) {
    case ForceMode::Force: b.applyTorque(t); break;
    case ForceMode::Acceleration: b.applyTorque(t * inertiaZ); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b.applyTorqueImpulse(t * inertiaZ); break;
  }
}

void RigidBody::addExplosionForce(float force, Vec3 position, float radius, float upwardsModifier, ForceMode mode) {
  if (!state_ || isKinematic_) return;
  Vec3 com = worldCenterOfMass();
  float dist = distance(com, position);
  if (radius > 0 && dist > radius) return;
  // With force 100 and radius 10, a body 4 away gets 100 * (1 - 0.4) = 60. The distance runs to
  // the real position; only the direction uses the lowered point. A body out of range has already
  // returned and is not woken.
  float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
  Vec3 from = position;
  from.y -= upwardsModifier;
  Vec3 dir = (com - from).normalized();
  // The centre of mass lies on the lowered point, which leaves no direction to push in, so the
  // push goes straight up.
  if (dir.sqrLength() == 0) dir = {0, 1, 0};
  addForce(dir * (force * falloff), mode);
}

}  // namespace rf
