// Arrows and turrets: what an arrow does to what it meets, and a turret's one volley.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include <string>
#include <utility>
#include <vector>

#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "game/base/layers.h"
#include "game/gameplay/level.h"
#include "game/props/arrow.h"
#include "game/props/arrow_shower.h"
#include "game/props/bomb.h"
#include "game/props/boxing.h"
#include "game/props/exploding_blade.h"
#include "game/props/explosive.h"
#include "game/props/position_tween.h"
#include "game/props/turret.h"
#include "tests/game/props/prop_fixture.h"

namespace rf::testing {
namespace {

// Shoots arrows and springs traps in worlds without gravity, so that a flight does not sag. An
// arrow is spawned from its template, given a frame and then sent off with shoot(); flying turns
// false once it sticks, and attachedName and stuckInBody() tell into what. A turret or shower is
// set off by a doll part inside its trigger volume, fires one volley and then stays disarmed until
// ResetObject or the level's ResetLevel. Ref handles watch the objects that a hit or a reset may
// destroy, and VolumeStays counts the contacts with a volume.
enum class Target { PlainTrigger, Explosive, Bomb, Wall, Body };

// One row of the table: what to put in the arrow's way and the state expected after the hit. An
// arrow that sets something off is gone, so such a row has a blast and an empty stuckIn, which is
// then not compared.
struct ArrowCase {
  const char* name;
  Target target;
  bool arrowSurvives;
  std::string stuckIn;  // name of what it sticks into; empty when it does not stick
  int blasts;
};
// googletest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of its raw bytes.
void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

class ArrowHits : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowHits, ArrowMeetsTarget) {
  const ArrowCase& c = GetParam();
  PropWorld w;
  w.physics.setGravity({0, 0, 0});
  // Behind every target stands a wall, so an arrow that passes a target sticks there.
  w.addWall("BackWall", {12, 0, 0}, {1, 8, 1});
  Ref<Bomb> bomb;
  RigidBody* body = nullptr;
  switch (c.target) {
    // The zone covers x from 4 to 6 on the arrow's path along +x, well before the back wall's face
    // at 11.5.
    case Target::PlainTrigger: w.addWall("Zone", {5, 0, 0}, {2, 4, 1}, /*trigger=*/true); break;
    case Target::Explosive: w.spawnContent("props/Explosive.json", {5, 0, 0}); break;
    case Target::Bomb: {
      GameObject& b = w.spawnContent("kits/Bomb.json", {5, 0, 0});
      bomb = Ref<Bomb>(b.getComponent<Bomb>());
      w.loop.frame();
      // As after the launch: a free body.
      bomb->rigidbody->setKinematic(false);
      bomb->rigidbody->setUseGravity(false);
      break;
    }
    case Target::Wall: w.addWall("NearWall", {5, 0, 0}, {1, 8, 1}); break;
    case Target::Body: body = &w.addBall("Crate", {5, 0, 0}, {}, 2); break;
  }
  GameObject& arrowObj = w.spawnNamed("Arrow", {0, 0, 0});
  Ref<Arrow> arrow(arrowObj.getComponent<Arrow>());
  w.loop.frame();
  arrow->shoot();
  // The arrow is tested for existence first, because flying cannot be read from one that blew up.
  // The limit of 1.5 ends the wait if neither happens, and the checks below then fail.
  w.loop.runUntil([&] { return !arrow || !arrow->flying; }, 1.5);
  w.loop.frame();

