#pragma once
// Turrets: the first doll part that enters the trigger volume is fired at, one projectile
// every `delayShoot` seconds until the volley is spent, each shot aimed at where the part
// is then. A turret fires one volley and waits to be re-armed. While it waits, its trigger
// volume is switched off: a doll lying inside it would otherwise be tested against the
// whole volume on every physics step for nothing.

#include <string>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/physics/collider.h"
#include "game/base/level_resettable.h"
#include "game/props/prop.h"

namespace rf {

class ProjectileTurret : public Prop, public LevelResettable {
 public:
  static void describe(Fields<ProjectileTurret>& f);

  void awake() override;
  void fixedUpdate() override;
  void onTriggerEnter(Collider& other) override;

  /// The trigger volume on the turret's own object; enabled only while the turret is armed.
  Collider* volume() const { return volume_.get(); }
  /// A volley is running.
  bool firing() const { return static_cast<bool>(volley_); }
  /// Shots fired since the turret was created.
  int shotsFired() const { return shotsFired_; }

  // --- tuning ---
  /// Template name of the projectile (content/props/spawned/).
  std::string projectile;
  /// Turned toward the target before each shot.
  Ref<GameObject> aimer;
  /// Projectiles per volley.
  int arrowCount = 10;
  /// Scaled seconds between shots.
  float delayShoot = 0.2f;
  bool canAttack = true;
  /// Where the projectiles appear.
  Ref<GameObject> barrel;

 protected:
  /// Launches a freshly spawned projectile; answers false when it is not of the right kind.
  virtual bool shootProjectile(GameObject& projectile) = 0;
  /// Ends a running volley.
  void stopVolley() { stopSequence(volley_); }
  /// The volume meets bodies only while `canAttack`.
  void matchVolumeToArming();

 private:
  Sequence volley(Ref<GameObject> target);
  void fireAt(const GameObject& target, GameObject& tpl);

  SequenceHandle volley_;
  Ref<Collider> volume_;
  int shotsFired_ = 0;
};

class ArrowTurret : public ProjectileTurret {
 public:
  /// Arrows per volley after a re-arm.
  static constexpr int kResetArrowCount = 10;

  ArrowTurret() { projectile = "Arrow"; }
  static void describe(Fields<ArrowTurret>& f);

  /// Refills the volley, arms the turret and ends a running volley.
  void ResetObject();
  void onLevelReset() override { ResetObject(); }

 protected:
  bool shootProjectile(GameObject& projectile) override;
};

class BladeTurret : public ProjectileTurret {
 public:
  BladeTurret() { projectile = "ExplodingBlade"; }
  static void describe(Fields<BladeTurret>& f);

  /// Arms the turret again; the volley size is the template's.
  void allowShoot();
  void onLevelReset() override { allowShoot(); }

 protected:
  bool shootProjectile(GameObject& projectile) override;
};

}  // namespace rf
