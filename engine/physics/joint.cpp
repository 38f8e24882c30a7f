/*
 * Connects joint components to the physics world: enabling a joint hands it to WorldImpl, and
 * disabling or destroying it takes it out again. Setters store their value on the component first
 * and then tell the simulation through the joint's state, so they also work while the joint is out
 * of the world. Changes to pivots, connection or collision go through jointChanged(), while hinge
 * limits, springs and motors go through driveChanged(), which only wakes the bodies. Readers such
 * as angle() and currentForce() return zero when there is no state.
 */
#include "engine/physics/joint.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace rf {

// --- Joint ---

void Joint::describe(Fields<Joint>& f) {
  f("connectedBody", &Joint::connectedBody_)("anchor", &Joint::anchor_)("autoConfigureConnectedAnchor",
                                                                        &Joint::autoConfigureConnectedAnchor_)(
      "connectedAnchor", &Joint::connectedAnchor_)("breakForce", &Joint::breakForce_)(
      "breakTorque", &Joint::breakTorque_)("enableCollision", &Joint::enableCollision_)("enablePreprocessing",
                                                                                        &Joint::enablePreprocessing_);
}

Joint::~Joint() {
  if (world_ && state_) world_->impl().removeJoint(*this);
}

void Joint::onEnable() {
  // A broken joint still exists until the end of the frame, so enabling it again in that time must
  // not put it back.
  if (broken_) return;
  PhysicsWorld* w = engine().get<PhysicsWorld>();
  if (!w) {
    log::error("joint on '{}': the engine has no PhysicsWorld", gameObject().name());
    return;
  }
  world_ = w;
  w->impl().addJoint(*this);
}

void Joint::onDisable() {
  if (world_ && state_) world_->impl().removeJoint(*this);
  world_ = nullptr;
}

void Joint::setConnectedBody(RigidBody* body) {
  connectedBody_ = Ref<RigidBody>(body);
  // Forgetting the frames makes the joint take a new rest pose, so a hinge reads 0 degrees at the
  // pose it has then.
  if (state_) state_->framesKnown = false;
  jointChanged();
}

void Joint::setAnchor(Vec3 a) {
  anchor_ = a;
  if (state_) state_->framesKnown = false;
  jointChanged();
}

void Joint::setAutoConfigureConnectedAnchor(bool a) {
  autoConfigureConnectedAnchor_ = a;
  if (state_) state_->framesKnown = false;
  jointChanged();
}

void Joint::setConnectedAnchor(Vec3 a) {
  connectedAnchor_ = a;
  if (state_) state_->framesKnown = false;
  jointChanged();
}

void Joint::setEnableCollision(bool e) {
  // Unlike the pivot setters, this leaves framesKnown alone, so the rest pose is kept.
  if (enableCollision_ == e) return;
  enableCollision_ = e;
  jointChanged();
}

void Joint::jointChanged() {
  if (state_) world_->impl().jointChanged(*state_);
}

RigidBody* Joint::body() const { return gameObject().getComponent<RigidBody>(); }

Vec3 Joint::currentForce() const { return state_ ? physics::fromBt(state_->force) : Vec3{}; }

float Joint::currentTorque() const { return state_ ? state_->torque : 0.0f; }

bool Joint::simulated() const {
  if (!state_) return false;
  if (state_->dirty) world_->impl().prepare();
  // prepare() may drop the state, so the pointer is tested again after it.
  return state_ && state_->inWorld;
}

// --- HingeJoint ---

void HingeJoint::describe(Fields<HingeJoint>& f) {
  f.base<Joint>()("useLimits", &HingeJoint::useLimits_)("limits", &HingeJoint::limits_)(
      "useSpring", &HingeJoint::useSpring_)("spring", &HingeJoint::spring_)("useMotor", &HingeJoint::useMotor_)(
      "motor", &HingeJoint::motor_);
}

void HingeJoint::setUseLimits(bool u) {
  if (u == useLimits_) return;
  useLimits_ = u;
  if (auto* s = physicsState()) s->limitsDirty = true;
  driveChanged();
}

void HingeJoint::setLimits(const JointLimits& l) {
  if (l.min == limits_.min && l.max == limits_.max) return;
  limits_ = l;
  if (auto* s = physicsState()) s->limitsDirty = true;
  driveChanged();
}

void HingeJoint::setUseSpring(bool u) {
  if (u == useSpring_) return;
  useSpring_ = u;
  driveChanged();
}

void HingeJoint::setSpring(const JointSpring& s) {
  if (s.spring == spring_.spring && s.damper == spring_.damper && s.targetPosition == spring_.targetPosition) return;
  spring_ = s;
  driveChanged();
}

void HingeJoint::setUseMotor(bool u) {
  if (u == useMotor_) return;
  useMotor_ = u;
  driveChanged();
}

void HingeJoint::setMotor(const JointMotor& m) {
  if (m.targetVelocity == motor_.targetVelocity && m.force == motor_.force && m.freeSpin == motor_.freeSpin) return;
  motor_ = m;
  driveChanged();
}

void HingeJoint::driveChanged() {
  // Sleeping bodies would not respond to a new drive, so they are woken; while the joint is out of
  // the world, storing the values is enough.
  if (auto* s = physicsState(); s && s->inWorld) physicsWorld()->impl().wakeJoint(*s);
}

float HingeJoint::angle() const {
  auto* s = physicsState();
  if (!s || !s->inWorld) return 0;
  float deg = static_cast<btHingeConstraint*>(s->constraint.get())->getHingeAngle() * kRad2Deg;
  // Folds the lower end into (-180, 180]: -180 becomes 180, while -90 stays as it is.
  return deg <= -180.0f ? deg + 360.0f : deg;
}

float HingeJoint::velocity() const {
  auto* s = physicsState();
  if (!s || !s->inWorld) return 0;
  // Without a connected body the world counts as still. With 3 rad/s here and 1 rad/s there, the
  // result is 2 rad/s, about 114.6 degrees per second.
  float wA = s->a->body->getAngularVelocity().z();
  float wB = s->b ? s->b->body->getAngularVelocity().z() : 0.0f;
  return (wA - wB) * kRad2Deg;
}

// --- FixedJoint ---

void FixedJoint::describe(Fields<FixedJoint>& f) { f.base<Joint>(); }

}  // namespace rf
