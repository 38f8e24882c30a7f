// A whole seeded dismount with each vehicle of the pool, through the real game: it ends
// within the 90-second cap and no object anywhere ends up at a position that is not a number.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "game/base/instantiate_object.h"
#include "game/doll/doll.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/player/player_persistent_data.h"
#include "game/startup/game_bootstrap.h"
#include "game/vehicles/vehicle.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void collectNotFinite(Transform& t, std::vector<std::string>& bad) {
  if (!finite(t.position())) bad.push_back(t.gameObject().name());
  if (auto* rb = t.gameObject().getComponent<RigidBody>(); rb && !finite(rb->velocity()))
    bad.push_back(t.gameObject().name() + " (velocity)");
  for (Transform* child : t.children()) collectNotFinite(*child, bad);
}

/// Names of the objects whose world position or body velocity is not finite.
std::vector<std::string> notFinite(Scene& scene) {
  std::vector<std::string> bad;
  for (GameObject* root : scene.roots()) collectNotFinite(root->transform(), bad);
  return bad;
}

/// Every vehicle id of the shipped pool, read from the content the game loads.
std::vector<int> vehicleIds() {
  testing::TempDir dir;
  GameBootstrapOptions options;
  options.dataDir = dir.path();
  GameBootstrap game(options);
  std::vector<int> ids;
  for (auto& item : game.catalogue().vehiclePool)
    if (item) ids.push_back(item->id);
  return ids;
}

class VehicleDismount : public ::testing::TestWithParam<int> {};

TEST_P(VehicleDismount, ASeededFullPowerRideEndsInTimeWithEveryPositionANumber) {
  const int vehicle = GetParam();
  testing::TempDir dir;
  GameBootstrapOptions options;
  options.seed = 4200 + static_cast<uint64_t>(vehicle);
  options.dataDir = dir.path();
  GameBootstrap game(options);
  // The vehicles take turns on the five levels so every course sees some of them.
  Level* level = game.catalogue().findLevel(vehicle % 5);
  ASSERT_NE(level, nullptr);
  game.player().setLastDoll(0);
  game.player().setLastVehicle(vehicle);
  game.player().setLastKit(-1);
  game.enterGameplay(*level);
  HeadlessLoop& loop = game.loop();
  ASSERT_TRUE(
      loop.runUntil([&] { return game.controller() && game.controller()->State() == GAMESTATE::PREGAME_READY; }, 1.0));
  GameController& gc = *game.controller();
  auto* v = dynamic_cast<Vehicle*>(gc.currentVehicle.get());
  ASSERT_NE(v, nullptr) << "vehicle " << vehicle << " was not spawned";
  EXPECT_EQ(v->id, vehicle);
  ASSERT_NE(gc.currentDoll.get(), nullptr);
  EXPECT_EQ(gc.currentDoll->savedPrefix, v->prefix) << "the doll takes the vehicle's pose family";

  gc.startSimulate(1);
  ASSERT_EQ(gc.State(), GAMESTATE::SIMULATING);
  int frames = 0;
  // 90 game seconds of cap, at most 2 real seconds per game second in slow motion.
  const bool ended = loop.runUntil(
      [&] {
        if (gc.panelResetShown()) gc.SetDisablePanelReset();
        if (++frames % 30 == 0) {
          auto bad = notFinite(game.engine().scene());
          EXPECT_TRUE(bad.empty()) << "not a number at frame " << frames << ": " << bad.front();
          if (!bad.empty()) return true;
        }
        return gc.State() == GAMESTATE::POSTGAME;
      },
      200);
  ASSERT_TRUE(ended);
  EXPECT_EQ(gc.State(), GAMESTATE::POSTGAME);
  EXPECT_LE(gc.endTime() - gc.launchTime(), 90 + 1.0 / 60 + 1e-6);
  EXPECT_TRUE(notFinite(game.engine().scene()).empty());
  EXPECT_EQ(gc.score.damageScore + gc.score.airScore + gc.score.flipScore + gc.score.boneBreakScore +
                gc.score.vehicleScore + gc.score.dismemberScore,
            gc.score.totalScore);
  if (auto* after = dynamic_cast<Vehicle*>(gc.currentVehicle.get()); after && gc.score.vehicleScore > 0) {
    EXPECT_GT(after->totalBreaks, 0) << "vehicle points come only from broken joints";
  }
}

INSTANTIATE_TEST_SUITE_P(Pool, VehicleDismount, ::testing::ValuesIn(vehicleIds()),
                         [](const auto& info) { return "Vehicle" + std::to_string(info.param); });

}  // namespace
}  // namespace rf
