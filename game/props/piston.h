#pragma once
// A platform that moves in and out along the piston's up axis, one move per physics
// step: in by `amount`, a pause of `delay`, out by `amount`, and straight in again.

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace rf {

class RigidBody;

class Piston : public Behaviour {
 public:
  static void describe(Fields<Piston>& f);

  void start() override;

  // --- tuning ---
  /// The moving platform: a kinematic body below the piston.
  Ref<RigidBody> mover;
  /// Stroke length.
  float amount = 2;
  /// Seconds per stroke.
  float time = 0.5f;
  /// Pause before each outward stroke.
  float delay = 0.5f;
  /// Draws `time` from [0.3, 0.65] and `delay` from [0, 0.12] when it starts.
  bool random = false;

  // --- run-time state ---
  /// Computed when it starts: amount / time.
  float speed = 0;
  /// Distance covered by the current stroke.
  float moved() const { return moved_; }
  /// -1 moving in, +1 moving out, 0 pausing.
  int direction() const { return direction_; }

 private:
  Sequence moveSequence();
  void moveBy(float sign, float d);

  SequenceHandle move_;
  float moved_ = 0;
  int direction_ = 0;
};

}  // namespace rf
