#pragma once
// A ball the doll clings to: the launch throws it up and forward.

#include "game/vehicles/vehicle.h"

namespace rf {

class BouncyBall : public Vehicle {
 public:
  static void describe(Fields<BouncyBall>& f);

  /// One impulse of (2, 1, 0) x bounceForce x amount on the first part.
  void startEngine(float amount, Doll& d) override;

  float bounceForce = 400;
};

}  // namespace rf
