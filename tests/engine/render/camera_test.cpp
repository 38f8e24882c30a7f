/*
 * Checks the mapping between screen and world, frustum visibility and the choice of main camera,
 * without drawing anything. A fixture owns an engine, and each test adds cameras to its scene and
 * compares their answers with numbers worked out by hand. Screen y runs down from the top left,
 * world y runs up, and screen z is the distance in front of the camera.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace rf {
namespace {

// 720 by 1280 has the same 9:16 shape as the default view, so at size 8 one world unit is 80
// pixels both ways.
constexpr float kW = 720, kH = 1280;

class CameraTest : public ::testing::Test {
 protected:
  // Builds a camera on an object of its own in the fixture's scene. `size` is half the view's
  // height, so 8 gives 16 units from top to bottom.
  Camera& makeCamera(Vec3 pos, float size, float rotation = 0) {
    GameObject& o = engine.scene().createObject("Cam");
    o.transform().setPosition(pos);
    o.transform().setRotation(rotation);
    Camera& c = o.addComponent<Camera>();
    c.orthographicSize = size;
    return c;
  }
  Engine engine;
};

TEST_F(CameraTest, ScreenCornersMapToTheViewRectangleAndBack) {
  // Size 8 with the default portrait aspect: the view is 9 wide and 16 high.
  Camera& cam = makeCamera({10, 5, -10}, 8);
  struct Case {
    Vec3 screen;
    Vec3 world;
  };
  const Case cases[] = {
      {{0, 0, 10}, {5.5f, 13, 0}},         // top-left pixel corner
      {{kW, kH, 10}, {14.5f, -3, 0}},      // bottom-right
      {{kW / 2, kH / 2, 10}, {10, 5, 0}},  // centre
      {{kW / 4, kH * 0.75f, 4}, {7.75f, 1, -6}},
  };
  // Goes both ways for each case. Traced for the last one: x = 10 - 4.5 + 9 / 4 = 7.75, y = 5 + 8
  // - 16 * 0.75 = 1, z = -10 + 4 = -6.
  for (const Case& c : cases) {
    Vec3 w = cam.screenToWorld(c.screen, kW, kH);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(w.y, c.world.y, 1e-4f) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(w.z, c.world.z, 1e-4f);
    Vec3 s = cam.worldToScreen(c.world, kW, kH);
    // The tolerance is wider because the unit is now a pixel: 1e-4 of a world unit is already
    // 0.008 pixels here.
    EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4f) << "depth comes back as distance in front";
  }
}

TEST_F(CameraTest, RotatedCameraTurnsScreenAxes) {
  Camera& cam = makeCamera({0, 0, -10}, 8, 90);
  // Turned a quarter counter-clockwise, the right edge of the screen looks up the world.
  Vec3 w = cam.screenToWorld({kW, kH / 2, 10}, kW, kH);
  EXPECT_NEAR(w.x, 0, 1e-4f);
  EXPECT_NEAR(w.y, 4.5f, 1e-4f);
  // The bounds are an axis-aligned box around the turned view, so the half extents 4.5 by 8 become
  // 8 by 4.5.
  Camera::Bounds b = cam.viewBounds();
  EXPECT_NEAR(b.max.x, 8, 1e-4f) << "the long side now lies along x";
  EXPECT_NEAR(b.max.y, 4.5f, 1e-4f);
}

TEST_F(CameraTest, VisibilityAgainstTheSixPlanes) {
  Camera& cam = makeCamera({0, 0, -10}, 8);  // x in [-4.5, 4.5], y in [-8, 8], z in [-9.7, 990]
  struct Case {
    const char* what;
    Camera::Bounds box;
    bool visible;
  };
  // Most misses are by 0.1 of a unit, enough to tell which plane rejected the box. The last box
  // has no corner inside the view, so a test of corners alone would wrongly drop it.
  const Case cases[] = {
      {"inside", {{-1, -1, -1}, {1, 1, 1}}, true},
      {"straddles the right edge", {{4, 0, -1}, {6, 1, 1}}, true},
      {"just past the right edge", {{4.6f, 0, -1}, {6, 1, 1}}, false},
      {"just past the left edge", {{-6, 0, -1}, {-4.6f, 1, 1}}, false},
      {"above the top", {{0, 8.1f, -1}, {1, 9, 1}}, false},
      {"below the bottom", {{0, -9, -1}, {1, -8.1f, 1}}, false},
      {"touching the bottom", {{0, -9, -1}, {1, -7.9f, 1}}, true},
      {"behind the near plane", {{-1, -1, -12}, {1, 1, -9.8f}}, false},
      {"beyond the far plane", {{-1, -1, 991}, {1, 1, 995}}, false},
      {"larger than the view", {{-100, -100, -1}, {100, 100, 1}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(cam.isVisible(c.box), c.visible) << c.what;

  // The view now covers x 15.5 to 24.5, and the first box ends at x = 1.
  cam.transform().setPosition({20, 0, -10});
  EXPECT_FALSE(cam.isVisible(cases[0].box)) << "follows the camera's transform";
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheLowestOnScreen) {
  EXPECT_EQ(Camera::main(engine.scene()), nullptr);
  Camera& a = makeCamera({}, 5);
  a.depth = 3;
  Camera& offscreen = makeCamera({}, 5);
  // This is the lowest depth of the three, so it would win if cameras with a render target were
  // not left out.
  offscreen.depth = -5;
  offscreen.renderTarget = "minimap";
  Camera& b = makeCamera({}, 5);
  b.depth = 1;
  EXPECT_EQ(Camera::main(engine.scene()), &b) << "off-screen cameras are never main";
  // The tag outranks depth: `a` has depth 3 against 1 for `b` and still becomes main.
  a.gameObject().setTag("MainCamera");
  EXPECT_EQ(Camera::main(engine.scene()), &a);
  // An inactive camera loses its claim even with the tag, and the choice falls back to the lowest
  // depth.
  a.gameObject().setActive(false);
  EXPECT_EQ(Camera::main(engine.scene()), &b);
}

}  // namespace
}  // namespace rf
