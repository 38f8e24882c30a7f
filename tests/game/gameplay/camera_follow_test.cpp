// The camera, time and visibility behaviours against the real game controller and the
// stick doll.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "game/base/game_setup.h"
#include "game/base/ground.h"
#include "game/base/is_visible_by_cam.h"
#include "game/base/layers.h"
#include "game/doll/doll.h"
#include "game/doll/doll_components.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/gameplay_components.h"
#include "game/gameplay/ingame_camera.h"

namespace rf {
namespace {

// A small headless game: camera, time manager, particles and controller in one scene, with the
// doll loaded as a template. Tests spawn a doll, which becomes the controller's current one, then
// step frames and read what the camera or time did. The camera reaches the doll through the
// controller, so a doll must be current before anything is followed.
class GameplayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    layers::setupGameLayers(physics);
    // Component types are registered before the effect templates and the doll file, which are
    // built from them, are loaded.
    registerRenderComponents(engine.components());
    registerAudioComponents(engine.components());
    GameSetup setup(engine);
    registerGameBase(setup);
    registerDoll(setup);
    registerGameplay(setup);
    ASSERT_TRUE(GameParticlesManager::loadEffectTemplates(engine));
    TemplateResult r = engine.templates().loadFile(std::string(RAGFALL_SOURCE_DIR) + "/content/dolls/doll0.json");
    ASSERT_TRUE(r) << r.error;
    dollTemplate = r.root;

    GameObject& camObj = engine.scene().createObject("GameCamera");
    // Inactive until the position, the Camera and the IngameCamera are all in place, so activation
    // finds a complete object.
    camObj.setActive(false);
    camObj.transform().setPosition({0, 0, -10});
    cam = &camObj.addComponent<Camera>();
    cam->orthographicSize = 10;
    camera = &camObj.addComponent<IngameCamera>();
    camObj.setActive(true);

    time = &engine.scene().createObject("GameTimeManager").addComponent<GameTimeManager>();
    particles = &engine.scene().createObject("GameParticlesManager").addComponent<GameParticlesManager>();
    gc = &engine.scene().createObject("GameController").addComponent<GameController>();
    // Linked before the first frame, because that is when the controller starts.
    gc->iCamera = Ref<IngameCamera>(camera);
    loop.frame();  // the controller starts and readies a dismount
  }

  Doll& spawnDoll(Vec3 at) {
    Doll* d = engine.scene().instantiate(*dollTemplate, at, 0).getComponent<Doll>();
    // A fatal assertion cannot be used in a function that returns a value, hence EXPECT.
    EXPECT_NE(d, nullptr);
    gc->currentDoll = Ref<Doll>(d);
    return *d;
  }
  /// Holds every part where it is, so the followed point stays put.
  static void freeze(Doll& d) {
    // Kinematic bodies ignore gravity, contacts and joint forces.
    for (RigidBody* b : d.gameObject().getComponentsInChildren<RigidBody>()) b->setKinematic(true);
  }
  Vec3 spine() const { return gc->currentDoll->transformToFollow()->position(); }

  // Declared first because the physics world and the loop are built on it, and so destroyed last.
  Engine engine{EngineConfig{11}};
  PhysicsWorld& physics = engine.emplace<PhysicsWorld>(engine);
  HeadlessLoop loop{engine};
  GameObject* dollTemplate = nullptr;
  Camera* cam = nullptr;
  IngameCamera* camera = nullptr;
  GameTimeManager* time = nullptr;
  GameParticlesManager* particles = nullptr;
  GameController* gc = nullptr;
};

