#pragma once
// The rope heroes. Both shoot a rope at the level ahead of and below the body part: the
// swing (hero 1) then dashes to the right for two seconds; the hook (hero 2) reels the
// part in until it is within 10 of where the rope caught.

#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/doll/doll_skill.h"

namespace rf {

class LineRenderer;
class RigidBody;

namespace heroes {
/// Longest rope either hero can shoot.
inline constexpr float kRopeReach = 100;
}  // namespace heroes

class Grapplingg : public DollSkill {
 public:
  /// Scaled seconds the dash lasts, whether the rope caught or not.
  static constexpr float kSwingSeconds = 2;

  static void describe(Fields<Grapplingg>& f);

  void start() override;
  void update() override;
  void StartSkill() override;

  // --- tuning ---
  Ref<LineRenderer> line;
  /// Speed of the rightward dash.
  float moveSpeed = 25;
  /// What the rope can catch on.
  uint32_t layerMask = 0x13;
  /// Where the rope leaves the hand; the part itself when empty.
  Ref<GameObject> startPoint;

  // --- run-time state ---
  Ref<RigidBody> rb;
  Vec3 targetPosition;
  bool allowMove = false;
  bool swinging() const { return static_cast<bool>(swing_); }

 private:
  Sequence swing();

  SequenceHandle swing_;
};

class GrapplingHook : public DollSkill {
 public:
  /// The pull ends once the part is this close to the catch.
  static constexpr float kStopDistance = 10;

  static void describe(Fields<GrapplingHook>& f);

  void start() override;
  void update() override;
  void StartSkill() override;

  // --- tuning ---
  Ref<LineRenderer> line;
  /// Pull speed per unit of distance to the catch.
  float moveSpeed = 3;
  uint32_t layerMask = 0x13;

  // --- run-time state ---
  Ref<RigidBody> rb;
  Vec3 targetPosition;
  bool allowMove = false;
  /// Distance to the catch in the last frame.
  float distance = 0;
};

}  // namespace rf
