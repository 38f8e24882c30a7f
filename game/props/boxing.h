#pragma once
// A punching glove: the first doll part that touches it is punched away once, a moment
// after the glove shoots out. It stays spent until the level is reset.

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/base/level_resettable.h"
#include "game/props/prop.h"

namespace rf {

class PositionTween;
class RigidBody;

class Boxing : public Prop, public LevelResettable {
 public:
  /// Scaled seconds between the touch and the punch.
  static constexpr float kPunchDelay = 0.03f;

  static void describe(Fields<Boxing>& f);

  void onCollisionEnter(const Collision& collision) override;

  /// The glove back at its start, ready to punch again.
  void ResetBoxing();
  void onLevelReset() override { ResetBoxing(); }

  // --- tuning ---
  bool canActive = true;
  float punchForce = 60;
  /// The glove's position tween.
  Ref<PositionTween> glove;

  // --- run-time state ---
  Ref<RigidBody> savedRB;

 private:
  Sequence punchLater();
  void addForce();
};

}  // namespace rf
