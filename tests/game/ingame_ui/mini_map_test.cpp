// The mini map on the real game: the overview camera frames the level's overview points as
// the shipped content places them, and reads them again for every new dismount.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/gameplay/camera_overview.h"
#include "tests/game/ingame_ui/hud_fixture.h"

namespace rf::testing {
namespace {

struct MapCase {
  int levelID;
  size_t points;
  Vec3 centre;
  float size;
};
void PrintTo(const MapCase& c, std::ostream* os) { *os << "level " << c.levelID; }

class MiniMap : public HudTest, public ::testing::WithParamInterface<MapCase> {
 protected:
  MiniMap() : HudTest(GetParam().levelID) {}
  GameObject& camera() { return *hud.hud->miniMapCamera; }
  CameraOverview& overview() { return *camera().getComponent<CameraOverview>(); }
  void expectFramed() {
    const Vec3 at = camera().transform().position();
    EXPECT_NEAR(at.x, GetParam().centre.x, 1e-3f);
    EXPECT_NEAR(at.y, GetParam().centre.y, 1e-3f);
    EXPECT_FLOAT_EQ(at.z, -10);
    EXPECT_NEAR(camera().getComponent<Camera>()->orthographicSize, GetParam().size, 1e-3f);
  }
};

TEST_P(MiniMap, FramesTheLevelsOverviewPointsAndReadsThemAgainAfterARestart) {
  ASSERT_EQ(gc().cameraOverview.get(), &overview());
  EXPECT_EQ(overview().targets().size(), GetParam().points);
  EXPECT_FALSE(overview().sceneView);

  ASSERT_TRUE(tap("viewMapButton"));
  frame();
  EXPECT_TRUE(overview().sceneView);
  expectFramed();
  ASSERT_TRUE(tap("viewMapButton"));
  frame();
  EXPECT_FALSE(overview().sceneView);

  // A restart spawns the level anew: the old points are gone, the new ones are framed.
  camera().transform().setPosition(Vec3{0, 0, -10});
  gc().resetSimulate();
  ASSERT_TRUE(runUntil([this] { return gc().State() == GAMESTATE::PREGAME_READY; }, 1.0));
  ASSERT_EQ(overview().targets().size(), GetParam().points);
  for (const auto& t : overview().targets()) {
    ASSERT_TRUE(t);
    EXPECT_EQ(t->transform().parent()->parent(), &gc().currentLevel->transform());
  }
  ASSERT_TRUE(tap("viewMapButton"));
  frame();
  expectFramed();
}

// Level 0: x 0..69, y -28..2; level 4: x 0..190, y -16..2. The wider side over 1.5.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, MiniMap,
                         ::testing::Values(MapCase{0, 3, {34.5f, -13, -10}, 46},
                                           MapCase{4, 4, {95, -7, -10}, 190 / 1.5f}),
                         [](const auto& info) { return "level" + std::to_string(info.param.levelID); });

}  // namespace
}  // namespace rf::testing
