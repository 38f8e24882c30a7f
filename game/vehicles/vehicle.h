#pragma once
// The machine the doll rides at the start of a dismount: rigid bodies joined by
// breakable joints, with motor-driven wheels. Spawned kinematic with its engine idling;
// the doll's launch calls startEngine, which makes it dynamic and drives the wheels.
// The special kinds (ball, cannon, rocket, saucer) replace startEngine.

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"
#include "game/base/instantiate_object.h"
#include "game/base/stillness.h"
#include "game/doll/doll_vehicle.h"

namespace rf {

class AudioSource;
class Doll;
class HingeJoint;
class VehiclePart;
class VehicleWheel;

class Vehicle : public InstantiateObject, public DollVehicle {
 public:
  static void describe(Fields<Vehicle>& f);

  void awake() override;
  void start() override;
  void onDestroy() override;
  void fixedUpdate() override;

  /// The launch; `amount` is the power bar's fill, 0 to 1, `d` the doll that holds on.
  /// Called once by the doll after its hold joints exist.
  void startEngine(float amount, Doll& d) override;
  /// Switches every wheel motor off. Cheap: the doll calls it every frame once it let go.
  void stopEngine() override;
  bool driving() const override;
  /// Below this speed a vehicle with its motors on counts as stuck, not driving.
  static constexpr float kDrivingSpeed = 1;
  /// With the engine off and every part slower than this (m/s) for `kStillSeconds`, the
  /// vehicle lies still: its hinges (wheels, flaps) get a damper, so a wheel left spinning
  /// in the air or a swinging flap runs down instead of keeping the wreck awake. A part
  /// faster than `kStirSpeed` frees them again. Parts still on their hinge are not
  /// measured: they move with the part they hang on, and their own swing is what is damped.
  static constexpr float kStillSpeed = 0.5f;
  static constexpr double kStillSeconds = 0.25;
  static constexpr float kStirSpeed = 1.5f;
  /// How fast (1/s) the damper stops a hinged part: this times the part's moment of inertia
  /// about its hinge.
  static constexpr float kBrakeRate = 8.0f;
  /// The hinges are damped (see `kStillSpeed`).
  bool lyingStill() const { return stillness_.still(); }
  /// The body the special vehicles push: the first of `parts`, or nullptr.
  VehiclePart* PartToPush() const;
  /// Sound pitch follows the time manager's time-scale event.
  void OnGameTimeChange(float timeScale);

  // --- run-time state (not tuning: never read from content) -----------------------------
  /// Every body of the vehicle, wheels included, in hierarchy order.
  std::vector<Ref<VehiclePart>> parts;
  /// The wheels; filled at the launch.
  std::vector<Ref<VehicleWheel>> wheels;
  /// The engine sound source on the vehicle's root object, or none.
  Ref<AudioSource> engineAudio;
  /// Joints broken in this dismount.
  int totalBreaks = 0;
  /// The engine runs.
  bool running = false;

  // --- tuning --------------------------------------------------------------------------
  /// Break force and break torque of every part's joint.
  float breakForce = kInfinity;
  float breakTorque = kInfinity;
  /// Wheel motor target speed (degrees per second; negative rolls to the right) and force
  /// at full charge.
  float targetVelocity = 0;
  float force = 0;
  // prefix (the doll's pose family) and holdMultiple come from DollVehicle.
  /// Clip names: the idle engine loop and the rev played at the launch.
  std::string vehicleEngine;
  std::string vehicleRev;
  /// Inactive child copied under every part: child 0 carries the hit sound, child 1 the crash.
  Ref<GameObject> soundRig;
  /// False silences the vehicle (the menu's physics showcase).
  bool allowSound = true;

 protected:
  /// The beginning every moving launch shares: every part is moved directly under the
  /// vehicle's root object and becomes dynamic.
  void releaseParts();
  /// The "Sound" setting of the player record and this vehicle's allowSound.
  bool soundAllowed() const;

 private:
  /// Damps or frees the hinge of every part.
  void brakeHinges(bool on);

  Subscription timeSubscription_;
  Stillness stillness_{kStillSpeed, kStirSpeed, kStillSeconds};
  std::vector<Ref<HingeJoint>> braked_;
};

/// The player's "Sound" setting, read the way the doll reads it.
bool soundSettingOn();
/// Plays the source's clip, or `oneShot` once on it; silent (no log) while the clip has not
/// been made yet, since hits would otherwise log on every bump.
void playKnownClip(AudioSource* source);
void playKnownOneShot(AudioSource* source, const std::string& oneShot);

}  // namespace rf
