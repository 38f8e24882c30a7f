#pragma once
// A projectile of the turrets and of the spear hero: it flies straight (moved by hand,
// not simulated), sticks into what it hits, cuts and stops a doll part, and sets off an
// explosive or a bomb instead of sticking into it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"
#include "game/base/level_resettable.h"
#include "game/doll/ground_detector.h"

namespace rf {

class AudioSource;
class Collider;
class FixedJoint;
class RigidBody;

namespace props {
/// Length of the look-ahead ray that finds static scenery in front of a projectile.
inline constexpr float kLookAhead = 1.0f;
/// Moves `self` along `direction` by speed x dt, then looks `kLookAhead` ahead for a
/// collider without a rigid body. Answers it (and fills `hit`), or nullptr.
Collider* flyAndLook(Component& self, Vec3 direction, float speed, float dt, RaycastHit& hit);
/// After a projectile sticks: a dynamic body with gravity, held in the plane.
void makeStuckBody(RigidBody& rb);
}  // namespace props

class Arrow : public GroundDetector, public LevelResettable {
 public:
  /// Impulse multiplier on the body an arrow sticks into.
  static constexpr float kHitImpulse = 300;
  /// Arrows stuck in bodies stay bodies of their own, jointed to what they hit; past this
  /// many the oldest folds into the body it hit (see fold()), so a long volley does not
  /// pile up bodies and joints.
  static constexpr size_t kMaxStuckInBodies = 2;

  static void describe(Fields<Arrow>& f);

  void awake() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;

  /// Starts the flight along the arrow's own right axis and lets go of its parent.
  void shoot();
  /// What hitting `c` does; only while the arrow can still attach.
  void attach(Collider& c);
  /// The level reset removes every arrow.
  bool removedOnLevelReset() const override { return true; }
  /// The joint to the body it stuck into; none in flight or when stuck in scenery, where
  /// the arrow becomes scenery itself.
  FixedJoint* joint() const;
  /// Damage an arrow of this speed does to a part with this multiplier.
  static int hitDamage(float speed, float partDamageMulti);

  // --- tuning ---
  bool canAttach = true;
  float speed = 30;
  std::string shootClip = "arrow_shoot";
  std::string hitClip = "arrow_hit";

  // --- run-time state ---
  bool flying = false;
  Ref<Collider> collider;
  /// The last hit of the look-ahead ray (its pointers are only good in that frame).
  RaycastHit hitR;
  Vec3 shootVector;
  Ref<AudioSource> arrowAudio;
  /// Name of the collider's object the arrow stuck into.
  std::string attachedName;

 private:
  void removeSelf();
  /// Folds the oldest arrows stuck in bodies beyond kMaxStuckInBodies.
  void capStuckArrows();
  /// A doll that lies still lets its posture go so that it can fall asleep; an arrow left
  /// jointed to one of its parts would keep rocking that part against the ground, and the
  /// doll awake, so it folds into the part.
  void foldIntoStillDoll();
  /// Becomes a part of the look of the body it stuck in: it rides along as that body's
  /// child, without a body, joint or collider of its own.
  void fold();

  Ref<RigidBody> body_;
  Ref<FixedJoint> joint_;
  uint64_t stuckAtStep_ = 0;
};

}  // namespace rf
