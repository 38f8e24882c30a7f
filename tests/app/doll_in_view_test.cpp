// The camera as the player sees it: in headless dismounts on the shipped levels the doll's
// hip stays in the framed part of the portrait view, on foot and on vehicles.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/headless_dismount.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/ingame_camera.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

DismountResult run(int level, float power, std::optional<int> vehicle, const FrameHook& beforeLaunch = {}) {
  testing::TempDir dir;
  DismountRequest r;
  r.level = level;
  r.power = power;
  r.vehicle = vehicle;
  r.dataDir = dir.path();
  DismountError error;
  std::optional<DismountResult> result = runHeadlessDismount(r, error, beforeLaunch);
  EXPECT_TRUE(result) << error.message;
  return result.value_or(DismountResult{});
}

TEST(DollInView, TheHipStaysFramedOnEveryLevelOnFootAndOnVehicles) {
  struct Case {
    int level;
    float power;
    std::optional<int> vehicle;
  };
  // A spread over the shipped content: every level, weak to full launches, small and
  // big vehicles.
  const Case cases[] = {{0, 1, std::nullopt}, {1, 0.6f, std::nullopt}, {2, 0.2f, std::nullopt},
                        {3, 1, 2},            {4, 0.6f, 5},            {0, 0.2f, 9},
                        {1, 1, 12},           {2, 0.6f, 17},           {3, 0.2f, 14},
                        {4, 1, std::nullopt}, {4, 0.2f, 1},            {2, 1, 7}};
  for (const Case& c : cases) {
    const DismountResult r = run(c.level, c.power, c.vehicle);
    EXPECT_GE(r.dollInView, 0.97) << "level " << c.level << " power " << c.power << " vehicle "
                                  << c.vehicle.value_or(-1);
    EXPECT_GT(r.gameSeconds, 1) << "a flight was judged";
  }
}

TEST(DollInView, ACameraThatCannotKeepUpIsCaught) {
  // The plain follow at five units a second, with nothing pushing the camera along.
  const DismountResult r = run(0, 1, std::nullopt, [](GameBootstrap& game) {
    IngameCamera* cam = game.controller()->iCamera.get();
    ASSERT_NE(cam, nullptr);
    cam->moveForwardVal = 5;
    cam->pushMargin = -1e6f;
  });
  EXPECT_LT(r.dollInView, 0.8);
  EXPECT_GT(r.dollInView, 0) << "the launch starts in frame";
}

}  // namespace
}  // namespace rf
