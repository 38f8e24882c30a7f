#pragma once
// A projectile of the turrets and of the spear hero: it flies straight (moved by hand,
// not simulated), sticks into what it hits, cuts and stops a doll part, and sets off an
// explosive or a bomb instead of sticking into it.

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
  /// The body it stuck into and rides along with; none in flight or when stuck in scenery,
  /// where the arrow becomes scenery itself.
  RigidBody* stuckInBody() const;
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
  /// Becomes a part of the look of the body it stuck in: it rides along as that body's
  /// child, without a body, joint or collider of its own. A light body of its own on a
  /// fixed joint would show the same, but it would keep being solved, and its collider,
  /// pressed against the ground by the part it sits in, would keep that part awake long
  /// after the doll lies still.
  void foldInto(RigidBody& host);

  Ref<RigidBody> body_;
  Ref<RigidBody> stuckIn_;
};

}  // namespace rf