TEST_F(GameplayFixture, FollowZoomGrowsWithTheDollsDistanceFromItsRestingPlace) {
  struct Case {
    float dx;
    float size;  // 0.7 x 10 x (d x 0.2 + 1), at most 40
  };
  Doll& doll = spawnDoll({0, 0, 0});
  freeze(doll);
  gc->setState(GAMESTATE::SIMULATING);  // in flight nothing holds the size up
  loop.frame();
  camera->moveForwardVal = 0;  // keep the distance fixed
  camera->pushMargin = -1e6f;  // and never push
  // Worked through: 10 ahead gives 7 x 3 = 21, 0 gives 7, 4 gives 7 x 1.8 = 12.6, and 40 would
  // give 7 x 9 = 63 but is held at 40.
  for (Case c : {Case{10, 21}, Case{0, 7}, Case{4, 12.6f}, Case{40, 40}}) {
    // The spine rests 0.4 of the view from the top: 0.2 x size above the centre.
    Vec3 s = spine();
    // The view is twice the size high, so 0.4 of it is 0.8 x size below the top edge, or 0.2 x
    // size above the centre. At size 10 the camera sits 2 below the spine. Only dx is then left as
    // distance.
    camera->transform().setPosition({s.x - c.dx, s.y - 0.2f * cam->orthographicSize, -10});
    loop.frame();
    // The target is right after one frame, while the actual size needs the loop below to reach it.
    EXPECT_NEAR(camera->newOrtho(), c.size, 1e-3f) << "doll " << c.dx << " ahead";
    for (int i = 0; i < 120; ++i) {
      Vec3 p = camera->transform().position();
      // Placed anew each frame, because the resting height moves as the size eases. Left alone,
      // the camera would gain a vertical distance and the target would drift.
      camera->transform().setPosition({s.x - c.dx, s.y - 0.2f * cam->orthographicSize, p.z});
      loop.frame();
    }
    EXPECT_NEAR(cam->orthographicSize, c.size, 1e-2f) << "the size eases to its target";
  }
}

