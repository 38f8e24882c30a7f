/*
 * Checks how CameraOverview frames a level's points by moving a camera and changing its size and
 * field of view. The fixture puts a Camera with a known position and size, the CameraOverview and
 * an empty Level into one scene. A test adds points to the level, hands them over with
 * GetTargets(), then either calls frame() itself or lets the engine loop do the framing.
 * GetTargets() has to come first, because frame() works on the targets it read and returns false
 * when none are left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "game/gameplay/camera_overview.h"
#include "game/gameplay/level.h"

namespace rf {
namespace {

/// A level with overview points at given places and the overview camera, in one scene.
class OverviewTest : public ::testing::Test {
 protected:
  OverviewTest() {
    GameObject& camObj = engine.scene().createObject("MiniMapCamera");
    cam = &camObj.addComponent<Camera>();
    cam->orthographicSize = 20;
    camObj.transform().setPosition(Vec3{5, 5, -10});
    overview = &camObj.addComponent<CameraOverview>();
    level = &engine.scene().createObject("level").addComponent<Level>();
  }

  // Each object is entered in level->points by hand as well as parented to the level. The list is
  // what counts: ANewLevelReplacesTheTargets gets a target from a point that has no parent.
  void placePoints(const std::vector<Vec3>& at) {
    for (size_t i = 0; i < at.size(); ++i) {
      GameObject& p = engine.scene().createObject("Point" + std::to_string(i + 1));
      p.transform().setParent(&level->transform());
      p.transform().setPosition(at[i]);
      level->points.emplace_back(&p);
    }
  }
  Vec3 at() const { return overview->transform().position(); }

  // Members are built in declaration order, so engine must stand before loop, which is constructed
  // from it.
  Engine engine{EngineConfig{3}};
  HeadlessLoop loop{engine};
  Camera* cam = nullptr;
  CameraOverview* overview = nullptr;
  Level* level = nullptr;
};

struct FrameCase {
  const char* name;
  std::vector<Vec3> points;
  Vec3 offset;
  Vec3 centre;
  float size;
};

TEST_F(OverviewTest, FramesTheBoxOfEveryPoint) {
  // The expected size is the longer side of the box divided by 1.5: 69 / 1.5 = 46 and 30 / 1.5 =
  // 20. The offset shifts the centre in x and y, so (0, 3) + (2, -3) gives (2, 0).
  const FrameCase cases[] = {
      // Level 0's points: 69 wide, 30 high; the wider side decides.
      {"wide", {{0, 2, 0}, {20, -10, 0}, {69, -28, 0}}, {}, {34.5f, -13, -10}, 46},
      {"tall", {{0, 0, 0}, {3, 30, 0}}, {}, {1.5f, 15, -10}, 20},
      {"offset added, z always -10", {{-10, 0, 4}, {10, 6, 4}}, {2, -3, 7}, {2, 0, -10}, 40.0f / 3},
      // One point alone still shows its surroundings.
      {"one point", {{7, -4, 0}}, {}, {7, -4, -10}, CameraOverview::kMinSize},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& p : level->points) engine.scene().destroy(*p);
    level->points.clear();
    loop.advance(1.0f / 60);
    placePoints(c.points);
    overview->offset = c.offset;
    overview->GetTargets(level);
    // A frame time of 0 still puts position and size in place at once; of the values tested here,
    // just the field of view is eased over time.
    ASSERT_TRUE(overview->frame(0));
    EXPECT_NEAR(at().x, c.centre.x, 1e-4f);
    EXPECT_NEAR(at().y, c.centre.y, 1e-4f);
    EXPECT_FLOAT_EQ(at().z, -10);
    EXPECT_NEAR(cam->orthographicSize, c.size, 1e-4f);
  }
}

TEST_F(OverviewTest, FieldOfViewEasesTowardTheWidthsZoomByTheFrameTime) {
  struct Case {
    float width, frameSeconds, from, expected;
  } cases[] = {
      {25, 0.5f, 60, 42.5f},  // wanted 10 + 30 x 0.5 = 25, half-way from 60
      {100, 2, 60, 40},       // width past the limiter, frame time past 1: lands on 40
      {0, 0.25f, 30, 25},     // a zero-wide box wants the narrowest view (10)
      {50, -1, 33, 33},       // a negative frame time moves nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    for (auto& p : level->points) engine.scene().destroy(*p);
    level->points.clear();
    loop.advance(1.0f / 60);
    placePoints({{0, 0, 0}, {c.width, 1, 0}});
    overview->GetTargets(level);
    // Settle on `from` first: a frame of 1 s lands on its wanted value.
    overview->minZoom = overview->maxZoom = c.from;
    overview->frame(1);
    // The limits run backwards: a box of width 0 wants maxZoom (10), and one of width 50 or more
    // wants minZoom (40).
    overview->minZoom = 40;
    overview->maxZoom = 10;
    ASSERT_FLOAT_EQ(overview->fieldOfView(), c.from);
    overview->frame(c.frameSeconds);
    EXPECT_NEAR(overview->fieldOfView(), c.expected, 1e-4f);
  }
}

TEST_F(OverviewTest, FollowsMovingPointsOnlyWhileTheSceneViewIsOn) {
  placePoints({{0, 0, 0}, {30, 0, 0}});
  overview->GetTargets(level);
  loop.advance(0.1f);
  EXPECT_EQ(at(), (Vec3{5, 5, -10})) << "scene view off: the camera stays";

  overview->sceneView = true;
  loop.advance(0.1f);
  EXPECT_NEAR(at().x, 15, 1e-4f);
  level->points[1]->transform().setPosition(Vec3{50, 10, 0});
  // The box now spans 0 to 50 in x and 0 to 10 in y, so its centre is (25, 5), without a second
  // GetTargets().
  loop.advance(1.0f / 60);
  EXPECT_NEAR(at().x, 25, 1e-4f) << "re-framed in the next physics step";
  EXPECT_NEAR(at().y, 5, 1e-4f);
  EXPECT_NEAR(cam->orthographicSize, 50 / 1.5f, 1e-4f);
}

TEST_F(OverviewTest, NoPointsOrNoLevelLeaveTheViewAsItWas) {
  // A level without points, no level at all, and points destroyed after they were read.
  overview->GetTargets(level);
  EXPECT_TRUE(overview->targets().empty());
  EXPECT_FALSE(overview->frame(1));
  overview->GetTargets(nullptr);
  EXPECT_FALSE(overview->frame(1));

  placePoints({{0, 0, 0}, {10, 10, 0}});
  overview->GetTargets(level);
  ASSERT_EQ(overview->targets().size(), 2u);
  for (auto& p : level->points) engine.scene().destroy(*p);
  loop.advance(1.0f / 60);
  // The two targets were read while alive, so frame() has to notice that their objects are gone
  // instead of framing stale positions.
  EXPECT_FALSE(overview->frame(1));
  EXPECT_EQ(at(), (Vec3{5, 5, -10}));
  EXPECT_FLOAT_EQ(cam->orthographicSize, 20);
}

TEST_F(OverviewTest, ANewLevelReplacesTheTargets) {
  placePoints({{0, 0, 0}, {10, 0, 0}});
  overview->GetTargets(level);
  Level& other = engine.scene().createObject("other").addComponent<Level>();
  GameObject& p = engine.scene().createObject("Point1");
  p.transform().setPosition(Vec3{-40, 8, 0});
  other.points.emplace_back(&p);
  overview->GetTargets(&other);
  // Had the two old points stayed in the list, the box would run from -40 to 10 and the camera
  // would end at x = -15.
  ASSERT_EQ(overview->targets().size(), 1u);
  ASSERT_TRUE(overview->frame(0));
  EXPECT_NEAR(at().x, -40, 1e-4f);
}

}  // namespace
}  // namespace rf
