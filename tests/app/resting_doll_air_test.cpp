// Air awards in whole dismounts on the shipped courses: a doll that has come to rest is not
// in the air, neither when its hands grip a crashed vehicle standing on the ground with
// nothing else of it touching anything, nor when it lies on something that is not ground
// (a trap, a vehicle resting on one). These are courses where the doll ends so, nearly
// still, and used to earn a growing air award every half second until the results.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_controller.h"
#include "game/vehicles/vehicle_part.h"
#include "tests/app/watched_dismount.h"

namespace rf {
namespace {

/// Counted over the steps from the launch on.
struct AirFigures {
  /// The air score earned once the doll's hip has been slower than 1 m/s for half a second
  /// (a fall is faster than that after a tenth of a second).
  int64_t airWhileStill = 0;
  /// The air score earned while the doll held a vehicle with a part on the ground.
  int64_t airWhileRiding = 0;
  int stillSteps = 0, ridingSteps = 0;
};

struct AirWatch : Behaviour {
  static constexpr int kStillSteps = 30;
  AirFigures figures;
  int64_t lastAir = 0;
  int slowSteps = 0;
  void fixedUpdate() override {
    GameController* gc = scene().findComponent<GameController>();
    Doll* doll = scene().findComponent<Doll>();
    DollPart* hip = doll ? doll->findPart("Hip") : nullptr;
    if (!gc || !hip || !hip->rigidbody) return;
    const int64_t air = gc->score.airScore;
    slowSteps = hip->rigidbody->velocity().length() < 1.0f ? slowSteps + 1 : 0;
    if (slowSteps > kStillSteps) {
      ++figures.stillSteps;
      figures.airWhileStill += air - lastAir;
    }
    if (doll->holdVehicle() && vehicleOnTheGround()) {
      ++figures.ridingSteps;
      figures.airWhileRiding += air - lastAir;
    }
    lastAir = air;
  }
  bool vehicleOnTheGround() {
    for (VehiclePart* part : scene().findComponents<VehiclePart>())
      if (part->touchGround) return true;
    return false;
  }
};

struct Case {
  int level, vehicle;
  float power;
};

std::string caseName(const ::testing::TestParamInfo<Case>& i) {
  return "level" + std::to_string(i.param.level) + "vehicle" + std::to_string(i.param.vehicle);
}

/// One dismount of the case with the watch on from the launch.
AirFigures watched(const Case& c, DismountResult& result) {
  DismountRequest r;
  r.level = c.level;
  r.doll = 0;
  r.vehicle = c.vehicle;
  r.power = c.power;
  r.seed = 1;
  AirFigures figures;
  auto run = testing::watchedDismount<AirWatch>(r, [&](AirWatch& w) { figures = w.figures; });
  if (run) result = *run;
  EXPECT_EQ(result.endedBy, "countdown");
  return figures;
}

class RestingDollAir : public ::testing::TestWithParam<Case> {};

TEST_P(RestingDollAir, NoAirAwardOnceTheDollHasComeToRest) {
  DismountResult result;
  const AirFigures watch = watched(GetParam(), result);
  ASSERT_GT(watch.stillSteps, 60) << "the doll no longer comes to rest: the course does not show the case";
  EXPECT_EQ(watch.airWhileStill, 0) << "of an air score of " << result.airScore << " in " << result.airTime
                                    << " s of air time";
}

// Hanging from the crashed cabriolet on the first course; lying with the dirt bike on the
// saws of the complex course.
INSTANTIATE_TEST_SUITE_P(ShippedCourses, RestingDollAir, ::testing::Values(Case{0, 4, 0.6f}, Case{31, 8, 0.6f}),
                         caseName);

class RidingDollAir : public ::testing::TestWithParam<Case> {};

TEST_P(RidingDollAir, NoAirAwardWhileTheDollGripsAVehicleOnTheGround) {
  DismountResult result;
  const AirFigures watch = watched(GetParam(), result);
  ASSERT_GT(watch.ridingSteps, 60) << "the doll no longer rides the vehicle on the ground";
  EXPECT_EQ(watch.airWhileRiding, 0) << "in " << watch.ridingSteps << " steps held to a vehicle on the ground";
}

// Vehicles whose seat the doll hardly touches: the saucer, the dirt bike, the pedal bike,
// the glider.
INSTANTIATE_TEST_SUITE_P(ShippedCourses, RidingDollAir,
                         ::testing::Values(Case{16, 6, 1.0f}, Case{28, 6, 0.6f}, Case{35, 8, 1.0f}, Case{28, 0, 1.0f},
                                           Case{26, 13, 1.0f}),
                         caseName);

}  // namespace
}  // namespace rf