TEST_F(GameplayFixture, AFastFlightKeepsTheHipInFrameWithoutJerks) {
  struct Case {
    const char* what;
    float moveForwardVal;
    float pushMargin;
    bool framed;
  };
  // The last row is the control: it repeats the slow follow with the push switched off, which
  // shows that the push is what keeps the doll in view.
  const Case cases[] = {
      {"a slow follow is saved by the push", 5, 0.05f, true},
      {"the gameplay scene's follow", 150, 0.05f, true},
      {"a slow follow without the push loses the doll", 5, -1e6f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (Doll* old = gc->currentDoll.get()) engine.scene().destroy(old->gameObject());
    Doll& doll = spawnDoll({0, 0, 0});
    gc->setState(GAMESTATE::SIMULATING);
    loop.frame();  // a new doll: the camera snaps onto it
    camera->moveForwardVal = c.moveForwardVal;
    camera->pushMargin = c.pushMargin;
    // Every body gets the same velocity, so the doll leaves in one piece instead of being pulled
    // about by its joints.
    for (RigidBody* b : doll.gameObject().getComponentsInChildren<RigidBody>()) {
      b->setKinematic(false);
      b->setVelocity({45, 25, 0});
    }
    const Vec3 launch = doll.hip->transform().position();
    int framed = 0, frames = 0;
    float worstJump = 0;
    Vec3 hipBefore = doll.hip->transform().position(), camBefore = camera->transform().position();
    for (int i = 0; i < 150; ++i) {
      loop.frame();
      ++frames;
      Vec3 hip = doll.hip->transform().position(), at = camera->transform().position();
      if (camera->inFramedRegion(hip)) ++framed;
      // A jerk is a camera step well beyond the doll's own step.
      const float camStep = std::hypot(at.x - camBefore.x, at.y - camBefore.y);
      const float hipStep = std::hypot(hip.x - hipBefore.x, hip.y - hipBefore.y);
      // At 45 and 25 the hip covers about 0.86 per 1/60 s step, so camera steps up to about 1.29
      // count as smooth. Only the excess is recorded, and a camera slower than that leaves the
      // value at zero.
      worstJump = std::max(worstJump, camStep - 1.5f * hipStep);
      hipBefore = hip;
      camBefore = at;
    }
    // Guards the checks below, since a doll that hardly moved would stay in frame whatever the
    // camera did.
    ASSERT_GT(doll.hip->transform().position().x - launch.x, 60) << "the doll flew";
    if (c.framed) {
      EXPECT_EQ(framed, frames);
      EXPECT_LT(worstJump, 0.1f);
    } else {
      // The control must lose the hip for more than half of the 150 frames, not merely for a
      // moment.
      EXPECT_LT(framed, frames / 2);
    }
  }
}

TEST_F(GameplayFixture, TornApartAtTheWaistTheCameraGoesWithTheHipWithoutAJerk) {
  struct Case {
    const char* what;
    bool tear;
    Vec3 hipVelocity, torsoVelocity;
  };
  // Torn off the spine, the hip and legs fly one way and the torso another: the hip
  // punched up and back out of a shaft the torso falls down, the hip dropping down it
  // while the torso is thrown up, the hip flung far ahead. Whole, the doll is punched up
  // and back in one piece.
  const Case cases[] = {
      {"torn, hip punched up and back", true, {-13, 35, 0}, {0, -20, 0}},
      {"torn, hip dropped down a shaft", true, {0, -40, 0}, {0, 10, 0}},
      {"torn, hip flung ahead", true, {45, 10, 0}, {-5, 0, 0}},
      {"whole, punched up and back", false, {-13, 35, 0}, {-13, 35, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (Doll* old = gc->currentDoll.get()) engine.scene().destroy(old->gameObject());
    Doll& doll = spawnDoll({0, 0, 0});
    // Held still for the snap, so the flight starts with the camera at rest on the spine.
    freeze(doll);
    gc->setState(GAMESTATE::SIMULATING);
    loop.frame();  // a new doll: the camera snaps onto it
    camera->moveForwardVal = 150;  // the gameplay scene's follow
    DollPart* spinePart = doll.getPart("Spine");
    ASSERT_NE(spinePart, nullptr);
    // While the doll is whole the camera follows the spine. The tear has to move it to the hip,
    // which the check after the flight confirms.
    ASSERT_EQ(camera->dollTarget(), &spinePart->transform());
    for (RigidBody* b : doll.gameObject().getComponentsInChildren<RigidBody>()) {
      b->setKinematic(false);
      b->setVelocity({20, 15, 0});
    }
    loop.advance(0.3);  // in flight, the camera on the move
    // The punch: one step with a spine that gives way at once, and the pieces flung.
    auto fling = [&] {
      // The order matters: the whole doll first gets the hip's velocity, then the spine and the
      // parts below it in the hierarchy are overwritten with the torso's. Hip and legs keep the
      // first.
      for (RigidBody* b : doll.gameObject().getComponentsInChildren<RigidBody>()) b->setVelocity(c.hipVelocity);
      for (RigidBody* b : spinePart->gameObject().getComponentsInChildren<RigidBody>()) b->setVelocity(c.torsoVelocity);
    };
    if (c.tear) {
      ASSERT_TRUE(spinePart->partHingeJoint);
      // Limits this low let the joint break under the load of the next step, while the row for the
      // whole doll keeps its normal limits.
      spinePart->partHingeJoint->setBreakForce(0.01f);
      spinePart->partHingeJoint->setBreakTorque(0.01f);
    }
    fling();
    loop.frame();
    // Also proves that the whole doll did not tear by accident, which would turn the comparison
    // row into another torn one.
    ASSERT_EQ(spinePart->teared, c.tear);
    fling();  // the step that tore the joint still pulled the pieces together

    int framed = 0, frames = 0;
    float worstJump = 0;
    Vec3 hipBefore = doll.hip->transform().position(), camBefore = camera->transform().position();
    for (int i = 0; i < 90; ++i) {
      loop.frame();
      ++frames;
      Vec3 hip = doll.hip->transform().position(), at = camera->transform().position();
      if (camera->inFramedRegion(hip)) ++framed;
      const float camStep = std::hypot(at.x - camBefore.x, at.y - camBefore.y);
      const float hipStep = std::hypot(hip.x - hipBefore.x, hip.y - hipBefore.y);
      // The same measure as in the fast flight: how far a camera step exceeds 1.5 times the hip's
      // step. A sudden switch of target would show up here.
      worstJump = std::max(worstJump, camStep - 1.5f * hipStep);
      hipBefore = hip;
      camBefore = at;
    }
    EXPECT_EQ(camera->dollTarget(), c.tear ? &doll.hip->transform() : &spinePart->transform());
    const Vec3 apart = doll.hip->transform().position() - spinePart->transform().position();
    if (c.tear) {
      // In the first row the pieces separate at about 57 units per second, from differences of 13
      // across and 55 up. Ending close together would mean the tear had not put the camera to the
      // test.
      ASSERT_GT(std::hypot(apart.x, apart.y), 40) << "hip and torso ended far apart";
    }
    EXPECT_EQ(framed, frames);
    EXPECT_LT(worstJump, 0.1f);
  }
}

TEST_F(GameplayFixture, ANewDollOrAJumpSnapsTheCameraOntoIt) {
  Doll& doll = spawnDoll({30, 5, 0});
  freeze(doll);
  // The camera starts 80 units to the left of the doll, so arriving within one frame takes a snap
  // and not an ease.
  camera->transform().setPosition({-50, 0, -10});
  loop.frame();
  auto rests = [&] {
    // Positions and size are read at each call, so the same check serves both the new doll and the
    // jump.
    Vec3 s = spine(), p = camera->transform().position();
    EXPECT_NEAR(p.x, s.x, 1e-3f);
    EXPECT_NEAR(p.y, s.y - 0.2f * cam->orthographicSize, 1e-3f);
    EXPECT_FLOAT_EQ(p.z, -10);
    EXPECT_TRUE(camera->inFramedRegion(doll.hip->transform().position()));
  };
  rests();
  // Moved far between two steps (a restart puts it back at its spawn).
  doll.transform().setPosition({-200, 40, 0});
  // The same doll is now 230 units to the left and 35 higher, and again a single frame must be
  // enough.
  loop.frame();
  rests();
}

TEST_F(GameplayFixture, EditorModeFollowsAFastDoll1Point7TimesFaster) {
  struct Case {
    GameMode mode;
    float speed;
    float factor;
  };
  // The normal row must come first, because it sets the base for the others. The last row shows
  // that editor mode alone does not speed up the follow: the doll must also be fast, and 60 is not
  // enough.
  const Case cases[] = {{GameMode::NORMAL, 150, 1}, {GameMode::EDITOR, 150, 1.7f}, {GameMode::EDITOR, 60, 1}};
  float base = 0;
  for (const Case& c : cases) {
    GameData::of(engine).gameMode = c.mode;
    if (Doll* old = gc->currentDoll.get()) engine.scene().destroy(old->gameObject());
    Doll& doll = spawnDoll({0, 0, 0});
    freeze(doll);
    loop.frame();  // snapped, at rest
    // With the push off, the measured step comes from the follow alone.
    camera->pushMargin = -1e6f;
    for (RigidBody* b : doll.gameObject().getComponentsInChildren<RigidBody>()) {
      b->setKinematic(false);
      b->setVelocity({c.speed, 0, 0});
    }
    // Far from the doll the ease is held by its top speed.
    Vec3 before = camera->transform().position() - Vec3{200, 0, 0};
    // Dropping the camera 200 units back makes the remaining gap large enough for the speed limit
    // to decide the step.
    camera->transform().setPosition(before);
    loop.frame();
    const float moved = camera->transform().position().x - before.x;
    ASSERT_GT(moved, 0);
    // Taken on the first pass only, as every step is asserted to be above zero. Comparing steps as
    // a ratio cancels out the frame length.
    if (base == 0) base = moved;
    EXPECT_NEAR(moved / base, c.factor, 0.02f) << "mode " << static_cast<int>(c.mode) << " speed " << c.speed;
  }
}

TEST_F(GameplayFixture, SlowMotionClosesTheCameraInOnTheDoll) {
  Doll& doll = spawnDoll({0, 0, 0});
  freeze(doll);
  gc->setState(GAMESTATE::SIMULATING);
  // Gives the size target time to settle before it is used as the reference.
  loop.advance(1);
  const float normal = camera->newOrtho();
  ASSERT_GT(normal, 0);
  time->slowTime(0.5f);
  loop.frame();
  // The target changes within one frame, while the visible size follows gradually.
  EXPECT_NEAR(camera->newOrtho(), normal * camera->slowZoom, 1e-3f);
  loop.advance(0.5);
  EXPECT_LT(cam->orthographicSize, normal * 0.9f) << "the size eases in while time is slow";
  loop.advance(3);
  EXPECT_FALSE(time->isSlowMotionRunning());
  EXPECT_NEAR(camera->newOrtho(), normal, 0.02f) << "and back out after";
}

TEST_F(GameplayFixture, ShakeOffsetsEachStepWithinItsStrengthOnlyWhileRunning) {
  Doll& doll = spawnDoll({0, 0, 0});
  freeze(doll);
  loop.frame();
  // The follow is stopped, so any movement left comes from the shake.
  camera->moveForwardVal = 0;
  const Vec3 before = camera->transform().position();
  camera->Shake(0.5f, 0.5f);
  float biggest = 0;
  // 20 steps last about 0.33 s, so the shake of 0.5 s is still running throughout.
  for (int i = 0; i < 20; ++i) {
    loop.frame();  // one physics step per frame
    // Offsets do not pile up: each step's lies within the strength of the unshaken place.
    Vec3 d = camera->transform().position() - before;
    EXPECT_LE(std::fabs(d.x), 0.5f);
    EXPECT_LE(std::fabs(d.y), 0.5f);
    EXPECT_FLOAT_EQ(d.z, 0);
    biggest = std::max({biggest, std::fabs(d.x), std::fabs(d.y)});
  }
  // Without a lower bound, a camera that never moved would pass the limits above.
  EXPECT_GT(biggest, 0.1f) << "the camera does shake";

  engine.time().setTimeScale(0);
  Vec3 paused = camera->transform().position();
  loop.advance(1);
  EXPECT_EQ(camera->transform().position(), paused) << "no offset while paused";
  engine.time().setTimeScale(1);
  // About 0.17 s of the shake was left at the pause, so 0.3 s of running time sees it out.
  loop.advance(0.3);
  Vec3 settled = camera->transform().position();
  loop.advance(0.5);
  EXPECT_EQ(camera->transform().position(), settled) << "still once the shake is over";
}

TEST_F(GameplayFixture, TimeChangesAreAnnouncedOnlyWhileSimulating) {
  std::vector<float> heard;
  // Kept in a named variable so the subscription lasts for the whole test.
  Subscription sub = time->OnGameTimeChange.subscribe([&](float s) { heard.push_back(s); });
  ASSERT_EQ(gc->State(), GAMESTATE::PREGAME_READY);
  time->slowTime(0.5f);
  // The slow motion lasts 0.5 s of game time, which at half speed is 1 s of the loop's time. Hence
  // 1.1 s here and in the tests that wait for its end.
  loop.advance(1.1);
  EXPECT_TRUE(heard.empty()) << "nothing is heard before the launch";
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);

  gc->setState(GAMESTATE::SIMULATING);
  time->slowTime(0.5f);
  // Heard within the call itself, before another frame runs.
  ASSERT_EQ(heard.size(), 1u);
  // 0.5 x 1.5 = 0.75. The return to normal is announced as 1, not as 1.5.
  EXPECT_FLOAT_EQ(heard[0], 0.75f) << "voices drop by 1.5 x the slow factor";
  loop.advance(1.1);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FLOAT_EQ(heard[1], 1);
}

TEST_F(GameplayFixture, SlowMotionDropsTheDollsVoice) {
  Doll& doll = spawnDoll({0, 0, 0});
  gc->setState(GAMESTATE::SIMULATING);
  loop.frame();
  AudioSource* scream = doll.scream.get();
  ASSERT_NE(scream, nullptr);
  time->slowTime(0.5f);
  // No frame runs in between, so the pitch changes as part of the slowTime call.
  EXPECT_FLOAT_EQ(scream->pitch(), 0.75f);
  loop.advance(1.1);
  EXPECT_FLOAT_EQ(scream->pitch(), 1);
}

TEST_F(GameplayFixture, OnlyTheFirstBreakOfEachCoreBoneSlowsTime) {
  Doll& doll = spawnDoll({0, 0, 0});
  gc->setState(GAMESTATE::SIMULATING);
  loop.frame();
  auto part = [&](const std::string& name) {
    for (DollPart* p : doll.gameObject().getComponentsInChildren<DollPart>())
      if (p->gameObject().name() == name) return p;
    ADD_FAILURE() << "no part " << name;
    // The cast gives both returns the same type, which the lambda needs to deduce its own.
    return static_cast<DollPart*>(nullptr);
  };
  auto breakPart = [&](const std::string& name) {
    DollPart* p = part(name);
    if (p) p->Damage(500, p->transform().position());
  };

  breakPart("RightArm");
  EXPECT_FALSE(time->isSlowMotionRunning()) << "an arm is no core bone";
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);

  breakPart("Head");
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.5f);
  // The fixed step shrinks with the time scale, 1/60 x 0.5 = 1/120, so physics still steps 60
  // times per real second.
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 1.0f / 120.0f);
  loop.advance(0.6);
  breakPart("Head");  // broken already: the running slow motion keeps its end
  // 1.05 s have now passed since the first break, or 0.525 s of game time at half speed, just over
  // the 0.5 s. Had the second hit restarted the slow motion, only 0.225 s would count and time
  // would still be slow.
  loop.advance(0.45);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1) << "0.5 s of game time after the first break";

  breakPart("Chest");
  loop.advance(0.6);
  breakPart("Spine");  // another first break restarts the slow motion in full
  loop.advance(0.6);
  // 1.2 s after the chest its own slow motion would be over, but only 0.3 s of game time have
  // passed since the spine. Another 0.45 s brings that to 0.525 s and ends it.
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.5f);
  loop.advance(0.45);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 1.0f / 60.0f);

  int blood = 0;
  // Entries can be empty, so each is tested before its name is read.
  for (auto& fx : particles->instantiatedPaticles())
    if (fx && fx->name() == "BloodParticle") ++blood;
  // The arm, the head twice, the chest and the spine make five. About 1.4 s of game time have run
  // since the first hit, so none of the effects has expired.
  EXPECT_EQ(blood, 5) << "every hit bleeds, and under 3 s of game time has passed";
}