  EXPECT_EQ(static_cast<bool>(arrow), c.arrowSurvives) << c.name;
  EXPECT_EQ(w.effects("ExplodeParticle"), c.blasts) << c.name;
  if (c.target == Target::Bomb) {
    EXPECT_FALSE(bomb) << "the bomb went off and is gone";
  }
  if (!arrow) return;
  EXPECT_FALSE(arrow->flying);
  // For the plain trigger this is the proof that it was flown through: the name is BackWall, not
  // Zone.
  EXPECT_EQ(arrow->attachedName, c.stuckIn) << c.name;
  EXPECT_FALSE(arrow->collider->isTrigger());
  if (body) {
    EXPECT_EQ(arrow->stuckInBody(), body);
    EXPECT_EQ(arrow->transform().parent(), &body->transform()) << "it rides with the body";
    // The hit shoves the body along the flight.
    EXPECT_GT(body->velocity().x, 0);
  } else {
    // Stuck in scenery it is scenery: no body, and solid where it stuck.
    EXPECT_EQ(arrow->stuckInBody(), nullptr);
    EXPECT_FALSE(arrow->gameObject().getComponent<RigidBody>()->isActiveAndEnabled());
    const Vec3 at = arrow->transform().position();
    w.loop.advance(1.0);
    EXPECT_EQ(arrow->transform().position(), at) << "it stays where it stuck";
    // The walls reach up to y = 4, so a ray from y = 5 would stop on the wall if this spot were
    // over it; it meets the arrow only where the shaft is out in front.
    auto hit = w.physics.raycast({at.x + 0.45f, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, arrow->collider.get()) << "and things land on it";
    EXPECT_EQ(hit->rigidbody, nullptr);
  }
}

// The last argument names each test by its row's index, since googletest does not allow the spaces
// of the case names there.
INSTANTIATE_TEST_SUITE_P(Cases, ArrowHits,
                         ::testing::Values(ArrowCase{"plain trigger is flown through", Target::PlainTrigger, true,
                                                     "BackWall", 0},
                                           ArrowCase{"explosive is set off", Target::Explosive, false, "", 1},
                                           ArrowCase{"bomb kit is set off", Target::Bomb, false, "", 1},
                                           ArrowCase{"static wall holds it", Target::Wall, true, "NearWall", 0},
                                           ArrowCase{"free body takes it along", Target::Body, true, "Crate", 0}),
                         [](const ::testing::TestParamInfo<ArrowCase>& i) { return std::to_string(i.index); });

TEST(Arrow, ArrowsStuckInABodyFoldIntoItAtOnce) {
  PropWorld w;
  w.physics.setGravity({0, 0, 0});
  GameObject& target = w.scene().createObject("Slab");
  target.setLayer(layers::Prop);
  target.transform().setPosition({5, 0, 0});
  target.addComponent<BoxCollider>().setSize({1, 10, 2});
  auto& rb = target.addComponent<RigidBody>();
  rb.setMass(1000);
  rb.setUseGravity(false);
  w.loop.frame();
  // Taken before the first shot, these three values describe the slab alone; folding the arrows in
  // must bring the world back to them.
  const float bareInertia = rb.inertia();
  const size_t bodiesBefore = w.physics.bodyCount();
  const size_t jointsBefore = w.physics.jointCount();
  std::vector<Ref<Arrow>> shot;
  for (int i = 0; i < 4; ++i) {
    // The arrows start at y = -4, -3, -2 and -1, within the slab's reach of -5 to 5, and each has
    // landed before the next is spawned, so none meets another in flight.
    GameObject& o = w.spawnNamed("Arrow", {0, -4.0f + static_cast<float>(i), 0});
    Ref<Arrow> arrow(o.getComponent<Arrow>());
    w.loop.frame();
    arrow->shoot();
    ASSERT_TRUE(w.loop.runUntil([&] { return !arrow->flying; }, 1.0)) << "arrow " << i;
    ASSERT_EQ(arrow->attachedName, "Slab");
    shot.push_back(arrow);
  }
  w.loop.frame();
  for (size_t i = 0; i < shot.size(); ++i) {
    ASSERT_TRUE(shot[i]) << "arrow " << i << " is still there";
    EXPECT_EQ(shot[i]->stuckInBody(), &rb) << "arrow " << i;
    EXPECT_EQ(shot[i]->transform().parent(), &target.transform()) << "arrow " << i << " rides with the slab";
    // Here a body differs from scenery: an arrow in a static wall stays solid, while one folded
    // into the slab has its collider switched off and is held by the parent link alone.
    EXPECT_FALSE(shot[i]->collider->isActiveAndEnabled()) << "arrow " << i;
    EXPECT_FALSE(shot[i]->gameObject().getComponent<RigidBody>()->isActiveAndEnabled()) << "arrow " << i;
  }
  // Nothing left to simulate but the slab: no body and no joint per arrow.
  EXPECT_EQ(w.physics.bodyCount(), bodiesBefore);
  EXPECT_EQ(w.physics.jointCount(), jointsBefore);
  // A folded arrow is only seen: the slab's shape stays its own box, so it meets the
  // ground no differently, and nothing solid sticks out where the arrow's tail is.
  EXPECT_FLOAT_EQ(rb.inertia(), bareInertia);
  for (size_t i = 0; i < shot.size(); ++i) {
    // A point 0.1 along the arrow from its pivot, probed with a sphere of 0.02: an empty result
    // means that neither the arrow nor the slab is solid there.
    const Vec3 tail = shot[i]->transform().position() + shot[i]->transform().right() * 0.1f;
    EXPECT_TRUE(w.physics.overlapSphere(tail, 0.02f).empty()) << "arrow " << i;
  }
  // The slab carries every arrow along, pushed and turned, at the spot and the angle it stuck.
  const Vec3 before = shot[0]->transform().position();
  // The spot is kept in the slab's own coordinates, so that after the move transformPoint gives
  // the place where a rigidly carried arrow has to be.
  const Vec3 onSlab = target.transform().inverseTransformPoint(before);
  const float angleOnSlab = shot[0]->transform().rotation() - target.transform().rotation();
  rb.setVelocity({0, 2, 0});
  rb.setAngularVelocity(1.0f);
  w.loop.advance(0.5);
  EXPECT_GT(shot[0]->transform().position().y - before.y, 0.5f);
  const Vec3 expected = target.transform().transformPoint(onSlab);
  EXPECT_NEAR(shot[0]->transform().position().x, expected.x, 1e-3f);
  EXPECT_NEAR(shot[0]->transform().position().y, expected.y, 1e-3f);
  EXPECT_NEAR(shot[0]->transform().rotation() - target.transform().rotation(), angleOnSlab, 1e-2f);
  // Rotation is in degrees while the angular velocity is in radians: 1 radian a second for 0.5 s
  // is about 29 degrees.
  EXPECT_GT(std::abs(target.transform().rotation()), 10.0f) << "the slab turned";
}

TEST(Arrow, StuckInADollPartItCutsAndStopsTheDoll) {
  PropWorld w;
  w.physics.setGravity({0, 0, 0});
  Doll& doll = w.launchedDoll({6, 0, 0});
  std::vector<std::pair<std::string, int>> hits;
  std::vector<Subscription> subs;
  for (DollPart* p : doll.allParts())
    subs.push_back(
        p->OnHit.subscribe([&](int damage, DollPart& part) { hits.emplace_back(part.gameObject().name(), damage); }));
  Vec3 aim = doll.findPart("Chest")->rigidbody->worldCenterOfMass();
  GameObject& arrowObj = w.spawnNamed("Arrow", {0, aim.y, 0});
  Ref<Arrow> arrow(arrowObj.getComponent<Arrow>());
  w.loop.frame();
  // An upward speed gives the stop something to take away. It is set after the spawn frame, so the
  // doll has not left the line of aim before the shot.
  for (DollPart* p : doll.allParts()) p->rigidbody->setVelocity({0, 4, 0});
  arrow->shoot();
  ASSERT_TRUE(w.loop.runUntil([&] { return !arrow->flying; }, 1.0));

  // The part is looked up from the arrow, not assumed to be the chest, because another limb may be
  // in the way.
  DollPart* struck = doll.findPart(arrow->attachedName);
  ASSERT_NE(struck, nullptr) << "stuck in '" << arrow->attachedName << "', not a body part";
  EXPECT_EQ(arrow->stuckInBody(), struck->rigidbody.get());
  EXPECT_EQ(arrow->transform().parent(), &struck->transform()) << "it rides with the part";
  // One hit in all, though every part is listened to: stopping the whole doll must not count as a
  // hit on the other parts.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].first, arrow->attachedName);
  EXPECT_EQ(hits[0].second, Arrow::hitDamage(arrow->speed, struck->partDamageMulti));
  // Every part was stopped dead; only the struck one took the arrow's shove.
  for (DollPart* p : doll.allParts()) {
    // The struck part is left out since its velocity holds the shove too; for the rest, anything
    // below the 4 they were given passes.
    if (p == struck) continue;
    EXPECT_LT(p->rigidbody->velocity().y, 4.0f) << p->gameObject().name();
  }
  EXPECT_GT(struck->rigidbody->velocity().x, 0);
  // The arrow no longer collides with any part of the doll.
  for (DollPart* p : doll.allParts())
    EXPECT_TRUE(w.physics.isIgnoringCollision(*arrow->collider, *p->gameObject().getComponent<Collider>()))
        << p->gameObject().name();
}

TEST(ArrowTurret, ADollPartStartsOneWholeVolleyAndTheResetRearms) {
  PropWorld w;
  w.physics.setGravity({0, 0, 0});
  w.addWall("FarWall", {0, -30, 0}, {80, 1, 1});
  GameObject& t = w.spawnContent("props/ArrowTurret.json", {0, 0, 0});
  auto* turret = t.getComponent<ArrowTurret>();
  // Set by hand so that the volley's length is known: shotsFired must reach 4 although the doll
  // has left by then. ResetObject later replaces the count with the turret's constant.
  turret->arrowCount = 4;
  Doll& doll = w.launchedDoll({-3, -2, 0});
  ASSERT_TRUE(w.loop.runUntil([&] { return turret->firing(); }, 0.5));
  EXPECT_FALSE(turret->canAttack);
  // The doll leaves the volume; the volley goes on to its end.
  doll.gameObject().transform().setPosition({200, 0, 0});
  for (DollPart* p : doll.allParts()) p->rigidbody->setPosition(p->transform().position() + Vec3{200, 0, 0});
  ASSERT_TRUE(w.loop.runUntil([&] { return !turret->firing(); }, 3.0));
  EXPECT_EQ(turret->shotsFired(), 4);
  w.loop.advance(0.5);
  EXPECT_EQ(turret->shotsFired(), 4) << "a spent turret fires no more";

  turret->ResetObject();
  EXPECT_TRUE(turret->canAttack);
  EXPECT_EQ(turret->arrowCount, ArrowTurret::kResetArrowCount);
}

/// Counts the physics steps in which the object lies inside one given trigger volume.
struct VolumeStays : Behaviour {
  const Collider* volume = nullptr;
  int stays = 0;
  void onTriggerStay(Collider& other) override { stays += &other == volume ? 1 : 0; }
};

struct SpentVolumeCase {
  const char* name;
  const char* content;
};
void PrintTo(const SpentVolumeCase& c, std::ostream* os) { *os << c.name; }

class SpentVolume : public ::testing::TestWithParam<SpentVolumeCase> {};

// A trap that fired waits for the level reset; meanwhile a doll lying in its trigger box
// is not tested against the box, and once re-armed the box starts a volley again.
TEST_P(SpentVolume, ASpentTrapsBoxMeetsNothingUntilTheLevelReset) {
  PropWorld w;
  w.physics.setGravity({0, 0, 0});
  w.addWall("FarWall", {0, -30, 0}, {80, 1, 1});
  Level& level = w.scene().createObject("Level").addComponent<Level>();
  GameObject& trap = w.spawnContent(GetParam().content, {0, 0, 0});
  // The lookup for the kind of trap that this content does not hold gives null, and firing asks
  // whichever of the two was found.
  auto* turret = trap.getComponentInChildren<ArrowTurret>();
  auto* shower = trap.getComponentInChildren<ArrowShower>();
  ASSERT_TRUE(turret || shower);
  auto firing = [&] { return turret ? turret->firing() : shower->firing(); };
  Collider* box = nullptr;
  for (Collider* c : trap.getComponentsInChildren<Collider>())
    if (c->isTrigger()) box = c;
  ASSERT_NE(box, nullptr);

  Doll& doll = w.launchedDoll({-1, -2, 0});
  DollPart* hip = doll.findPart("Hip");
  ASSERT_NE(hip, nullptr);
  auto& stays = hip->gameObject().addComponent<VolumeStays>();
  stays.volume = box;
  ASSERT_TRUE(w.loop.runUntil(firing, 0.5));
  // Held in place, the doll stays inside through the volley and after it.
  for (DollPart* p : doll.allParts()) p->rigidbody->setKinematic(true);
  // Zeroed once the volley has begun, so the contact that set it off is left out and a single step
  // of contact after it would show.
  stays.stays = 0;
  ASSERT_TRUE(w.loop.runUntil([&] { return !firing(); }, 3.0));
  w.loop.advance(0.5);
  EXPECT_EQ(stays.stays, 0) << "a spent trap's box is not tested against the doll";
  EXPECT_LT((hip->transform().position() - Vec3{-1, -2, 0}).length(), 2.0f) << "the doll is still inside";

  const Vec3 away{200, 0, 0};
  // The reset happens with the doll out of the box. The trap staying quiet then shows that the
  // reset alone fires nothing, and the volley after the move back shows that the box is tested
  // again.
  for (DollPart* p : doll.allParts()) p->rigidbody->setPosition(p->transform().position() + away);
  w.loop.advance(0.1);
  level.ResetLevel();
  w.loop.advance(0.1);
  EXPECT_FALSE(firing());
  for (DollPart* p : doll.allParts()) p->rigidbody->setPosition(p->transform().position() - away);
  EXPECT_TRUE(w.loop.runUntil(firing, 0.5)) << "re-armed, the box starts a volley again";
}

INSTANTIATE_TEST_SUITE_P(Traps, SpentVolume,
                         ::testing::Values(SpentVolumeCase{"arrow turret", "props/ArrowTurret.json"},
                                           SpentVolumeCase{"spear rain", "props/ArrowShower.json"}),
                         [](const ::testing::TestParamInfo<SpentVolumeCase>& i) { return std::to_string(i.index); });

TEST(ArrowTurret, ADisarmedTurretLetsItsVolumeGoUntilRearmed) {
  PropWorld w;
  w.physics.setGravity({0, 0, 0});
  auto* turret = w.spawnContent("props/ArrowTurret.json", {0, 0, 0}).getComponent<ArrowTurret>();
  ASSERT_NE(turret->volume(), nullptr);
  // Disarmed from outside, as a spent trap is left: the doll inside meets no volume.
  turret->canAttack = false;
  Doll& doll = w.launchedDoll({-1, -2, 0});
  auto& stays = doll.findPart("Hip")->gameObject().addComponent<VolumeStays>();
  stays.volume = turret->volume();
  w.loop.advance(0.3);
  EXPECT_EQ(stays.stays, 0);
  EXPECT_EQ(turret->shotsFired(), 0);
  turret->ResetObject();
  EXPECT_TRUE(w.loop.runUntil([&] { return turret->firing(); }, 0.5)) << "the doll inside is met once armed";
}

TEST(LevelReset, RemovesEveryProjectileAndRearmsEveryTrap) {
  PropWorld w;
  w.physics.setGravity({0, 0, 0});
  GameObject& levelObj = w.scene().createObject("Level");
  auto& level = levelObj.addComponent<Level>();
  // The traps stand 30 apart and the two loose projectiles start at y = 40 and 60, so that nothing
  // here sets off anything else.
  auto* arrows = w.spawnContent("props/ArrowTurret.json", {0, 0, 0}).getComponent<ArrowTurret>();
  auto* blades = w.spawnContent("props/BladeTurret.json", {30, 0, 0}).getComponent<BladeTurret>();
  auto* glove = w.spawnContent("props/Boxing.json", {60, 0, 0}).getComponentInChildren<Boxing>();
  auto* spears = w.spawnContent("props/ArrowShower.json", {90, 0, 0}).getComponentInChildren<ArrowShower>();
  Ref<Arrow> arrow(w.spawnNamed("Arrow", {0, 40, 0}).getComponent<Arrow>());
  Ref<ExplodingBlade> blade(w.spawnNamed("ExplodingBlade", {0, 60, 0}).getComponent<ExplodingBlade>());
  w.loop.frame();
  arrow->shoot();
  blade->shoot();
  // Spent traps, as after a dismount.
  arrows->canAttack = false;
  arrows->arrowCount = 3;
  blades->canAttack = false;
  // Only read, not changed: the blade turret must keep its count through the reset, where the
  // arrow turret gets its constant.
  const int bladeCount = blades->arrowCount;
  glove->canActive = false;
  // The tween runs for 0.1 s before the reset, so factor 0 and the position at from are the work
  // of the reset and not a state it never left.
  glove->glove->restart();
  w.loop.advance(0.1);
  spears->canAttack = false;

  level.ResetLevel();
  w.loop.frame();
  EXPECT_FALSE(arrow);
  EXPECT_FALSE(blade);
  EXPECT_EQ(w.effects("ExplodeParticle"), 0) << "a reset removes blades, it does not set them off";
  EXPECT_TRUE(arrows->canAttack);
  EXPECT_EQ(arrows->arrowCount, ArrowTurret::kResetArrowCount);
  EXPECT_TRUE(blades->canAttack);
  EXPECT_EQ(blades->arrowCount, bladeCount);
  EXPECT_TRUE(glove->canActive);
  EXPECT_EQ(glove->glove->factor(), 0);
  EXPECT_EQ(glove->glove->transform().localPosition(), glove->glove->from);
  EXPECT_TRUE(spears->canAttack);
}

}  // namespace
}  // namespace rf::testing
