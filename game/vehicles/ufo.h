#pragma once
// A flying saucer: lifts up and forward for a set time after the launch, whatever the
// charge, then falls.

#include "engine/core/sequence.h"
#include "game/vehicles/vehicle.h"

namespace rf {

class UFO : public Vehicle {
 public:
  static void describe(Fields<UFO>& f);

  void startEngine(float amount, Doll& d) override;
  /// The lift is running.
  bool flying() const { return static_cast<bool>(flight_); }

  float flyForce = 0;
  /// Seconds of game time the lift lasts.
  float flyTime = 0;

 private:
  Sequence fly();
  SequenceHandle flight_;
};

}  // namespace rf
