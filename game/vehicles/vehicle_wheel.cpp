/*
 * Finds the hinge joint on the wheel's own object at awake, then runs or stops its motor; without
 * a joint both calls do nothing.
 */
#include "game/vehicles/vehicle_wheel.h"

#include "engine/core/game_object.h"
#include "engine/physics/joint.h"

namespace rf {

void VehicleWheel::describe(Fields<VehicleWheel>& f) { f.base<VehiclePart>(); }

void VehicleWheel::awake() { wheelHingeJoint = Ref<HingeJoint>(gameObject().getComponent<HingeJoint>()); }

void VehicleWheel::startWheel(float targetVelocity, float force, float amount) {
  HingeJoint* hinge = wheelHingeJoint.get();
  if (!hinge) return;
  JointMotor motor;
  // An amount of 0 leaves the motor on with no force, unlike stopWheel.
  motor.targetVelocity = targetVelocity * amount;
  motor.force = force * amount;
  motor.freeSpin = true;
  hinge->setMotor(motor);
  hinge->setUseMotor(true);
}

void VehicleWheel::stopWheel() {
  if (HingeJoint* hinge = wheelHingeJoint.get()) hinge->setUseMotor(false);
}

}  // namespace rf
