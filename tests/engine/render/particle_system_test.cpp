/*
 * Steps a particle effect through simulated frames of 0.05 s and checks how many particles live at
 * chosen moments. A helper builds the same effect for each test, and a headless loop moves the
 * engine's time, so the counts are exact and need no real waiting. Playing and being alive are
 * separate states: an effect that has stopped emitting stays alive until its last particle dies.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/engine.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"

namespace rf {
namespace {

ParticleSystem& makeEffect(Engine& engine, Vec3 at) {
  GameObject& o = engine.scene().createObject("Fx");
  // The object stays inactive while the fields are set, because enabling starts the effect and
  // fires the burst with whatever values it finds.
  o.setActive(false);
  o.transform().setPosition(at);
  auto& ps = o.addComponent<ParticleSystem>();
  ps.duration = 1;
  ps.startLifetime = 0.525f;  // off the frame grid, so no particle dies on a boundary
  ps.randomness = 0;
  // 20 per second times a 0.05 s frame is exactly one particle a frame.
  ps.rateOverTime = 20;
  ps.burstCount = 5;
  o.setActive(true);  // plays on enable
  return ps;
}

TEST(ParticleSystemTest, EmitsForItsDurationThenDiesAfterTheLifetime) {
  Engine engine;
  HeadlessLoop loop(engine, 0.05f);
  ParticleSystem& ps = makeEffect(engine, {1, 2, 0});
  ASSERT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 5u) << "the burst is emitted at once";

  // Nine frames: nothing has reached 0.525 s yet, so the burst of 5 is still counted.
  loop.advance(0.45);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 5u + 9u) << "one per 0.05 s frame at 20 per second";
  // At t = 0.55 the burst is past 0.525 s, while the oldest emitted particle, from the first
  // frame, is about 0.5 s old.
  loop.advance(0.1);
  EXPECT_EQ(ps.particleCount(), 11u) << "the burst has died; 11 frames of emission remain";

  loop.advance(0.5);  // t = 1.05: the cycle ended at 1.0
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(ps.isAlive()) << "the last particles still fly";
  std::size_t before = ps.particleCount();
  EXPECT_GT(before, 0u);
  // At t = 1.55 a particle from the end of the cycle is at least 0.55 s old, which is past its
  // lifetime.
  loop.advance(0.5);
  EXPECT_FALSE(ps.isAlive());
  EXPECT_EQ(ps.particleCount(), 0u);
}

TEST(ParticleSystemTest, StopKeepsParticlesClearRemovesThemLoopingNeverEnds) {
  Engine engine;
  HeadlessLoop loop(engine, 0.05f);
  ParticleSystem& ps = makeEffect(engine, {});
  ps.looping = true;
  loop.advance(3);
  EXPECT_TRUE(ps.isPlaying()) << "looping runs past its duration";
  // 20 x 0.525 is 10.5, but with one particle a frame eleven ages fit under the lifetime: 0, 0.05
  // and so on up to 0.5.
  EXPECT_EQ(ps.particleCount(), 11u) << "a steady state of rate x lifetime";

  ps.stop();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(ps.isAlive());
  // 0.2 s is less than the lifetime, so the younger particles outlast the stop and give `clear`
  // something to remove.
  loop.advance(0.2);
  EXPECT_GT(ps.particleCount(), 0u);
  ps.clear();
  EXPECT_FALSE(ps.isAlive());

  ps.emit(3);
  EXPECT_EQ(ps.particleCount(), 3u) << "emit works while stopped";
}

TEST(ParticleSystemTest, RunsInGameTimeAndRepeatsFromTheSeed) {
  // Each run has its own engine with the same seed. make_tuple stores values and not references,
  // which matters as the engine dies when the lambda returns.
  auto run = [](float timeScale) {
    Engine engine({.seed = 42});
    engine.time().setTimeScale(timeScale);
    HeadlessLoop loop(engine, 0.05f);
    ParticleSystem& ps = makeEffect(engine, {0, 0, 0});
    ps.randomness = 0.5f;
    ps.gravityModifier = 1;
    loop.advance(0.3);
    return std::make_tuple(ps.particles(), ps.isPlaying(), ps.playTime());
  };
  auto [a, playingA, timeA] = run(1);
  auto [b, playingB, timeB] = run(1);
  ASSERT_EQ(a.size(), b.size());
  // Compared without a tolerance: the same seed and steps must give identical positions.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
  bool spread = false;
  for (auto& p : a) spread |= p.position.x != a[0].position.x;
  EXPECT_TRUE(spread) << "particles fly in different directions";

  // At half speed the same real time is half the effect's time: the burst is still alive.
  auto [slow, playingSlow, timeSlow] = run(0.5f);
  EXPECT_NEAR(timeA, 0.3f, 1e-4f);
  EXPECT_NEAR(timeSlow, 0.15f, 1e-4f);
  EXPECT_EQ(slow.size(), 5u + 3u) << "half a particle in each of six frames, none old enough to die";
  EXPECT_TRUE(playingSlow && playingA);
}

}  // namespace
}  // namespace rf
