// The behaviours on level objects: prop slots and the level reset, dust on hard hits,
// bouncy surfaces, scattered decorations and the anti-tunnelling guard, on real Bullet.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/template_library.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/base/dont_go_through_things.h"
#include "game/base/ground.h"
#include "game/base/instantiate_object.h"
#include "game/base/level_resettable.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/bounce_when_hit.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/ingame_camera.h"
#include "game/gameplay/level.h"
#include "game/gameplay/prop_placer.h"
#include "game/gameplay/random_hexagon.h"
#include "tests/game/gameplay/catalogue_fixture.h"

namespace rf {
namespace {

using testing::CatalogueTest;

/// A trap that counts its re-arming, or a projectile that the reset removes.
struct Trap : Behaviour, LevelResettable {
  bool projectile = false;
  int rearmed = 0;
  // Nothing to set from data, but the type is registered by name so that the prop templates of the
  // reset test can carry it.
  static void describe(Fields<Trap>&) {}
  bool removedOnLevelReset() const override { return projectile; }
  void onLevelReset() override { ++rearmed; }
};

class LevelObjectsTest : public CatalogueTest {
 protected:
  // Has a collider and no rigid body, so it never moves. The size is the full edge length: a box
  // centred at y -0.5 and 1 high has its top at 0. The layer is Ground unless a test changes it
  // afterwards.
  GameObject& staticBox(const std::string& name, Vec3 center, Vec3 size) {
    auto& o = scene().createObject(name);
    o.setLayer(layers::Ground);
    o.transform().setPosition(center);
    o.addComponent<BoxCollider>().setSize(size);
    return o;
  }
  GameObject& ball(const std::string& name, Vec3 at, float radius, float mass = 1) {
    auto& o = scene().createObject(name);
    o.transform().setPosition(at);
    o.addComponent<RigidBody>().setMass(mass);
    o.addComponent<SphereCollider>().setRadius(radius);
    return o;
  }
  /// A level object with `slots` prop slots under a "Slots" child, awake in the scene.
  Level& levelWithSlots(int slots) {
    auto& root = scene().createObject("Level");
    auto& group = scene().createObject("Slots", &root.transform());
    for (int i = 0; i < slots; ++i) {
      auto& s = scene().createObject("Slot" + std::to_string(i), &group.transform());
      // Each slot has a place of its own, (10, 0), (20, -2), (30, -4), so a prop's position tells
      // which slot it went to.
      s.transform().setPosition({10.0f * (i + 1), -2.0f * i, 0});
      s.addComponent<PropPlacer>();
    }
    return root.addComponent<Level>();  // wakes now: collects the slots and hides them
  }
  // Makes a loose prop straight in the scene, without a template or a pool, for tests that hand it
  // to a slot themselves.
  InstantiateObject& prop(int id) {
    auto& p = scene().createObject("Prop" + std::to_string(id)).addComponent<InstantiateObject>();
    p.id = id;
    return p;
  }
};

// --- slots and the level reset -----------------------------------------------------------------

TEST_F(LevelObjectsTest, ALevelCollectsItsSlotsInOrderAndHidesThem) {
  Level& level = levelWithSlots(3);
  ASSERT_TRUE(level.hasPlacers());
  ASSERT_EQ(level.placers.size(), 3u);
  IngameCamera cam;
  level.exportPropPlacers(cam);
  ASSERT_EQ(cam.loadedPropPlacers.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cam.loadedPropPlacers[i]->name(), "Slot" + std::to_string(i));
    EXPECT_FALSE(cam.loadedPropPlacers[i]->activeSelf()) << "slots show only while props are placed";
  }
  level.showPropPlacers();
  for (auto& p : level.placers) EXPECT_TRUE(p->gameObject().activeInHierarchy());

