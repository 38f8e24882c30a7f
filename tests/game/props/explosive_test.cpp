// Explosives, meteors and thrown blades: when they go off, what a blast does to the doll,
// and that each goes off once however it is reached.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

#include "engine/physics/joint.h"
#include "game/gameplay/game_time_manager.h"
#include "game/props/bomb.h"
#include "game/props/exploding_blade.h"
#include "game/props/explosive.h"
#include "game/props/meteor.h"
#include "game/props/missile.h"
#include "tests/game/props/prop_fixture.h"

namespace rf::testing {
namespace {

// --- the trigger threshold ------------------------------------------------------------------

struct ThresholdCase {
  const char* name;
  Vec3 relative;  // relative velocity of the collision
  Vec3 other;     // the other body's own velocity
  bool otherHasBody;
  bool blows;
};
void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }

class ExplosiveThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(ExplosiveThreshold, GoesOffOnlyAboveTriggerForce) {
  const ThresholdCase& c = GetParam();
  PropWorld w;
  GameObject& keg = w.spawnContent("props/Explosive.json", {0, 0, 0});
  auto* ex = keg.getComponent<Explosive>();
  ASSERT_NE(ex, nullptr);
  ex->triggerForce = 10;
  RigidBody& ball = w.addBall("Ball", {5, 0, 0}, c.other);

  Collision col;
  col.rigidbody = c.otherHasBody ? &ball : nullptr;
  col.collider = ball.gameObject().getComponent<Collider>();
  col.gameObject = &ball.gameObject();
  col.relativeVelocity = c.relative;
  ex->onCollisionEnter(col);

