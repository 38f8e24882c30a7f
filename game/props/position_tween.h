#pragma once
// Moves its object between two local positions over a time, in scaled game time. The
// punching glove uses one: restarted on every punch, put back when the level resets.

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace rf {

class PositionTween : public Behaviour {
 public:
  static void describe(Fields<PositionTween>& f);

  void update() override;

  /// Back to `from` and play towards `to`.
  void restart();
  /// Back to `from`, stopped.
  void resetToBeginning();
  bool playing() const { return playing_; }
  /// Progress, 0 at `from` and 1 at `to`.
  float factor() const { return factor_; }

  // --- tuning ---
  Vec3 from;
  Vec3 to{1, 0, 0};
  /// Seconds from `from` to `to`.
  float duration = 0.15f;

 private:
  void apply();

  float factor_ = 0;
  bool playing_ = false;
};

}  // namespace rf
