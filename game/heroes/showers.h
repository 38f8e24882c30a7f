#pragma once
// The volley heroes' gear. The rocket hero's blade shower is a projectile shower of
// exploding blades; the shield hero's shower throws one boomerang shield at the press
// of the power button (its trigger volley works like the others' but no button starts it).

#include <string>

#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/doll/doll_skill.h"
#include "game/props/arrow_shower.h"

namespace rf {

class ExplodingBladeShower : public ProjectileShower {
 public:
  ExplodingBladeShower() { projectile = "RocketBlade"; }
  static void describe(Fields<ExplodingBladeShower>& f);

 protected:
  bool launch(GameObject& projectile) override;
};

class CaptainShield;

class ShieldShower : public DollSkill {
 public:
  static void describe(Fields<ShieldShower>& f);

  void onTriggerEnter(Collider& other) override;
  /// The power button: one shield thrown from a random place of the spread.
  void StartSkill() override { Shoot(); }
  void Shoot();
  void allowShoot() { canAttack = true; }
  /// Shields thrown since creation.
  int thrown() const { return thrown_; }

  // --- tuning ---
  /// Template name of the shield (content/props/spawned/).
  std::string captainShield = "ThrownShield";
  bool canAttack = true;
  int arrowCount = 3;
  float delayShoot = 0.3f;
  float shootRange = 1;

 private:
  Sequence volley();
  CaptainShield* throwOne(bool parented);

  SequenceHandle volley_;
  int thrown_ = 0;
};

/// A boomerang: it flies straight at the doll's body, turns back once it struck a body part
/// or came close, and is gone once back near where it was thrown from. It moves by
/// position; it is solid on the way in, so what it strikes feels the collision like any
/// other hit, and it passes through on the way back.
class CaptainShield : public Behaviour {
 public:
  static void describe(Fields<CaptainShield>& f);

  void start() override;
  void update() override;
  void onCollisionEnter(const Collision& c) override;
  /// Throws it (again) at the doll.
  void Shoot();

  // --- tuning ---
  bool moveForward = false;
  bool moveBackward = false;
  float speed = 30;
  /// Turns back this close to the target.
  float fDistance = 1;
  /// Is gone this close to its start on the way back.
  float bDistance = 1;

  // --- run-time state ---
  /// The first child of the current doll's root object, while there is one.
  Ref<GameObject> target;
  Vec3 startPosition;
  /// A body part was hit on the way in.
  bool struck = false;
};

}  // namespace rf
