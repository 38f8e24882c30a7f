#pragma once
// A simulated body. Its colliders are the colliders on its object and on descendants
// that have no body of their own. Bodies live in the x/y plane and turn about z: x and
// y rotation are always frozen (a Transform cannot show them), z position is frozen
// unless the constraints say otherwise.
//
// Velocities are world-space m/s; angular velocity is about z in rad/s (positive turns
// counter-clockwise, like Transform rotation).

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/physics/physics_types.h"

namespace rf {

class PhysicsWorld;
namespace physics {
struct BodyState;
struct WorldImpl;
}  // namespace physics

class RigidBody : public Component {
 public:
  RigidBody() = default;
  ~RigidBody() override;
  static void describe(Fields<RigidBody>& f);

  // Tuning.
  float mass() const { return mass_; }
  void setMass(float kg);
  /// Linear drag: every step v *= 1 / (1 + drag * dt).
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool g);
  bool isKinematic() const { return isKinematic_; }
  /// Switching either way at run time keeps the pose and zeroes the velocities.
  void setKinematic(bool k);
  RigidBodyConstraints constraints() const { return constraints_; }
  void setConstraints(RigidBodyConstraints c);
  /// In rad/s; 7 unless changed.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float radPerSecond);

  // State.
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  float angularVelocity() const;
  void setAngularVelocity(float radPerSecond);
  /// Velocity of the body at a world point, rotation included.
  Vec3 pointVelocity(Vec3 worldPoint) const;
  /// World pose of the body's object origin as the simulation sees it (a move of the
  /// transform since the last step is taken over first).
  Vec3 position() const;
  float rotation() const;
  /// Teleports the body and its transform; velocities are kept (a kinematic body stops).
  void setPosition(Vec3 world);
  void setRotation(float worldDegrees);
  Vec3 worldCenterOfMass() const;
  /// Centre of mass relative to the object origin, in world-aligned units.
  Vec3 centerOfMass() const;
  /// Moment of inertia about z through the centre of mass (kg m^2).
  float inertia() const;

  // Sleeping. A body at rest sleeps with everything it touches or is jointed to; a
  // contact with an awake body, a force, a velocity, a move, a change of its settings or
  // of its joints, and the removal of what it rests on wake it.
  bool isSleeping() const;
  void wakeUp();
  /// Kinetic energy per kilogram (J/kg) below which the body may sleep; 0 never sleeps.
  float sleepThreshold() const { return sleepThreshold_; }
  void setSleepThreshold(float joulesPerKilogram);

  // Forces. Kinematic bodies ignore all of these.
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  /// Torque about z.
  void addTorque(float torque, ForceMode mode = ForceMode::Force);
  /// A push away from `position` along the line to the centre of mass, falling off
  /// linearly to nothing at `radius` (radius 0: full strength at any distance). The
  /// direction is taken from a point `upwardsModifier` below `position`, which lifts
  /// bodies beside the blast.
  void addExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  PhysicsWorld* world() const { return world_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend struct physics::WorldImpl;
  friend class PhysicsWorld;

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidBodyConstraints constraints_ = RigidBodyConstraints::FreezePositionZ | RigidBodyConstraints::FreezeRotationX |
                                      RigidBodyConstraints::FreezeRotationY;
  float maxAngularVelocity_ = 7;
  float sleepThreshold_ = physics::kDefaultSleepThreshold;

  PhysicsWorld* world_ = nullptr;
  physics::BodyState* state_ = nullptr;
};

}  // namespace rf
