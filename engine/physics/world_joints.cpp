// Joints: constraints between bodies (or a body and the world), their drives, and
// breaking under load.
#include "engine/physics/world_impl.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/joint.h"
#include "engine/physics/planar_constraint.h"
#include "engine/physics/rigid_body.h"

namespace rf::physics {

// Undoes what buildJoint set up and leaves the JointState ready for another build. frameA, frameB
// and framesKnown are kept, so a rebuilt joint holds the same relative pose. Without a constraint
// it returns at once, so a second call does nothing. It leaves dirty alone; the caller decides
// whether the joint is tried again.
void WorldImpl::destroyConstraint(JointState& s) {
  if (!s.constraint) return;
  wakeJoint(s);  // what it held may fall now
  // Bullet's world keeps a plain pointer to the constraint, so it has to leave the world before
  // reset() frees it.
  if (s.inWorld) world->removeConstraint(s.constraint.get());
  s.inWorld = false;
  bool relink = !s.joint->enableCollision_;
  s.constraint.reset();
  // The bodies hold raw pointers to this state, and countInteractions uses the size of these lists
  // to scale the sleep threshold, so an entry left behind would do harm in both places.
  if (s.a) std::erase(s.a->joints, &s);
  if (s.b) std::erase(s.b->joints, &s);
  // Counterpart of the dropPair call in buildJoint. It comes after the constraint has left the
  // world, because Bullet keeps linked bodies apart for as long as that constraint is registered.
  if (relink && s.a && s.b && s.a->inWorld && s.b->inWorld) reconsiderPair(s.a->body.get(), s.b->body.get());
  s.a = nullptr;
  s.b = nullptr;
  s.force.setZero();
  s.torque = 0;
}

// Rebuilds the constraint from the joint's settings, or leaves the joint without one. On the early
// returns, dirty tells the two outcomes apart: true means a body is not in the world yet and the
// build is worth repeating, false means repeating it would not help.
void WorldImpl::buildJoint(JointState& s) {
  destroyConstraint(s);
  Joint& j = *s.joint;
  if (j.broken_) {
    s.dirty = false;
    return;
  }
  RigidBody* own = j.body();
  // The state is used only if the body belongs to this world; a body of another world counts as
  // absent.
  BodyState* a = own && own->world_ == &owner ? own->state_ : nullptr;
  if (!a || !a->inWorld) {
    if (!own) log::error("joint on '{}' has no RigidBody on its object; it does nothing", j.gameObject().name());
    s.dirty = own != nullptr && !(a && a->nonFinite);  // retried once the body is in the world
    if (s.dirty) anyJointDirty = true;
    return;
  }
  BodyState* b = nullptr;
  // The id tells "no body was set" from "the body that was set no longer exists". The first ties
  // the joint to the world, the second gives up, so losing the other body never pins this one to
  // the world.
  bool wantsBody = static_cast<bool>(j.connectedBody_.id());
  if (wantsBody) {
    RigidBody* other = j.connectedBody_.get();
    if (!other) {
      s.dirty = false;  // the connected body is gone for good
      return;
    }
    if (other == own) {
      log::error("joint on '{}' is connected to its own body; it does nothing", j.gameObject().name());
      s.dirty = false;
      return;
    }
    b = other->world_ == &owner ? other->state_ : nullptr;
    if (!b || !b->inWorld) {
      s.dirty = !(b && b->nonFinite);  // waits for the other body
      return;
    }
  }
  s.dirty = false;

  btTransform poseA = bodyObjectPose(*a);
  // Worked out on the first successful build and reused while framesKnown stays set. Measuring
  // again on a rebuild would take whatever drift the bodies have by then as the new rest pose.
  if (!s.framesKnown) {
    Vec3 pivotWorld = own->transform().transformPoint(j.anchor_);
    s.frameA = btTransform(btQuaternion::getIdentity(), poseA.inverse() * toBt(pivotWorld));
    if (b) {
      btTransform poseB = bodyObjectPose(*b);
      Vec3 pivotB =
          j.autoConfigureConnectedAnchor_ ? pivotWorld : b->rb->transform().transformPoint(j.connectedAnchor_);
      // The rotation part makes both frames line up in the world at build time, so the present
      // relative angle becomes zero. With A at 30 degrees and B at 10, frameB is turned by 20, and
      // 10 + 20 matches A again.
      s.frameB = btTransform(poseB.getRotation().inverse() * poseA.getRotation(), poseB.inverse() * toBt(pivotB));
    } else {
      // With no second body, connectedAnchor_ is read as a world position.
      Vec3 pivotB = j.autoConfigureConnectedAnchor_ ? pivotWorld : j.connectedAnchor_;
      s.frameB = btTransform(poseA.getRotation(), toBt(pivotB));
    }
    s.framesKnown = true;
  }
  // The stored frames are relative to the object's origin, while Bullet wants them relative to the
  // centre of mass. A pivot at (2, 0) with the centre at (0.5, 0) becomes (1.5, 0).
  btTransform fa = translation(-toBt(a->comLocal)) * s.frameA;
  btTransform fb = b ? translation(-toBt(b->comLocal)) * s.frameB : s.frameB;
  btRigidBody& rbA = *a->body;
  btRigidBody& rbB = b ? *b->body : *anchor;
  const btContactSolverInfo& solverInfo = world->getSolverInfo();
  if (s.hinge)
    s.constraint = std::make_unique<Planar<btHingeConstraint>>(solverInfo, rbA, rbB, fa, fb, false);
  else
    s.constraint = std::make_unique<Planar<btFixedConstraint>>(solverInfo, rbA, rbB, fa, fb);
  // The solver writes into s.feedback and checkBreaks reads it, so the JointState must stay at its
  // address while the constraint exists.
  s.constraint->setJointFeedback(&s.feedback);
  s.constraint->enableFeedback(true);
  world->addConstraint(s.constraint.get(), !j.enableCollision_);
  s.inWorld = true;
  s.a = a;
  s.b = b;
  a->joints.push_back(&s);
  if (b) b->joints.push_back(&s);
  if (b && !j.enableCollision_) dropPair(a->body.get(), b->body.get());
  // The new constraint knows nothing of the hinge's limits yet; applyJointDrives hands them over.
  s.limitsDirty = true;
  wakeJoint(s);
}

// Passes limits, motors and springs of the hinges to Bullet. Angle and speed are both taken as A
// against B, so a positive torque acts on A and its opposite on B.
void WorldImpl::applyJointDrives(float dt) {
  for (auto& jp : joints) {
    JointState& s = *jp;
    if (!s.inWorld || !s.hinge) continue;
    HingeJoint& h = *s.hinge;
    auto* c = static_cast<btHingeConstraint*>(s.constraint.get());
    // Done ahead of the sleep check, so changed limits reach the constraint even while both bodies
    // sleep.
    if (s.limitsDirty) {
      s.limitsDirty = false;
      if (h.useLimits_)
        c->setLimit(h.limits_.min * kDeg2Rad, h.limits_.max * kDeg2Rad);
      else
        c->setLimit(1, -1);  // lower above upper: free
    }
    // A sleeping island is not solved: its drives wait until it wakes (changing one wakes it).
    if (!s.a->body->isActive() && (!s.b || !s.b->body->isActive())) continue;
    float wA = s.a->body->getAngularVelocity().z();
    float wB = s.b ? s.b->body->getAngularVelocity().z() : 0.0f;
    float rel = wA - wB;
    if (h.useMotor_) {
      float target = h.motor_.targetVelocity * kDeg2Rad;
      bool drive = true;
      // A free-spinning motor only speeds the hinge up and never brakes it. With a target of 1.5
      // rad/s it drives at 1.0 and lets go at 2.0; a target of 0 never drives.
      if (h.motor_.freeSpin) drive = target > 0 ? rel < target : (target < 0 ? rel > target : false);
      // Bullet takes the largest impulse per step, not a torque, hence the factor dt: 10 at a step
      // of 0.02 s allows 0.2. The motor wins over the spring, which is not reached when both are
      // on.
      c->enableAngularMotor(drive, target, h.motor_.force * dt);
      continue;
    }
    // Switches off a motor left enabled by an earlier step.
    c->enableAngularMotor(false, 0, 0);
    if (!h.useSpring_) continue;
    // The angular factor is zero for a body whose rotation is locked, which then counts as
    // impossible to turn.
    float invA = s.a->body->getInvInertiaTensorWorld()[2][2] * s.a->body->getAngularFactor().z();
    float invB = s.b ? s.b->body->getInvInertiaTensorWorld()[2][2] * s.b->body->getAngularFactor().z() : 0.0f;
    float invSum = invA + invB;
    // Neither side can turn, and the division below would be by zero.
    if (invSum <= 0) continue;
    float inertia = 1.0f / invSum;
    // Example for the formula below: inertia 1, spring 100, damper 0, error 1, no speed and dt 0.1
    // give 100 / (1 + 1) = 50, half of the plain spring torque.
    float k = h.spring_.spring, d = h.spring_.damper;
    float error = h.spring_.targetPosition * kDeg2Rad - c->getHingeAngle();
    // Implicit Euler on the relative angle: the same torque as k*e - d*w for soft springs,
    // and no overshoot for stiff ones.
    float torque = (k * error - d * rel - dt * k * rel) / (1 + dt * d / inertia + dt * dt * k / inertia);
    if (invA > 0) s.a->body->applyTorque(btVector3(0, 0, torque));
    if (invB > 0) s.b->body->applyTorque(btVector3(0, 0, -torque));
  }
}

// Reads the load from the last solve, stores it in the JointState and removes joints that carry
// more than their limits.
void WorldImpl::checkBreaks(float) {
  for (auto& jp : joints) {
    JointState& s = *jp;
    if (!s.inWorld) continue;
    // Read the side that can move; a joint between two immovable bodies carries nothing.
    bool useA = s.a->body->getInvMass() > 0 || !s.b;
    const btRigidBody& on = useA ? *s.a->body : *s.b->body;
    btVector3 force = useA ? s.feedback.m_appliedForceBodyA : s.feedback.m_appliedForceBodyB;
    btVector3 torqueAboutCom = useA ? s.feedback.m_appliedTorqueBodyA : s.feedback.m_appliedTorqueBodyB;
    btVector3 pivot = s.a->body->getWorldTransform() * (translation(-toBt(s.a->comLocal)) * s.frameA).getOrigin();
    // Torque about the pivot: what the joint itself resists, without the lever of its force.
    btVector3 arm = pivot - on.getWorldTransform().getOrigin();
    // With an arm of (1, 0) and a force of (0, 10), the lever accounts for 10. A torque of 10
    // about the centre of mass therefore leaves 0, and a hinge that merely carries a weight does
    // not break by torque.
    float torque = torqueAboutCom.z() - arm.cross(force).z();
    s.force = force;
    s.torque = torque;
    Joint& j = *s.joint;
    float f = force.length();
    float tq = std::abs(torque);
    // Strictly greater: a load equal to the limit holds, and an infinite limit is never exceeded.
    bool overForce = f > j.breakForce_;
    bool overTorque = tq > j.breakTorque_;
    if (!overForce && !overTorque) continue;
    // From here on buildJoint refuses to build this joint again.
    j.broken_ = true;
    destroyConstraint(s);
    s.dirty = false;
    // Uses the local values because destroyConstraint has already zeroed s.force and s.torque. If
    // both limits are exceeded, the force is reported.
    breaks.push_back({j.objectId(), overForce ? f : tq});
    j.scene().destroy(j);
  }
}
}  // namespace rf::physics
