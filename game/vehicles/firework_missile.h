#pragma once
// A firework rocket: thrusts for a set time after the launch, then explodes, throwing
// everything near it (the doll included) away and taking the object it sits on with it;
// the pieces fixed to that object break off as it goes.

#include "engine/core/sequence.h"
#include "game/vehicles/vehicle.h"

namespace rf {

class Explosive;
class RigidBody;

class FireworkMissile : public Vehicle {
 public:
  static void describe(Fields<FireworkMissile>& f);

  void startEngine(float amount, Doll& d) override;
  bool thrusting() const { return static_cast<bool>(launch_); }

  /// Seconds of game time the thrust lasts.
  float launchDuration = 0;
  float launchForce = 0;
  /// The thrust points along startpush - endpush (not normalised: their distance scales it).
  Ref<GameObject> startpush, endpush;
  /// The charge on the rocket, set off when the thrust ends.
  Ref<Explosive> explo;

 private:
  Sequence launch(float amount);
  void tearOffParts(RigidBody& charge);
  SequenceHandle launch_;
};

}  // namespace rf