TEST_F(GameplayFixture, VisibilityLooksThroughTheControllersCamera) {
  GameObject& jet = engine.scene().createObject("SteamJet");
  jet.transform().setPosition({0, 0, 0});
  jet.addComponent<BoxCollider>().setIsTrigger(true);
  auto& flag = jet.addComponent<IsVisibleByCam>();
  loop.frame();
  loop.frame();
  // The test never sets this camera: the component found it by itself.
  EXPECT_EQ(flag.cam.get(), cam);
  EXPECT_TRUE(flag.isVisible());
  // With no doll there is nothing to follow, so the camera stays where it is put. The view reaches
  // 10 units above and below its centre, and 100 to the side is far outside it.
  camera->transform().setPosition({100, 0, -10});
  loop.frame();
  EXPECT_FALSE(flag.isVisible());
}

TEST_F(GameplayFixture, HardHitsOnAGroundThrowDustThatLastsTwoSeconds) {
  GameObject& ground = engine.scene().createObject("Floor");
  ground.setLayer(layers::Ground);
  // Centred at -1 and 2 high, the floor has its top at 0, the height at which the dust is
  // expected. It spans -100 to 100, so both rocks land on it.
  ground.transform().setPosition({0, -1, 0});
  ground.addComponent<BoxCollider>().setSize({200, 2, 2});
  ground.addComponent<Ground>();
  auto throwBall = [&](float x, float speed) {
    GameObject& b = engine.scene().createObject("Rock");
    b.transform().setPosition({x, 3, 0});
    b.addComponent<SphereCollider>();
    b.addComponent<RigidBody>().setVelocity({0, -speed, 0});
  };
  auto dust = [&] {
    int n = 0;
    for (auto& fx : particles->instantiatedPaticles())
      if (fx && fx->name() == "DustParticle") ++n;
    return n;
  };
  // Dropped from 3 at a speed of 10, the rock lands after about 0.3 s, within the time that
  // follows. The lack of dust is therefore due to the soft hit and not to a rock still falling.
  throwBall(-20, 10);
  loop.advance(0.5);
  EXPECT_EQ(dust(), 0) << "a soft landing throws none";

  throwBall(20, 80);
  // Stops at the first frame with dust, so the effect is looked at while fresh.
  ASSERT_TRUE(loop.runUntil([&] { return dust() > 0; }, 0.5));
  // The newest effect is the last in the list. Its place near 20 ties it to the second rock, as
  // the first one landed at -20.
  const GameObject& fx = *particles->instantiatedPaticles().back();
  EXPECT_NEAR(fx.transform().position().x, 20, 0.6f) << "at the contact point";
  EXPECT_NEAR(fx.transform().position().y, 0, 0.6f);
  loop.advance(2.1);
  EXPECT_EQ(dust(), 0) << "gone after its two seconds";
}

}  // namespace
}  // namespace rf
