#pragma once
// A vehicle body whose object name contains "Wheel": its own hinge joint's motor drives it.

#include "game/vehicles/vehicle_part.h"

namespace rf {

class HingeJoint;

class VehicleWheel : public VehiclePart {
 public:
  static void describe(Fields<VehicleWheel>& f);

  void awake() override;

  /// Motor target speed targetVelocity x amount and force force x amount, free spin.
  void startWheel(float targetVelocity, float force, float amount);
  /// Motor off; nothing for a wheel without a hinge joint.
  void stopWheel();

  Ref<HingeJoint> wheelHingeJoint;
};

}  // namespace rf