  EXPECT_EQ(ex->exploded(), c.blows) << c.name;
  EXPECT_EQ(keg.destroyRequested(), c.blows) << c.name;
  EXPECT_EQ(w.effects("ExplodeParticle"), c.blows ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExplosiveThreshold,
                         ::testing::Values(
                             // 6 + 4 = 10: equal to the threshold is not enough.
                             ThresholdCase{"sum equals trigger force", {6, 0, 0}, {0, 4, 0}, true, false},
                             // 6 + 4.99 = 10.99 truncates to 10: still equal.
                             ThresholdCase{"sum truncates to trigger force", {0, 6, 0}, {4.99f, 0, 0}, true, false},
                             ThresholdCase{"sum one above", {6, 0, 0}, {5, 0, 0}, true, true},
                             // Both speeds count, whatever their directions.
                             ThresholdCase{"opposite directions still add", {-8, 0, 0}, {3, 0, 0}, true, true},
                             ThresholdCase{"no rigid body on the other side", {50, 0, 0}, {0, 0, 0}, false, false}),
                         [](const ::testing::TestParamInfo<ThresholdCase>& i) {
                           std::string n = i.param.name;
                           for (auto& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST(Explosive, AFastBodyReallySetsItOff) {
  PropWorld w;
  Ref<Explosive> ex(w.spawnContent("props/Explosive.json", {0, 0, 0}).getComponent<Explosive>());
  w.addBall("Cannonball", {-4, 0, 0}, {20, 0, 0}, 5);
  EXPECT_TRUE(w.loop.runUntil([&] { return !ex || ex->exploded(); }, 1.0));
  w.loop.frame();
  EXPECT_FALSE(ex);
  EXPECT_EQ(w.effects("ExplodeParticle"), 1);
  EXPECT_EQ(w.scene().find("PowderKeg"), nullptr);
}

// --- one blast, two doll parts --------------------------------------------------------------

TEST(Explosive, StopsTheDollOnceAndPushesItsHipThenEachFurtherPart) {
  PropWorld w;
  w.physics.setGravity({0, 0, 0});
  Doll& doll = w.launchedDoll({0, 0, 0});
  for (DollPart* p : doll.allParts()) p->rigidbody->setVelocity({3, -2, 0});

  // A charge beside the head, reaching the head and the parts around the shoulders but
  // neither the hip nor the legs.
  DollPart* hip = doll.findPart("Hip");
  Vec3 at = doll.findPart("Head")->transform().position() + Vec3{1.4f, 0.4f, 0};
  GameObject& keg = w.spawnContent("props/Explosive.json", at);
  auto* ex = keg.getComponent<Explosive>();
  ex->blowForce = 40;
  ex->blowRadius = 1.6f;
  w.loop.frame();  // the charge joins the world
  for (DollPart* p : doll.allParts()) p->rigidbody->setVelocity({3, -2, 0});

  std::vector<DollPart*> reached;
  for (Collider* c : w.physics.overlapSphere(at, ex->blowRadius, kAllLayers, false))
    if (auto* p = c->gameObject().getComponent<DollPart>()) reached.push_back(p);
  ASSERT_GE(reached.size(), 2u) << "the blast must reach two parts for this case";
  ASSERT_EQ(std::find(reached.begin(), reached.end(), hip), reached.end());

  ex->BlowUp();

  auto pushFrom = [&](DollPart* p) {
    return (p->transform().position() - at).normalized() * (ex->blowForce / p->rigidbody->mass());
  };
  auto near = [](Vec3 a, Vec3 b) { return (a - b).length() < 1e-3f; };
  // The first part found only stops the doll: its own velocity is gone, not replaced.
  EXPECT_TRUE(near(reached[0]->rigidbody->velocity(), {})) << reached[0]->gameObject().name();
  // The hip, outside the blast, carries the doll's push.
  EXPECT_TRUE(near(hip->rigidbody->velocity(), pushFrom(hip)));
  // Every further part in range is pushed on its own, from a standstill.
  for (size_t i = 1; i < reached.size(); ++i)
    EXPECT_TRUE(near(reached[i]->rigidbody->velocity(), pushFrom(reached[i]))) << reached[i]->gameObject().name();
  // Parts out of range were stopped and stay stopped.
  for (DollPart* p : doll.allParts()) {
    if (p == hip || std::find(reached.begin(), reached.end(), p) != reached.end()) continue;
    EXPECT_TRUE(near(p->rigidbody->velocity(), {})) << p->gameObject().name();
  }
}

// --- each goes off once ---------------------------------------------------------------------

TEST(Explosive, TwoBlowUpsInOneFrameMakeOneBlast) {
  PropWorld w;
  GameObject& keg = w.spawnContent("props/Explosive.json", {0, 0, 0});
  RigidBody& near = w.addBall("Crate", {1.5f, 0, 0});
  auto* ex = keg.getComponent<Explosive>();
  ex->BlowUp();
  Vec3 afterOne = near.velocity();
  ex->BlowUp();
  EXPECT_EQ(near.velocity(), afterOne);
  EXPECT_GT(afterOne.x, 0);
  EXPECT_EQ(w.effects("ExplodeParticle"), 1);
}

TEST(Meteor, ManyContactsInOneStepMakeOneImpactAndOneBlast) {
  PropWorld w;
  // Three walls touch the meteor (radius 0.6) from its first step on.
  w.addWall("Floor", {0, -1.0f, 0}, {6, 1, 1});
  w.addWall("Left", {-1.0f, 0, 0}, {1, 6, 1});
  w.addWall("Right", {1.0f, 0, 0}, {1, 6, 1});
  Ref<Meteor> m(w.spawnNamed("Meteor", {0, 0, 0}).getComponent<Meteor>());
  w.loop.frame();
  w.loop.frame();
  EXPECT_FALSE(m);
  EXPECT_EQ(w.effects("MeteorParticle"), 1);
  EXPECT_EQ(w.effects("ExplodeParticle"), 1);
}

struct BladeCase {
  const char* name;
  int earlyBlowUps;   // BlowUp calls before the fuse runs out
  bool destroyFirst;  // the blade is destroyed while its fuse burns
  int blasts;
  bool slows;  // the fuse's blast brings the slow motion
};
void PrintTo(const BladeCase& c, std::ostream* os) { *os << c.name; }

class BladeFuse : public ::testing::TestWithParam<BladeCase> {};

TEST_P(BladeFuse, AStuckBladeBlowsUpAtMostOnceAndNotAfterItIsGone) {
  const BladeCase& c = GetParam();
  PropWorld w;
  w.physics.setGravity({0, 0, 0});
  auto& time = w.scene().createObject("Time").addComponent<GameTimeManager>();
  RigidBody& target = w.addBall("Target", {3, 0, 0}, {}, 5);
  GameObject& blade = w.spawnNamed("ExplodingBlade", {0, 0, 0});
  Ref<ExplodingBlade> b(blade.getComponent<ExplodingBlade>());
  w.loop.frame();
  b->shoot();
  ASSERT_TRUE(w.loop.runUntil([&] { return !b || !b->flying; }, 1.0));
  ASSERT_TRUE(b);
  ASSERT_NE(b->joint(), nullptr);
  EXPECT_EQ(b->joint()->connectedBody().get(), &target);
  EXPECT_TRUE(b->fuseBurning());

  for (int i = 0; i < c.earlyBlowUps; ++i) b->BlowUp();
  if (c.destroyFirst) w.scene().destroy(b->gameObject());
  bool slowed = false;
  w.loop.runUntil(
      [&] {
        slowed |= time.isSlowMotionRunning();
        return false;
      },
      2.0);  // well past the one-second fuse
  EXPECT_EQ(slowed, c.slows) << c.name;
  EXPECT_EQ(w.effects("ExplodeParticle"), c.blasts) << c.name;
  EXPECT_EQ(w.scene().find("ExplodingBlade"), nullptr) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BladeFuse,
                         ::testing::Values(BladeCase{"fuse alone", 0, false, 1, true},
                                           BladeCase{"blown early", 1, false, 1, false},
                                           BladeCase{"blown early twice", 2, false, 1, false},
                                           BladeCase{"destroyed while the fuse burns", 0, true, 0, false}),
                         [](const ::testing::TestParamInfo<BladeCase>& i) { return std::to_string(i.index); });

TEST(ExplodingBlade, HittingSceneryWithoutABodyBlowsUpAtOnceAndDoesNothingMore) {
  PropWorld w;
  GameObject& tm = w.scene().createObject("Time");
  auto& time = tm.addComponent<GameTimeManager>();
  w.addWall("Wall", {3, 0, 0}, {1, 6, 1});
  GameObject& blade = w.spawnNamed("ExplodingBlade", {0, 0, 0});
  Ref<ExplodingBlade> b(blade.getComponent<ExplodingBlade>());
  w.loop.frame();
  b->shoot();
  // Checked every frame: the blade is gone at the end of the frame it hit in.
  bool sawJoint = false, sawFuse = false;
  float lastX = 0;
  ASSERT_TRUE(w.loop.runUntil(
      [&] {
        if (!b) return true;
        sawJoint |= b->joint() != nullptr;
        sawFuse |= b->fuseBurning();
        lastX = b->transform().position().x;
        return false;
      },
      1.0));
  EXPECT_FALSE(sawJoint);
  EXPECT_FALSE(sawFuse);
  EXPECT_LT(lastX, 3.0f);
  w.loop.advance(2.0);
  EXPECT_EQ(w.effects("ExplodeParticle"), 1);
  EXPECT_FALSE(time.isSlowMotionRunning());
}

}  // namespace
}  // namespace rf::testing
