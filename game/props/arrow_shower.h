#pragma once
// Volleys from a trigger box: when the first doll part enters the box, `arrowCount`
// rounds of two projectiles are fired along the shower's up axis, spread across its
// width. The spear hero carries an arrow shower, the rocket hero a blade shower; both
// boxes stay disabled until the power is used. A shower switches its box off while the
// volley runs and until it is re-armed.

#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/physics/collider.h"
#include "game/base/level_resettable.h"

namespace rf {

class ProjectileShower : public Behaviour {
 public:
  /// Projectiles per round.
  static constexpr int kPerRound = 2;

  static void describe(Fields<ProjectileShower>& f);

  void onTriggerEnter(Collider& other) override;

  /// Arms the shower again and turns back on the box its volley switched off.
  void allowShoot();
  bool firing() const { return static_cast<bool>(volley_); }
  int spawned() const { return spawned_; }

  // --- tuning ---
  /// Template name of what is fired (content/props/spawned/).
  std::string projectile;
  bool canAttack = true;
  /// Rounds per volley.
  int arrowCount = 5;
  /// Scaled seconds between rounds.
  float delayShoot = 0.15f;
  /// Half the width of the spread along the shower's right axis.
  float shootRange = 2;

 protected:
  /// Sends a freshly spawned projectile on its way; false when it is of the wrong kind.
  virtual bool launch(GameObject& projectile) = 0;
  /// One projectile at a random place of the spread, turned to fly along the shower's up
  /// axis, as a child of the shower; nullptr when the template is missing.
  GameObject* spawnOne(GameObject& tpl, bool parented, float extraRotation);

 private:
  Sequence volley();

  SequenceHandle volley_;
  std::vector<Ref<Collider>> switchedOff_;
  int spawned_ = 0;
};

class ArrowShower : public ProjectileShower, public LevelResettable {
 public:
  ArrowShower() { projectile = "Spear"; }
  static void describe(Fields<ArrowShower>& f);
  void onLevelReset() override { allowShoot(); }

 protected:
  bool launch(GameObject& projectile) override;
};

}  // namespace rf
