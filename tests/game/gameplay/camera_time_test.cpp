/*
 * Checks the camera's smoothing, the in-game camera, the control of game time, and two components
 * that depend on physics. Expected values are worked out from the ease formula or from frame
 * times, and each fixture builds an engine and a HeadlessLoop that steps it by a fixed frame
 * length. Most of the timing tests turn on the difference between real time, which the loop
 * advances, and game time, which is real time multiplied by the time scale. Waits are therefore
 * checked just before and just after the moment they should end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "game/base/is_visible_by_cam.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/ingame_camera.h"
#include "game/gameplay/slow_time_on_hit.h"

namespace rf {
namespace {

// --- the ease ---------------------------------------------------------------------------

TEST(SmoothDampTest, OneStepMatchesTheCriticallyDampedEase) {
  // Worked by hand: w = 20, x = 1/3, e = 1 / 1.395370, change = -10, temp = -10/3.
  float v = 0;
  // The result is 10 - (10 + 10/3) / 1.395370 = 0.44459, and the velocity left in v is 20 x (10/3)
  // / 1.395370 = 47.777.
  float r = smoothDamp(0, 10, v, 0.1f, INFINITY, 1.0f / 60.0f);
  EXPECT_NEAR(r, 0.44459f, 1e-4f);
  EXPECT_NEAR(v, 47.777f, 1e-2f);
  // Carrying the velocity it closes in without ever passing the target.
  float prev = r;
  for (int i = 0; i < 120; ++i) {
    // v is passed by reference and keeps the speed from one step to the next; 120 steps are two
    // seconds, twenty times the smooth time.
    r = smoothDamp(r, 10, v, 0.1f, INFINITY, 1.0f / 60.0f);
    EXPECT_GE(r, prev);
    EXPECT_LE(r, 10);
    prev = r;
  }
  EXPECT_NEAR(r, 10, 1e-3f);
}

TEST(SmoothDampTest, SpeedLimitAndOvershootOnVectors) {
  // maxSpeed x smoothTime bounds the distance that counts: 600 x 0.01 = 6 units.
  Vec3 v;
  Vec3 r = smoothDamp(Vec3{0, 0, 0}, Vec3{300, 400, 0}, v, 0.01f, 600, 1.0f / 60.0f);
  // Of the 6 that count the ease covers 1 - (1 + x) e, x = 200/60: 4.5847 units.
  EXPECT_NEAR(r.length(), 4.5847f, 1e-3f);
  // The limit must shorten the whole vector. Cutting x and y separately would give a ratio of 1
  // instead of 300 / 400.
  EXPECT_NEAR(r.x / r.y, 0.75f, 1e-4f) << "straight toward the target";

  // A large velocity toward the target would carry past it: the result lands on it.
  Vec3 fast{1000, 0, 0};
  // Without the overshoot check the formula would end near x = 21.85. Landing must also clear the
  // velocity, or the next step would push past the target again.
  Vec3 landed = smoothDamp(Vec3{9.9f, 0, 0}, Vec3{10, 0, 0}, fast, 0.1f, INFINITY, 1.0f / 60.0f);
  EXPECT_EQ(landed, (Vec3{10, 0, 0}));
  EXPECT_EQ(fast, Vec3{});
  float fastF = 1000;
  EXPECT_FLOAT_EQ(smoothDamp(9.9f, 10, fastF, 0.1f, INFINITY, 1.0f / 60.0f), 10);
  EXPECT_FLOAT_EQ(fastF, 0);
}

// --- the camera in props view --------------------------------------------------------------

class CameraFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRenderComponents(engine.components());
    GameObject& o = engine.scene().createObject("GameCamera");
    // The object is built inactive and switched on last, so that the Camera and its size of 10 are
    // in place by then; the first test expects that size back from originOrtho().
    o.setActive(false);
    o.transform().setPosition({0, 0, -10});
    cam = &o.addComponent<Camera>();
    cam->orthographicSize = 10;
    camera = &o.addComponent<IngameCamera>();
    o.setActive(true);
  }
  GameObject& slotAt(Vec3 p) {
    GameObject& s = engine.scene().createObject("PropPlacer");
    s.transform().setPosition(p);
    camera->loadedPropPlacers.emplace_back(s);
    return s;
  }
  Engine engine;
  HeadlessLoop loop{engine, 1.0f / 60.0f};
  Camera* cam = nullptr;
  IngameCamera* camera = nullptr;
};

TEST_F(CameraFixture, TakesItsOriginalSizeAndStartsFollowing) {
  EXPECT_FLOAT_EQ(camera->originOrtho(), 10);
  EXPECT_FALSE(camera->propsView);
  EXPECT_EQ(camera->cam.get(), cam);
}

TEST_F(CameraFixture, PropsViewFramesTheSlots) {
  struct Case {
    const char* what;
    std::vector<Vec3> slots;
    Vec3 position;
    float size;
  };
  // With several slots, w and h are the sides of their box plus 6. The size s is 0.5 x 0.85 x w
  // when w > h, otherwise 0.5 x 1.5 x h, and an s below 25 is replaced by 20. The result is then
  // raised to (w / 2) / 0.5625 if the width would not fit. For w = 26 that turns 20 into 23.1111.
  const std::vector<Case> cases = {
      {"one slot: ten in front of it at size 50", {{7, 3, 2}}, {7, 3, -8}, 50},
      // w = 8 > h = 7, s = 0.5 x 0.85 x 8 = 3.4 < 25; 4 / 0.5625 = 7.1 fits too
      {"close together: the smallest frame", {{-1, 0, 0}, {1, 1, 0}}, {0, 0.5f, -10}, 20},
      // w = 26, h = 10, s = 11.05 < 25, but a 9:16 view needs 13 / 0.5625 to show 26 wide
      {"20 wide, 4 high: the portrait view fits the width",
       {{-10, 0, 0}, {10, 4, 0}, {0, 2, 0}},
       {0, 2, -10},
       23.1111f},
      // w = 76: s = 32.3, the width needs 38 / 0.5625
      {"70 wide", {{0, 0, 0}, {70, 1, 0}}, {35, 0.5f, -10}, 67.5556f},
      // w = 6 <= h = 46, s = 0.5 x 1.5 x 46 = 34.5
      {"40 high", {{5, -20, 0}, {5, 20, 0}}, {5, 0, -10}, 34.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& r : camera->loadedPropPlacers)
      if (r) engine.scene().destroy(*r);
    camera->loadedPropPlacers.clear();
    for (Vec3 s : c.slots) slotAt(s);
    camera->propsView = true;
    loop.advance(3);
    Vec3 p = camera->transform().position();
    EXPECT_NEAR(p.x, c.position.x, 1e-3f);
    EXPECT_NEAR(p.y, c.position.y, 1e-3f);
    EXPECT_NEAR(p.z, c.position.z, 1e-3f);
    EXPECT_NEAR(cam->orthographicSize, c.size, 1e-3f);
  }
}

TEST_F(CameraFixture, PropsViewMovesAtMostSixUnitsAStepAndSlowsWithTime) {
  slotAt({100, 0, 10});  // straight ahead in x once z is taken off: target (100, 0, 0)
  camera->propsView = true;
  loop.frame();
  // The change counts for at most 6 units (600 x 0.01 s) and the ease covers
  // 1 - (1 + x) e of it, x = 200/60: 4.5847 units along a line 100 x 10 steep.
  float first = camera->transform().position().x;
  // The way to the target is (100, 0, 10), 100.499 long, so x receives 4.5847 x 100 / 100.499 =
  // 4.5619.
  EXPECT_NEAR(first, 4.5619f, 1e-3f);

  // Half speed halves the ease time: the speed cap (600 x smooth time) halves too, and a
  // frame runs half a step as often.
  engine.time().setTimeScale(0.5f);
  engine.time().setFixedDeltaTime(1.0f / 120.0f);
  Vec3 before = camera->transform().position();
  // The frame is 1/120 s of game time, one step. With a smooth time of 0.005 the cap is 3 units
  // and the ratio of step to smooth time is unchanged, so the same share of half the distance is
  // covered. An exact half also needs the step to start from rest.
  loop.frame();
  float second = camera->transform().position().x - before.x;
  EXPECT_NEAR(second, first / 2, 1e-3f);
}

TEST_F(CameraFixture, ShakeLastsItsGameTimeAndPausesWithTheGame) {
  camera->Shake(1, 0.5f);
  EXPECT_FLOAT_EQ(camera->shakeStrength(), 0.5f);
  camera->Shake(0.3f, 2);
  EXPECT_FLOAT_EQ(camera->shakeStrength(), 2) << "the latest strength holds";
  // The second shake ends at 0.3 s and clears the strength, although the first would run until 1
  // s.
  loop.advance(0.35);
  EXPECT_FLOAT_EQ(camera->shakeStrength(), 0) << "the shake that ends first stops the shaking";

  camera->Shake(0.5f, 1);
  loop.advance(0.25);
  engine.time().setTimeScale(0);
  loop.advance(5);
  EXPECT_FLOAT_EQ(camera->shakeStrength(), 1) << "paused, the wait does not run";
  engine.time().setTimeScale(1);
  // 0.25 s of the 0.5 s wait ran before the pause, so the remaining 0.25 s ends within this
  // stretch.
  loop.advance(0.3);
  EXPECT_FLOAT_EQ(camera->shakeStrength(), 0);
}

// --- time --------------------------------------------------------------------------------------

class TimeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.components().add<GameTimeManager>("GameTimeManager");
    manager = &engine.scene().createObject("Time").addComponent<GameTimeManager>();
  }
  Engine engine;
  HeadlessLoop loop{engine, 0.01f};
  GameTimeManager* manager = nullptr;
};

TEST_F(TimeFixture, StartSetsTheStepAndASecondManagerRemovesItself) {
  engine.time().setFixedDeltaTime(0.05f);
  manager->fixedDeltaTime = 0.02f;
  // The manager applies its step in this first frame, so fixedDeltaTime has to be assigned before
  // it.
  loop.frame();
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 0.02f);

  GameObject& second = engine.scene().createObject("Time2");
  second.addComponent<GameTimeManager>();
  EXPECT_EQ(GameTimeManager::instance(), manager);
  // The duplicate asks for its own destruction as soon as it is added, without a frame in between.
  EXPECT_TRUE(second.destroyRequested());
}

TEST_F(TimeFixture, SlowMotionHalvesTimeAndStepThenRestores) {
  loop.frame();
  manager->slowTime(0.5f);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.5f);
  // The physics step shrinks with the time scale, 1/60 x 0.5, so there are as many steps per real
  // second as before.
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 1.0f / 120.0f);
  EXPECT_TRUE(manager->isSlowMotionRunning());
  // 0.5 s of game time at half speed is one real second.
  loop.advance(0.98);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.5f);
  loop.advance(0.04);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 1.0f / 60.0f);
  EXPECT_FALSE(manager->isSlowMotionRunning());
}

TEST_F(TimeFixture, ANewRequestRestartsTheSlowMotionForItsFullLength) {
  loop.frame();
  manager->slowTime(0.5f);
  loop.advance(0.8);
  manager->slowTime(0.5f);  // a second core bone breaks
  // The second request came at 0.8 s, so the slow motion ends at 1.8 s of real time. This checks
  // 1.78 s; adding the two lengths together would give 2 s.
  loop.advance(0.98);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.5f) << "the first request would have ended by now";
  loop.advance(0.04);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
}

TEST_F(TimeFixture, NormalTimeCutsASlowMotionShortAndTheSequenceStillEndsLater) {
  loop.frame();
  manager->globalTime = 1;
  manager->slowTime(0.5f);
  loop.advance(0.2);
  engine.time().setTimeScale(0);  // paused
  loop.advance(3);
  manager->normalTime();  // resumed
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 1.0f / 60.0f);
  EXPECT_TRUE(manager->isSlowMotionRunning());
  // 0.1 s of the wait ran before the pause; 0.4 s of game time remain, now at full speed.
  loop.advance(0.38);
  EXPECT_TRUE(manager->isSlowMotionRunning());
  // The two stretches add up to 0.42 s, just past the 0.4 s that were left.
  loop.advance(0.04);
  EXPECT_FALSE(manager->isSlowMotionRunning());
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);

  manager->StopTime();
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0);
}

// --- physics-backed behaviours -------------------------------------------------------------------

class ShowcaseProbe : public Behaviour, public RestartableShowcase {
 public:
  // The probe has no fields to load, so there is nothing to describe. No test code hands it to
  // SlowTimeOnHit either: the component has to find it in the scene.
  static void describe(Fields<ShowcaseProbe>&) {}
  void StartAgainCoro() override {
    ++restarts;
    restartedAtScale = engine().time().timeScale();
  }
  int restarts = 0;
  // -1 is a scale no test here sets, so it shows that no restart has happened yet.
  float restartedAtScale = -1;
};

class PhysicsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    physics = &engine.emplace<PhysicsWorld>(engine);
    registerRenderComponents(engine.components());
  }
  RigidBody& dropBall(Vec3 at) {
    GameObject& b = engine.scene().createObject("Ball");
    b.transform().setPosition(at);
    b.addComponent<SphereCollider>();
    return b.addComponent<RigidBody>();
  }
  Engine engine;
  PhysicsWorld* physics = nullptr;
  HeadlessLoop loop{engine, 0.01f};
};

TEST_F(PhysicsFixture, SlowTimeOnHitSlowsOnceForTenRealSecondsThenRestarts) {
  auto& probe = engine.scene().createObject("Showcase").addComponent<ShowcaseProbe>();
  GameObject& wall = engine.scene().createObject("SlowWall");
  wall.transform().setPosition({0, -3, 0});
  auto& box = wall.addComponent<BoxCollider>();
  box.setSize({10, 1, 1});
  box.setIsTrigger(true);
  auto& slow = wall.addComponent<SlowTimeOnHit>();

  dropBall({0, 0, 0});
  ASSERT_TRUE(loop.runUntil([&] { return slow.slowing(); }, 3)) << "the ball falls into the trigger";
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.1f);
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 0.002f);
  double firedAt = engine.time().realtime();

  dropBall({2, 0, 0});  // a second body through the same trigger changes nothing
  // This stops at the first change of scale. If none came, the 11 s limit would make the elapsed
  // time miss the 10 s expected below.
  loop.runUntil([&] { return engine.time().timeScale() != 0.1f; }, 11);
  EXPECT_NEAR(engine.time().realtime() - firedAt, 10, 0.02) << "ten seconds of real time";
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 0.02f);
  EXPECT_EQ(probe.restarts, 0);

  loop.advance(4.95);
  EXPECT_EQ(probe.restarts, 0);
  loop.advance(0.1);
  EXPECT_EQ(probe.restarts, 1) << "five seconds of game time later the showcase starts over";
  EXPECT_FLOAT_EQ(probe.restartedAtScale, 1);
  loop.advance(20);
  EXPECT_EQ(probe.restarts, 1) << "each trigger fires once in its life";
  // slowing() stays true long after time is back to normal, so it tells that the trigger has
  // fired, not that time is slow now.
  EXPECT_TRUE(slow.slowing());
}

TEST_F(PhysicsFixture, IsVisibleByCamTracksTheColliderAgainstTheView) {
  GameObject& camObj = engine.scene().createObject("Cam");
  camObj.transform().setPosition({0, 0, -10});
  auto& cam = camObj.addComponent<Camera>();
  cam.orthographicSize = 8;  // x in [-4.5, 4.5]

  GameObject& jet = engine.scene().createObject("Steam");
  jet.transform().setPosition({3, 0, 0});
  auto& box = jet.addComponent<BoxCollider>();
  box.setSize({2, 2, 1});
  box.setIsTrigger(true);
  GameObject& prop = engine.scene().createObject("SteamProp");
  auto& flag = prop.addComponent<IsVisibleByCam>();
  // The flag sits on another object than the collider it watches, so the position of the prop
  // itself plays no part.
  flag.go = Ref<GameObject>(jet);
  flag.cam = Ref<Camera>(cam);

  struct Step {
    float x;
    bool visible;
  };
  // The box reaches 1 to each side of its centre. At 5.4 its left edge is at 4.4, inside the
  // view's edge of 4.5; at 5.6 it is at 4.6, outside.
  for (Step s : {Step{3, true}, Step{5.4f, true}, Step{5.6f, false}, Step{-5.6f, false}, Step{0, true}}) {
    jet.transform().setPosition({s.x, 0, 0});
    loop.frame();
    loop.frame();
    EXPECT_EQ(flag.isVisible(), s.visible) << "collider centred at x = " << s.x;
  }
  camObj.transform().setPosition({40, 0, -10});
  loop.frame();
  EXPECT_FALSE(flag.isVisible()) << "the view moves with the camera";
}

}  // namespace
}  // namespace rf
