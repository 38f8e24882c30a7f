// Traps that keep moving: the saw's push follows its spin, the piston's first stroke goes
// in from where it rests, the steam lifts whatever is inside whatever its mass.

#include <gtest/gtest.h>

#include "game/props/piston.h"
#include "game/props/saw.h"
#include "game/props/steam.h"
#include "tests/game/props/prop_fixture.h"

namespace rf::testing {
namespace {

TEST(Saw, TheOtherSpinPushesAndTwistsTheOtherWay) {
  float vx[2], spin[2];
  for (int i = 0; i < 2; ++i) {
    PropWorld w;
    GameObject& s = w.spawnContent("props/Saw.json", {0, 0, 0});
    auto* saw = s.getComponent<Saw>();
    saw->rotateSide = i == 0 ? 1 : -1;
    RigidBody& ball = w.addBall("Ball", {0, 1.44f, 0}, {0, -1, 0}, 1);
    w.loop.advance(0.1);
    vx[i] = ball.velocity().x;
    spin[i] = ball.angularVelocity();
  }
  EXPECT_GT(std::abs(vx[0]), 0.5f);
  EXPECT_LT(vx[0] * vx[1], 0) << "push along the edge flips with the spin";
  EXPECT_LT(spin[0] * spin[1], 0) << "and so does the twist";
}

TEST(Saw, ADollPartIsCutOnEveryStepOfContact) {
  PropWorld w;
  w.physics.setGravity({0, -9.81f, 0});
  w.spawnContent("props/Saw.json", {0, 0, 0});
  Doll& doll = w.launchedDoll({0, 2.0f, 0});
  int hits = 0;
  std::vector<Subscription> subs;
  for (DollPart* p : doll.allParts()) subs.push_back(p->OnHit.subscribe([&](int, DollPart&) { ++hits; }));
  w.loop.advance(0.25);
  // 15 steps; the doll lands on the blade and is cut on most of them, not only once.
  EXPECT_GE(hits, 5);
  EXPECT_EQ(Saw::sliceDamage(0, 1.25f, 3), 3);
  EXPECT_EQ(Saw::sliceDamage(2.0f, 1.25f, 3), 6);  // 5.5 rounds to the even 6
  EXPECT_EQ(Saw::sliceDamage(1.2f, 1.25f, 3), 4);  // 4.5 rounds to the even 4
}

TEST(Piston, TheFirstStrokeGoesInFromTheRestingPlace) {
  PropWorld w;
  GameObject& p = w.spawnContent("props/Piston.json", {5, 2, 0});
  auto* piston = p.getComponent<Piston>();
  Transform& plate = piston->mover->transform();
  w.loop.frame();
  EXPECT_EQ(piston->direction(), -1);
  EXPECT_FLOAT_EQ(piston->speed, piston->amount / piston->time);
  float y0 = plate.position().y;
  EXPECT_NEAR(y0, 2.0f, 0.3f);
  w.loop.runUntil([&] { return piston->direction() != -1; }, 2);
  EXPECT_NEAR(plate.position().y, 2.0f - piston->amount, piston->speed / 60.0f + 1e-3f) << "one full stroke in";
  w.loop.runUntil([&] { return piston->direction() == 1; }, 2);
  w.loop.runUntil([&] { return piston->direction() == -1; }, 2);
  EXPECT_NEAR(plate.position().y, 2.0f, 2 * piston->speed / 60.0f) << "and back out";
}

TEST(Steam, LiftsLightAndHeavyBodiesAlike) {
  PropWorld w;
  auto* steam = w.spawnContent("props/Steam.json", {0, 0, 0}).getComponent<Steam>();
  RigidBody& light = w.addBall("Light", {-0.6f, 2, 0}, {}, 0.5f);
  RigidBody& heavy = w.addBall("Heavy", {0.6f, 2, 0}, {}, 20);
  w.loop.advance(0.5);
  EXPECT_GT(light.velocity().y, 1.0f);
  // Forty times the mass, the same lift (the light one entered one step earlier).
  EXPECT_NEAR(light.velocity().y, heavy.velocity().y, steam->windForce / 60.0f + 0.01f);
  EXPECT_GT(heavy.velocity().y, 0.4f * steam->windForce * 0.5f);
}

TEST(Steam, LetsABodyFallThroughOnceItHasRiddenTheJetForItsTime) {
  // The jet out-lifts gravity: without a limit the ball would hover at the plume's top.
  PropWorld w;
  auto* steam = w.spawnContent("props/Steam.json", {0, 0, 0}).getComponent<Steam>();
  ASSERT_GT(steam->windForce, 9.81f);
  RigidBody& ball = w.addBall("Rider", {0, 2, 0}, {}, 1);
  ball.setUseGravity(true);
  float top = 0;
  // Lifted, thrown over the plume's top, back into it, until its time in the jet is spent.
  EXPECT_TRUE(w.loop.runUntil(
      [&] {
        top = std::max(top, ball.position().y);
        return ball.position().y < -5;
      },
      30))
      << "it fell through the vent in the end, at " << ball.position().y;
  EXPECT_GT(top, 11.0f) << "it was lifted over the plume";
}

}  // namespace
}  // namespace rf::testing
