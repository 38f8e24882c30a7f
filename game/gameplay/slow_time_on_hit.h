#pragma once
// A trigger of the menu's physics showcase: the first body through it plays one long slow
// motion, then the showcase starts over. Each trigger fires once in its life.

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/sequence.h"

namespace rf {

/// What the showcase offers the trigger: the menu implements it, the gameplay layer
/// below it only calls it.
class RestartableShowcase {
 public:
  virtual ~RestartableShowcase() = default;
  /// Starts the showcase over (after its own delay).
  virtual void StartAgainCoro() = 0;
};

class SlowTimeOnHit : public Behaviour {
 public:
  static constexpr float kSlowScale = 0.1f;
  static constexpr float kSlowStep = 0.002f;
  static constexpr double kSlowRealSeconds = 10;
  static constexpr float kAfterStep = 0.02f;
  static constexpr double kAfterSeconds = 5;

  static void describe(Fields<SlowTimeOnHit>&) {}

  void onTriggerEnter(Collider& other) override;

  bool slowing() const { return slowing_; }
  /// The showcase may re-arm a trigger it keeps across restarts.
  void clearSlowing() { slowing_ = false; }

 private:
  Sequence slowRun();

  bool slowing_ = false;
};

}  // namespace rf
