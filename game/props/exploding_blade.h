#pragma once
// A thrown blade: it flies like an arrow, sticks into a body, cuts a doll part and blows
// up one second later. Hitting scenery without a rigid body, it blows up at once.

#include <string>

#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/physics/physics_types.h"
#include "game/base/level_resettable.h"
#include "game/props/explosive.h"

namespace rf {

class Collider;
class FixedJoint;

class ExplodingBlade : public Explosive, public LevelResettable {
 public:
  /// Impulse multiplier on the body a blade sticks into.
  static constexpr float kHitImpulse = 200;
  /// Scaled seconds between sticking and the blast.
  static constexpr float kFuse = 1.0f;
  /// Slow motion after a blade stuck in a body blows up.
  static constexpr float kSlowSeconds = 0.5f;

  static void describe(Fields<ExplodingBlade>& f);

  void awake() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;

  /// Starts the flight along the blade's own right axis and lets go of its parent.
  void shoot();
  /// What hitting `c` does; only once, and never for a trigger.
  void attach(Collider& c);
  bool removedOnLevelReset() const override { return true; }
  FixedJoint* joint() const;
  /// The fuse is burning.
  bool fuseBurning() const { return static_cast<bool>(fuse_); }

  // --- tuning ---
  bool canAttach = true;
  float speed = 25;
  std::string flyClip = "blade_fly";

  // --- run-time state ---
  bool flying = false;
  Ref<Collider> collider;
  Vec3 shootVector;
  /// The last hit of the look-ahead ray (its pointers are only good in that frame).
  RaycastHit hitR;

 private:
  Sequence fuse();

  SequenceHandle fuse_;
  Ref<FixedJoint> joint_;
};

}  // namespace rf
