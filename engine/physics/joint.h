#pragma once
// Joints tie the RigidBody on their own object to a connected body, or to the world
// when none is set. Every joint can break: after each physics step the force and the
// torque it carried are compared with breakForce and breakTorque; a joint over either
// limit leaves the simulation at once, raises onJointBreak(force) on its object and is
// destroyed at the end of the frame.
//
// A joint takes its rest pose when it first enters the simulation (or when its anchor or
// connected body changes): a hinge's angle is 0 there.

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"

namespace rf {

class PhysicsWorld;
class RigidBody;
namespace physics {
struct JointState;
struct WorldImpl;
}  // namespace physics

class Joint : public Component {
 public:
  ~Joint() override;
  static void describe(Fields<Joint>& f);

  /// The other body; empty means the world. A joint whose connected body is destroyed
  /// stays out of the simulation (it does not fall back to the world).
  const Ref<RigidBody>& connectedBody() const { return connectedBody_; }
  void setConnectedBody(RigidBody* body);
  /// Pivot in this object's local space.
  Vec3 anchor() const { return anchor_; }
  void setAnchor(Vec3 a);
  /// With auto-configuration (the default) the connected anchor is wherever the anchor
  /// is when the joint enters the simulation.
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void setAutoConfigureConnectedAnchor(bool a);
  /// Pivot in the connected object's local space (world space without a connected body).
  Vec3 connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(Vec3 a);
  float breakForce() const { return breakForce_; }
  void setBreakForce(float f) { breakForce_ = f; }
  float breakTorque() const { return breakTorque_; }
  void setBreakTorque(float t) { breakTorque_ = t; }
  /// Whether the two joined bodies collide with each other (false by default).
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool e);
  /// Kept for content compatibility; the solver has no such switch.
  bool enablePreprocessing() const { return enablePreprocessing_; }
  void setEnablePreprocessing(bool e) { enablePreprocessing_ = e; }

  /// The body on this joint's object.
  RigidBody* body() const;
  /// Force and torque (about z, at the pivot) the joint applied to its body in the last step.
  Vec3 currentForce() const;
  float currentTorque() const;
  /// True from the step it broke on; the component itself goes at the end of that frame.
  bool broken() const { return broken_; }
  /// True while the joint takes part in the simulation.
  bool simulated() const;

  void onEnable() override;
  void onDisable() override;

 protected:
  /// Derived setters call this so the world rebuilds the constraint.
  void jointChanged();
  physics::JointState* physicsState() const { return state_; }
  PhysicsWorld* physicsWorld() const { return world_; }

 private:
  friend struct physics::WorldImpl;
  friend class PhysicsWorld;

  Ref<RigidBody> connectedBody_;
  Vec3 anchor_{};
  bool autoConfigureConnectedAnchor_ = true;
  Vec3 connectedAnchor_{};
  float breakForce_ = kInfinity;
  float breakTorque_ = kInfinity;
  bool enableCollision_ = false;
  bool enablePreprocessing_ = true;
  bool broken_ = false;

  PhysicsWorld* world_ = nullptr;
  physics::JointState* state_ = nullptr;
};

/// Angles in degrees, measured like Transform rotation (counter-clockwise positive).
struct JointLimits {
  float min = 0;
  float max = 0;
  static void describe(Fields<JointLimits>& f) { f("min", &JointLimits::min)("max", &JointLimits::max); }
};

/// torque = spring * (targetPosition - angle) - damper * velocity, angle in radians and
/// velocity in rad/s, integrated implicitly so stiff springs stay stable.
struct JointSpring {
  float spring = 0;
  float damper = 0;
  float targetPosition = 0;  // degrees
  static void describe(Fields<JointSpring>& f) {
    f("spring", &JointSpring::spring)("damper", &JointSpring::damper)("targetPosition", &JointSpring::targetPosition);
  }
};

struct JointMotor {
  float targetVelocity = 0;  // degrees per second
  float force = 0;           // largest torque the motor may apply (N m)
  /// The motor only ever speeds the joint up towards the target, never brakes it.
  bool freeSpin = false;
  static void describe(Fields<JointMotor>& f) {
    f("targetVelocity", &JointMotor::targetVelocity)("force", &JointMotor::force)("freeSpin", &JointMotor::freeSpin);
  }
};

/// Turns about the z axis through the anchor. The motor, when on, replaces the spring.
class HingeJoint : public Joint {
 public:
  static void describe(Fields<HingeJoint>& f);

  bool useLimits() const { return useLimits_; }
  void setUseLimits(bool u);
  const JointLimits& limits() const { return limits_; }
  void setLimits(const JointLimits& l);
  bool useSpring() const { return useSpring_; }
  void setUseSpring(bool u);
  const JointSpring& spring() const { return spring_; }
  void setSpring(const JointSpring& s);
  bool useMotor() const { return useMotor_; }
  void setUseMotor(bool u);
  const JointMotor& motor() const { return motor_; }
  void setMotor(const JointMotor& m);

  /// Rotation of this body relative to the connected one since the rest pose, degrees in
  /// (-180, 180]; 0 when not simulated.
  float angle() const;
  /// Relative angular velocity in degrees per second.
  float velocity() const;

 private:
  friend struct physics::WorldImpl;
  /// A drive that changes wakes the bodies it turns.
  void driveChanged();
  bool useLimits_ = false;
  JointLimits limits_;
  bool useSpring_ = false;
  JointSpring spring_;
  bool useMotor_ = false;
  JointMotor motor_;
};

class FixedJoint : public Joint {
 public:
  static void describe(Fields<FixedJoint>& f);
};

}  // namespace rf