  Level& bare = scene().createObject("Bare").addComponent<Level>();
  EXPECT_FALSE(bare.hasPlacers());
  bare.clearProps();  // nothing to do, nothing to break
  bare.ResetLevel();
}

TEST_F(LevelObjectsTest, PlacingAPropIntoAFullSlotDestroysTheOldOne) {
  Level& level = levelWithSlots(1);
  PropPlacer& slot = *level.placers[0];
  InstantiateObject& first = prop(1);
  InstantiateObject& second = prop(2);
  // These handles turn false once their object is destroyed, so they can be asked after the flush,
  // when a plain reference to the first prop would dangle.
  Ref<GameObject> firstObj(&first.gameObject()), secondObj(&second.gameObject());

  slot.PlaceProp(&first);
  EXPECT_EQ(first.transform().position(), slot.transform().position());
  slot.PlaceProp(&second);
  // Destroying is deferred; the flush carries it out now, so the check does not need a frame to
  // run.
  scene().flushDestroys();
  EXPECT_FALSE(firstObj) << "the slot's old prop is gone";
  ASSERT_TRUE(secondObj);
  EXPECT_EQ(slot.currentProp.get(), &second);
  EXPECT_EQ(second.transform().position(), (Vec3{10, 0, 0}));

  slot.PlaceProp(nullptr);  // the "none" entry of the prop list
  scene().flushDestroys();
  EXPECT_FALSE(secondObj);
  EXPECT_FALSE(slot.currentProp);
}

TEST_F(LevelObjectsTest, ResetLevelRefillsEverySlotAndRearmsTrapsAnywhereInTheScene) {
  // Registered before the templates are loaded, since they name this type in their component list.
  engine.components().add<Trap>("Trap");
  auto& data = engine.emplace<GameFlowData>(engine, DeviceLanguage(SystemLanguage::English));
  for (int id : {4, 9}) {
    nlohmann::json tpl = {{"name", "trap" + std::to_string(id)},
                          {"components", {{{"type", "InstantiateObject"}, {"id", id}}, {{"type", "Trap"}}}}};
    auto result = engine.templates().load(tpl, "test");
    ASSERT_TRUE(result);
    // The pool holds the templates' own components. Placing a prop looks its id up here and puts a
    // copy into the slot.
    data.propPool.emplace_back(result.root->getComponent<InstantiateObject>());
  }
  auto& controller = scene().createObject("GameController").addComponent<GameController>();
  controller.gFData = &data;

  Level& level = levelWithSlots(3);
  // The middle slot is left empty on purpose, and the ids go in against the order of the pool, so
  // a mix-up of index and id would show.
  controller.placeProp(9, *level.placers[0]);
  controller.placeProp(4, *level.placers[2]);
  InstantiateObject* before0 = level.placers[0]->currentProp.get();
  InstantiateObject* before2 = level.placers[2]->currentProp.get();
  ASSERT_TRUE(before0 && before2);
  // Taken while the old copy is still alive. After the reset the plain pointers to the old props
  // must not be followed.
  Ref<GameObject> old0(&before0->gameObject());
  auto& loose = scene().createObject("LooseTurret").addComponent<Trap>();  // not in any slot
  auto& arrow = scene().createObject("Arrow").addComponent<Trap>();
  arrow.projectile = true;
  // The arrow is removed by the reset, so its fate is read through this handle and not through the
  // component.
  Ref<GameObject> arrowObj(&arrow.gameObject());

  level.ResetLevel();
  scene().flushDestroys();

  EXPECT_FALSE(old0) << "the old copy is destroyed";
  InstantiateObject* after0 = level.placers[0]->currentProp.get();
  ASSERT_NE(after0, nullptr);
  EXPECT_EQ(after0->id, 9) << "a fresh copy of the same prop";
  EXPECT_EQ(after0->transform().position(), level.placers[0]->transform().position());
  EXPECT_FALSE(level.placers[1]->currentProp) << "an empty slot stays empty";
  ASSERT_TRUE(level.placers[2]->currentProp);
  EXPECT_EQ(level.placers[2]->currentProp->id, 4);
  EXPECT_EQ(loose.rearmed, 1);
  // A new copy starts at 0, so a count of 1 means the slots are refilled before the traps are
  // re-armed. In the opposite order the fresh copies would miss the call.
  EXPECT_EQ(after0->gameObject().getComponent<Trap>()->rearmed, 1) << "the fresh copies are re-armed too";
  EXPECT_FALSE(arrowObj) << "projectiles go";

  // A prop id the pool lacks empties the slot.
  controller.placeProp(77, *level.placers[2]);
  EXPECT_FALSE(level.placers[2]->currentProp);
}

// --- ground dust -------------------------------------------------------------------------------

class GroundDustTest : public LevelObjectsTest {
 protected:
  void SetUp() override {
    engine.components().add<GameParticlesManager>("GameParticlesManager");
    // The effect templates have to load before dust can be made. A fatal failure here keeps the
    // test body from running.
    ASSERT_TRUE(GameParticlesManager::loadEffectTemplates(engine));
    particles = &scene().createObject("Particles").addComponent<GameParticlesManager>();
  }
  GameParticlesManager* particles = nullptr;
};

// The strength is the relative speed plus the body's own speed. Entering needs 65 and staying
// needs 82: 30 + 35 reaches the first, 30 + 34.9 does not, and 50 + 32 reaches the second while 40
// + 41.9 falls just short.
TEST_F(GroundDustTest, DustNeedsTheTruncatedImpactStrengthAtTheThreshold) {
  auto& ground = staticBox("Floor", {0, -0.5f, 0}, {20, 1, 1}).addComponent<Ground>();
  auto& other = ball("Body", {0, 5, 0}, 0.5f);
  auto& body = *other.getComponent<RigidBody>();
  // The collisions are built by hand and no frame runs, so the velocity set for a case is exactly
  // what the ground reads.
  body.setUseGravity(false);

  struct Case {
    float relative, bodySpeed;
    bool stay;
    bool dust;
  };
  const Case cases[] = {
      {64.9f, 0, false, false}, {65.0f, 0, false, true}, {30, 35, false, true},    {30, 34.9f, false, false},
      {81.9f, 0, true, false},  {82.0f, 0, true, true},  {40, 41.9f, true, false}, {50, 32, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.relative << " + " << c.bodySpeed << (c.stay ? " staying" : " entering"));
    // Clears the dust of the case before, so that the count of 1 or 0 belongs to this case alone.
    particles->ResetParticles();
    scene().flushDestroys();
    body.setVelocity({0, -c.bodySpeed, 0});
    Collision hit;
    hit.rigidbody = &body;
    hit.gameObject = &other;
    // At right angles to the body's velocity, which shows that lengths are added and not vectors:
    // 30 and 35 make 65, while the vector sum would be only about 46.
    hit.relativeVelocity = {c.relative, 0, 0};
    hit.contacts.push_back(ContactPoint{{1.5f, 0, 0}, {0, 1, 0}});
    if (c.stay) {
      ground.onCollisionStay(hit);
    } else {
      ground.onCollisionEnter(hit);
    }
    ASSERT_EQ(particles->instantiatedPaticles().size(), c.dust ? 1u : 0u);
    if (c.dust) {
      EXPECT_EQ(particles->instantiatedPaticles()[0]->transform().position(), (Vec3{1.5f, 0, 0}));
    }
  }

  // A collider without a body never throws dust, however fast the numbers say it was.
  particles->ResetParticles();
  scene().flushDestroys();
  // Its rigidbody is left unset, and 500 is far above both thresholds, so the missing body is what
  // stops the dust.
  Collision staticHit;
  staticHit.relativeVelocity = {500, 0, 0};
  staticHit.contacts.push_back(ContactPoint{});
  ground.onCollisionEnter(staticHit);
  EXPECT_TRUE(particles->instantiatedPaticles().empty());
}

TEST_F(GroundDustTest, AHardLandingOnRealPhysicsThrowsDustWhereItLanded) {
  staticBox("Floor", {0, -2, 0}, {20, 4, 1}).addComponent<Ground>();
  staticBox("Soft", {40, -2, 0}, {20, 4, 1}).addComponent<Ground>();
  // The solver stops the body on impact: the strength is about the closing speed alone.
  auto& fast = ball("Fast", {3, 4, 0}, 0.5f);
  // At 1/60 s a step this moves 1.25 a step, less than the floor's thickness of 4, so the ball
  // cannot skip the floor.
  fast.getComponent<RigidBody>()->setVelocity({0, -75, 0});
  auto& slow = ball("Slow", {40, 2, 0}, 0.3f);
  // The gap to the floor is 2 - 0.3 = 1.7, and at 10 a second the ball covers at least that within
  // the 0.3 s. It does land, and its lack of dust is due to the low speed.
  slow.getComponent<RigidBody>()->setVelocity({0, -10, 0});
  loop.advance(0.3);
  ASSERT_EQ(particles->instantiatedPaticles().size(), 1u) << "only the hard hit throws dust";
  Vec3 at = particles->instantiatedPaticles()[0]->transform().position();
  EXPECT_NEAR(at.x, 3, 0.3);
  EXPECT_NEAR(at.y, 0, 0.3);
}

// --- bouncy surfaces ---------------------------------------------------------------------------

class BounceTest : public LevelObjectsTest {
 protected:
  /// Drops a ball on a bouncer of `force` at `arrival` and answers its upward speed just
  /// after the hit.
  float reboundSpeed(float force, bool dollPart, float arrival = 8) {
    // Earlier pads and balls stay in the scene, so each run gets its own spot 20 further along and
    // cannot touch the others.
    float x = 20.0f * static_cast<float>(run_++);
    auto& pad = staticBox("Pad" + std::to_string(run_), {x, -0.5f, 0}, {4, 1, 1});
    auto& bouncer = pad.addComponent<BounceWhenHit>();
    bouncer.force = force;
    bouncer.bounceClip = "bounce";
    // The ball's underside starts 0.5 above the pad. At an arrival speed of 8 it hits after about
    // 0.06 s, well inside the 20 frames watched.
    auto& b = ball("Ball" + std::to_string(run_), {x, 1.0f, 0}, 0.5f, 2.0f);
    if (dollPart) b.addComponent<DollPart>();
    auto& rb = *b.getComponent<RigidBody>();
    rb.setVelocity({0, -arrival, 0});
    // Starts below any real speed, because the ball is falling at first and its readings are
    // negative. Gravity slows the ball once it has left the pad, so the highest reading is the
    // speed just after the hit.
    float peak = -1e9f;
    for (int i = 0; i < 20; ++i) {
      loop.frame();
      peak = std::max(peak, rb.velocity().y);
    }
    return peak;
  }
  int run_ = 0;
};

TEST_F(BounceTest, ADollPartIsKickedAwayFromTheContactByForceOverMass) {
  AudioClipLibrary::of(engine).add("bounce", 0.3f);
  record().setSound(true);
  const float force = 30;  // on a 2 kg ball: 15 m/s more
  // The rebound with no force is the baseline. Subtracting it leaves the kick alone: 30 / 2 kg =
  // 15.
  float plain = reboundSpeed(0, true);
  float kicked = reboundSpeed(force, true);
  float notAPart = reboundSpeed(force, false);
  EXPECT_NEAR(kicked - plain, force / 2.0f, 1.0f);
  EXPECT_NEAR(notAPart, plain, 0.05f) << "only doll parts are kicked";
}

TEST_F(BounceTest, APartThatOnlySettlesOntoThePadIsNotKicked) {
  // A part lying on a pad touches it again and again; kicking each touch would never let
  // the doll rest.
  const float force = 30;
  const float slow = 1.5f;  // well under the pads' settling speed
  // With a slow arrival the full force must make no difference, so the two runs have to agree
  // almost exactly.
  EXPECT_NEAR(reboundSpeed(force, true, slow), reboundSpeed(0, true, slow), 0.05f);
  // The same force at full arrival speed still kicks. The bound of 30 / 4 = 7.5 is half the
  // expected 15, enough to tell a kick from none.
  EXPECT_GT(reboundSpeed(force, true, 8) - reboundSpeed(0, true, 8), force / 4);
}

TEST_F(BounceTest, ADeadCentreHitGivesNoKickButStillSounds) {
  AudioClipLibrary::of(engine).add("bounce", 0.3f);
  record().setSound(true);
  auto& pad = staticBox("Pad", {0, -0.5f, 0}, {4, 1, 1});
  auto& bouncer = pad.addComponent<BounceWhenHit>();
  bouncer.force = 50;
  bouncer.bounceClip = "bounce";
  ASSERT_TRUE(bouncer.ballAudio);
  EXPECT_FALSE(bouncer.ballAudio->isPlaying()) << "silent until hit";
  auto& b = ball("Part", {0, 3, 0}, 0.5f);
  b.addComponent<DollPart>();
  auto& rb = *b.getComponent<RigidBody>();
  // Without gravity the frame after the hit leaves the velocity at exactly zero unless the pad
  // kicks, so an exact comparison works.
  rb.setUseGravity(false);

  Collision hit;
  hit.rigidbody = &rb;
  hit.gameObject = &b;
  // The contact lies on the body's own centre, so there is no direction from contact to centre to
  // kick along.
  hit.contacts.push_back(ContactPoint{rb.position(), {0, 1, 0}});
  // A speed of 8, at which the other bounce tests do get a kick, so the hit does not count as mere
  // settling.
  hit.relativeVelocity = {0, 8, 0};
  bouncer.onCollisionEnter(hit);
  loop.frame();
  EXPECT_EQ(rb.velocity(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(bouncer.ballAudio->isPlaying());

  // With the sound setting off the kick still comes, silently.
  record().setSound(false);
  bouncer.ballAudio->stop();
  // Now the contact is 1 below the centre and the direction is straight up. A force of 50 on the
  // ball's default 1 kg gives a speed of 50.
  hit.contacts[0].point = rb.position() - Vec3{0, 1, 0};
  bouncer.onCollisionEnter(hit);
  loop.frame();
  EXPECT_NEAR(rb.velocity().y, 50, 0.5);
  EXPECT_FALSE(bouncer.ballAudio->isPlaying());
}

// --- decorations -------------------------------------------------------------------------------

TEST_F(LevelObjectsTest, DecorationsScatterInsideTheBoundsAndASeedRepeatsThem) {
  Level& level = scene().createObject("Level").addComponent<Level>();
  level.xBound = {-5, 5};
  level.yBound = {2, 3};
  auto& group = scene().createObject("Hexes");
  // The children are what gets scattered, so they are created under the group before it is
  // repositioned.
  for (int i = 0; i < 60; ++i) scene().createObject("Hex" + std::to_string(i), &group.transform());
  auto& hexes = group.addComponent<RandomHexagon>();
  auto positions = [&] {
    std::vector<Vec3> out;
    // Positions are read relative to the group, and the bounds are checked against these local
    // values.
    for (auto* c : group.transform().children()) out.push_back(c->localPosition());
    return out;
  };

  // The scatter draws from the engine's shared generator. Nothing else may draw between seeding
  // and repositioning, or the repeat below would differ.
  engine.random().setSeed(42);
  hexes.Reposition(level);
  auto first = positions();
  float minX = 1e9f, maxX = -1e9f;
  for (Vec3 p : first) {
    EXPECT_TRUE(p.x >= -5 && p.x <= 5 && p.y >= 2 && p.y <= 3 && p.z == 0) << p.x << ", " << p.y;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  // The range is 10 wide. Asking 60 pieces to span more than 6 of it leaves room for chance while
  // still catching a cluster.
  EXPECT_GT(maxX - minX, 6) << "spread over the range, not bunched";
  hexes.Reposition(level);
  // The generator has moved on since the first scatter, so a second one without a new seed must
  // differ.
  EXPECT_NE(positions(), first);
  engine.random().setSeed(42);
  hexes.Reposition(level);
  EXPECT_EQ(positions(), first) << "the same seed gives the same scatter";

  level.xBound = {7, 7};  // both ends are reachable: a point range is that point
  hexes.Reposition(level);
  for (Vec3 p : positions()) EXPECT_EQ(p.x, 7);
}

// --- anti-tunnelling ---------------------------------------------------------------------------

struct TriggerCount : Behaviour {
  int entered = 0;
  // Names are kept beside the count, so a test can ask who came through without depending on how
  // often the trigger was told.
  std::set<std::string> who;
  void onTriggerEnter(Collider& other) override {
    ++entered;
    who.insert(other.gameObject().name());
  }
};

TEST_F(LevelObjectsTest, AFastBodyIsStoppedAtAThinGroundInsteadOfPassingThrough) {
  // 0.1 thick, while the ball moves 2.5 per step: without the guard it skips the plate.
  staticBox("Plate", {0, 0, 0}, {10, 0.1f, 1});
  staticBox("Plate2", {30, 0, 0}, {10, 0.1f, 1});
  auto& guarded = ball("Guarded", {0, 4, 0}, 0.25f);
  guarded.addComponent<DontGoThroughThings>();
  // Falls from 4 to 1.5 to about -1 in two steps. With a radius of 0.25 it touches the plate,
  // which spans -0.05 to 0.05, at neither place.
  auto& bare = ball("Bare", {30, 4, 0}, 0.25f);
  guarded.getComponent<RigidBody>()->setVelocity({0, -150, 0});
  bare.getComponent<RigidBody>()->setVelocity({0, -150, 0});
  loop.advance(1.0);

  float gy = guarded.transform().position().y, by = bare.transform().position().y;
  // At rest the centre should be near 0.05 + 0.25 = 0.3. The two bounds around it allow for a
  // small bounce or overlap.
  EXPECT_GT(gy, 0.05f) << "held above the plate";
  EXPECT_LT(gy, 1.0f) << "and resting on it";
  EXPECT_LT(by, -10.0f) << "without the guard the same throw tunnels";
}

TEST_F(LevelObjectsTest, TheGuardTellsATriggerItSkippedAndHonoursItsLayerMask) {
  auto& gate = staticBox("Gate", {0, 0, 0}, {10, 0.1f, 1});
  // As a trigger it reports the ball and does not block it. At this speed the body can skip it in
  // one step, so the guard has to pass the message on.
  gate.getComponent<BoxCollider>()->setIsTrigger(true);
  gate.setLayer(layers::Trigger);
  auto& count = gate.addComponent<TriggerCount>();
  // Catches the diver below the gate. The top is at -19.5, so a ball of radius 0.25 rests near
  // -19.25, still under the -15 that proves it passed.
  staticBox("Floor", {0, -20, 0}, {10, 1, 1});
  staticBox("Glass", {20, 0, 0}, {10, 0.1f, 1}).setLayer(layers::Prop);

  auto& diver = ball("Diver", {0, 4, 0}, 0.25f);
  diver.setLayer(layers::Doll);
  diver.addComponent<DontGoThroughThings>();
  diver.getComponent<RigidBody>()->setVelocity({0, -150, 0});
  auto& ghost = ball("Ghost", {20, 4, 0}, 0.25f);
  ghost.setLayer(layers::Doll);
  // The glass is on the Prop layer, which this mask leaves out, so the guard ignores it and the
  // ball tunnels. The floor spans x from -5 to 5 and does not lie under this one.
  ghost.addComponent<DontGoThroughThings>().layerMask = layers::kGroundMask;  // not props
  ghost.getComponent<RigidBody>()->setVelocity({0, -150, 0});
  loop.advance(1.0);

  EXPECT_EQ(count.who.count("Diver"), 1u) << "the skipped trigger heard of the diver";
  EXPECT_LT(diver.transform().position().y, -15.0f) << "a trigger does not stop it";
  EXPECT_LT(ghost.transform().position().y, -10.0f) << "a layer outside the mask is not tested";
}

}  // namespace
}  // namespace rf
