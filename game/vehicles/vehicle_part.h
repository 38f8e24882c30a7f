#pragma once
// One body of a vehicle. It is a ground detector, so a doll riding a vehicle that touches
// the ground counts as grounded. When its own joint breaks it scores VEHICLE points,
// throws gear debris and, for a core part, stops the engine.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "game/doll/ground_detector.h"

namespace rf {

class AudioSource;
class Joint;
class RigidBody;
class ShapeRenderer;
class Vehicle;

class VehiclePart : public GroundDetector {
 public:
  static void describe(Fields<VehiclePart>& f);

  void onCollisionEnter(const Collision& collision) override;
  void onJointBreak(float breakForce) override;
  bool isVehicleBody() const override { return true; }

  /// Child 0 of the rig carries the hit sound, child 1 the crash sound.
  void setAudioComponent(GameObject& audioComponent);
  /// The set-up by the vehicle when it starts: owner, joint strength, sprites, and whether
  /// this is a core part (its parent object carries no joint).
  void setVehiclePart(float breakForce, float breakeTorque, Vehicle& v);
  /// Colours every shape of listSprite.
  void setColor(Color c);
  void ChangePitch(float pitch);

  /// VEHICLE points for a joint broken by `breakForce` on a part of `mass` kilograms.
  static int64_t breakAward(float breakForce, float mass);

  Ref<Vehicle> vehicle;
  /// Own joint of any kind, or none.
  Ref<Joint> partJoint;
  Ref<RigidBody> rigidbody;
  /// The shapes drawn by the direct children, in child order.
  std::vector<Ref<ShapeRenderer>> listSprite;
  Ref<AudioSource> hitAudio, crashAudio;
  /// The part's parent object carries no joint: breaking it stops the engine.
  bool corePart = false;
  /// Collision speed above which the hit sound plays.
  float minDamageToSound = 70;
};

}  // namespace rf
