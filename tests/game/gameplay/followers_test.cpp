/*
 * Checks three components that move their object after a target, by placing the target, running
 * whole frames and reading the follower's position. One sticks at an offset, one drifts towards
 * its goal at a limited speed, and one sits on the target at a fixed depth. The tests share a
 * fixture with a target at (10, 20, 0), and positions are read after a frame has run.
 */
#include "game/gameplay/followers.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"

namespace rf {
namespace {

struct FollowerTest : ::testing::Test {
  FollowerTest() {
    target = &engine.scene().createObject("target");
    target->transform().setPosition(Vec3{10, 20, 0});
    follower = &engine.scene().createObject("follower");
  }
  Vec3 at() const { return follower->transform().position(); }

  // Declared ahead of the loop, which is built from it; members are initialised in this order.
  Engine engine{EngineConfig{5}};
  HeadlessLoop loop{engine};
  GameObject* target = nullptr;
  GameObject* follower = nullptr;
};

TEST_F(FollowerTest, FollowTargetSticksAtItsOffsetEveryFrame) {
  auto& f = follower->addComponent<ZOR_FollowTarget>();
  f.target = target;
  f.offset = {1, -2, 3};
  loop.frame();
  EXPECT_EQ(at(), (Vec3{11, 18, 3}));
  target->transform().setPosition(Vec3{-5, 0, 0});
  loop.frame();
  EXPECT_EQ(at(), (Vec3{-4, -2, 3}));
  engine.scene().destroy(*target);
  loop.frame();
  loop.frame();
  EXPECT_EQ(at(), (Vec3{-4, -2, 3})) << "a target gone leaves it where it was";
}

TEST_F(FollowerTest, CamFollowerDriftsOnlyWhenFarAndNeverPastItsGoal) {
  struct Case {
    const char* name;
    Vec3 targetAfterStart;
    float smoothSpeed, timeScale;
    Vec3 expected;
  } cases[] = {
      // Starts on (10, 20, 0); the offset is (0, 3, 0).
      {"within minDis: stays (depth untouched)", {14, 20, 0}, 60, 1, {10, 20, 0}},
      // The way to the goal (30, 23) is 20.2237 long; 1/60 s at 60 a second covers 1 of it.
      {"far: one step of speed x frame time", {30, 20, 0}, 60, 1, {10.98895f, 20.14834f, -10}},
      {"a step longer than the way lands on the goal", {30, 20, 0}, 6000, 1, {30, 23, -10}},
      {"time stopped: no step", {30, 20, 0}, 60, 0, {10, 20, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target->transform().setPosition(Vec3{10, 20, 0});
    GameObject& cam = engine.scene().createObject("cam");
    // Far from the target, so that standing on it after one frame proves the jump at the start,
    // which leaves the offset out.
    cam.transform().setPosition(Vec3{-50, -50, -50});
    auto& f = cam.addComponent<ZOR_CamFollower>();
    f.target = target;
    f.offset = {0, 3, 0};
    f.smoothSpeed = c.smoothSpeed;
    // Set back for each case, because a case may stop time and the start frame should run
    // normally.
    engine.time().setTimeScale(1);
    loop.frame();  // start: onto the target
    EXPECT_EQ(cam.transform().position(), (Vec3{10, 20, 0}));
    target->transform().setPosition(c.targetAfterStart);
    engine.time().setTimeScale(c.timeScale);
    loop.frame();
    const Vec3 got = cam.transform().position();
    EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-3f);
    // The frame after the destroy clears this camera away before the next case moves the shared
    // target.
    engine.scene().destroy(cam);
    loop.frame();
  }
}

TEST_F(FollowerTest, DemoPackCameraSitsOnItsTargetHigherWhenAsked) {
  auto& f = follower->addComponent<CameraDemoPack>();
  f.target = target;
  loop.frame();
  EXPECT_EQ(at(), (Vec3{10, 20, -10}));
  // Switched on between frames: the next frame lifts the camera from 20 to 40 and keeps its depth
  // of -10.
  f.modY = true;
  loop.frame();
  EXPECT_EQ(at(), (Vec3{10, 40, -10}));
}

}  // namespace
}  // namespace rf
