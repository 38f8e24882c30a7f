#pragma once
// A cannon that stays where it stands and fires the doll out along the hip's up axis.

#include "game/vehicles/vehicle.h"

namespace rf {

class Canon : public Vehicle {
 public:
  static void describe(Fields<Canon>& f);

  /// An impulse of shootForce x (1 + amount x 0.5) on the doll's hip along its up axis:
  /// an empty bar still fires at shootForce.
  void startEngine(float amount, Doll& d) override;

  float shootForce = 0;
  /// The shot sound.
  Ref<AudioSource> shootAudio;
};

}  // namespace rf
