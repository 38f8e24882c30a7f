#pragma once
// The side of a vehicle that a doll deals with while it rides one. The vehicles library's
// `Vehicle` derives from DollVehicle (next to InstantiateObject), so the doll can hold,
// start and stop any vehicle without depending on that library.

#include <string>

namespace rf {

class Doll;

class DollVehicle {
 public:
  virtual ~DollVehicle() = default;

  /// Starts the vehicle at the launch, after the doll's hold joints exist; `amount` is the
  /// power bar's fill, 0 to 1. Each kind of vehicle may launch in its own way.
  virtual void startEngine(float amount, Doll& d) = 0;
  /// Switches the drive off; the doll calls it every frame once it no longer holds on.
  virtual void stopEngine() = 0;
  /// Its drive is on and it still makes way: a doll riding it has not come to rest.
  virtual bool driving() const { return false; }

  /// The doll's pose family on this vehicle (a key of the doll's pose table).
  std::string prefix;
  /// Multiplies the strength of the doll's hold joints.
  int holdMultiple = 1;
};

}  // namespace rf
