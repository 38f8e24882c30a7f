/*
 * Plays effects through GameParticlesManager in a headless engine and watches the manager's list
 * of live objects while time is stepped by hand. A test calls a show method, advances the loop and
 * then checks what the list holds. The engine, loop and manager of the fixture serve the effect
 * tests and also the derived tear-spray tests, which add a body part to spray from. The last two
 * tests build their own engine, since one needs a folder with a broken effect file and the other
 * needs two managers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "game/gameplay/game_particles_manager.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Component types are registered before the templates that use them are loaded. A failed load
    // ends the set-up here, with manager still null.
    registerRenderComponents(engine.components());
    engine.components().add<GameParticlesManager>("GameParticlesManager");
    ASSERT_TRUE(GameParticlesManager::loadEffectTemplates(engine));
    manager = &engine.scene().createObject("Particles").addComponent<GameParticlesManager>();
  }
  // Counts the live entries with this name. An entry whose object is gone tests false and is
  // skipped before its name is read.
  size_t liveNamed(const std::string& name) const {
    size_t n = 0;
    for (auto& fx : manager->instantiatedPaticles())
      if (fx && fx->name() == name) ++n;
    return n;
  }
  Engine engine;
  // Declared after engine because it is built from it, and so it is also destroyed before it. A
  // frame is 1/60 s unless a test changes that.
  HeadlessLoop loop{engine, 1.0f / 60.0f};
  GameParticlesManager* manager = nullptr;
};

TEST_F(ParticlesTest, EachEffectLivesExactlyItsLifetimeInGameTime) {
  using Show = std::function<void(GameParticlesManager&, Vec3)>;
  // Lifetimes are written out as numbers, not read from the manager's constants, so a changed
  // lifetime shows up here.
  struct Case {
    const char* templateName;
    float lifetime;
    Show show;
  };
  const Case cases[] = {
      {"BloodParticle", 3, [](GameParticlesManager& m, Vec3 p) { m.ShowHeroBloodParticle(p, 0); }},
      {"DustParticle", 2, [](GameParticlesManager& m, Vec3 p) { m.showDustParticle(p); }},
      {"GearParticle", 1, [](GameParticlesManager& m, Vec3 p) { m.showGearParticle(p); }},
      {"MeteorParticle", 1.5f, [](GameParticlesManager& m, Vec3 p) { m.showMeteorParticle(p); }},
      {"ExplodeParticle", 5, [](GameParticlesManager& m, Vec3 p) { m.showExplodeParticle(p); }},
      {"ExplodeRocketParticle", 2, [](GameParticlesManager& m, Vec3 p) { m.ShowExplodeRocketParticle(p); }},
  };
  // Half speed: a lifetime of game time takes twice as long on the clock.
  engine.time().setTimeScale(0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateName);
    c.show(*manager, {4, -2, 0});
    // A size of exactly one also shows that the case before left nothing behind, so entry 0 is the
    // effect just shown.
    ASSERT_EQ(manager->instantiatedPaticles().size(), 1u);
    GameObject* fx = manager->instantiatedPaticles()[0].get();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->name(), c.templateName);
    EXPECT_EQ(fx->transform().position(), (Vec3{4, -2, 0}));
    EXPECT_FLOAT_EQ(fx->transform().rotation(), 0);
    auto* ps = fx->getComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->isPlaying()) << "effects play as they appear";

    // The two steps bracket the end of the lifetime. For BloodParticle, 2 * 3 - 0.05 = 5.95 s on
    // the clock is 2.975 s of game time, so it still lives; 0.1 s more makes 3.025 s and it must
    // be gone.
    loop.advance(2 * c.lifetime - 0.05);
    EXPECT_EQ(manager->instantiatedPaticles().size(), 1u);
    loop.advance(0.1);
    EXPECT_TRUE(manager->instantiatedPaticles().empty());
    EXPECT_EQ(engine.scene().find(c.templateName), nullptr) << "destroyed, not just forgotten";
  }
}

TEST_F(ParticlesTest, ShippedEffectsDieWithinTheLifetimeTheyAreGiven) {
  // The manager destroys an effect after its lifetime whatever it shows; an effect still
  // emitting or with particles in flight then would vanish visibly mid-air.
  const std::pair<const char*, float> given[] = {
      {"BloodParticle", GameParticlesManager::kBloodLifetime},
      {"DustParticle", GameParticlesManager::kDustLifetime},
      {"GearParticle", GameParticlesManager::kGearLifetime},
      {"MeteorParticle", GameParticlesManager::kMeteorLifetime},
      {"ExplodeParticle", GameParticlesManager::kExplodeLifetime},
      {"ExplodeRocketParticle", GameParticlesManager::kExplodeRocketLifetime},
      {"TearSpray", GameParticlesManager::kTearSprayLifetime},
  };
  for (auto [name, lifetime] : given) {
    const GameObject* tpl = engine.templates().find(name);
    ASSERT_NE(tpl, nullptr) << name;
    const auto* ps = tpl->getComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr) << name;
    // A looping effect has no end of its own, so the sum below would not bound it.
    EXPECT_FALSE(ps->looping) << name;
    EXPECT_FALSE(ps->effect.empty()) << name;
    // The last particle may leave at the very end of the emission and live the longest random
    // lifetime. With a duration of 0.5, a start lifetime of 1 and a randomness of 0.2 that gives
    // 0.5 + 1 * 1.2 = 1.7 s.
    float longest = ps->duration + ps->startLifetime * (1 + ps->randomness);
    EXPECT_LE(longest, lifetime) << name;
  }
}

TEST_F(ParticlesTest, BloodFollowsTheDollIdAndAnUnknownIdShowsNothing) {
  // The doll id is an index into this list, so id 1 picks the second name. With two entries, 2 is
  // just past the end and -1 lies before the start.
  manager->heroBloodParticleTemplates = {"BloodParticle", "DustParticle"};
  manager->ShowHeroBloodParticle({}, 1);
  ASSERT_EQ(manager->instantiatedPaticles().size(), 1u);
  EXPECT_EQ(manager->instantiatedPaticles()[0]->name(), "DustParticle");

  testing::LogCapture log;
  // Bound before the calls and read after them, so it has to refer to the capture's own growing
  // list.
  const std::vector<std::string>& errors = log.errorLines();
  manager->ShowHeroBloodParticle({}, 2);
  manager->ShowHeroBloodParticle({}, -1);
  manager->explodeParticle = "NoSuchEffect";
  manager->showExplodeParticle({});
  EXPECT_EQ(manager->instantiatedPaticles().size(), 1u);
  // One line for each refused call: the two bad ids, then the unknown template, whose name must
  // appear in the third line.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[2].find("NoSuchEffect"), std::string::npos);
}

class TearSprayTest : public ParticlesTest {
 protected:
  void SetUp() override {
    ParticlesTest::SetUp();
    part = &engine.scene().createObject("UpperArm");
    part->transform().setPosition({1, 1, 0});
    part->transform().setRotation(30);
    // The order of the children matters: the spray point is the third child, read as child(2) here
    // and in the test of the first spray.
    for (const char* n : {"Bone", "Skin", "SprayPoint"}) engine.scene().createObject(n, &part->transform());
    part->transform().child(2)->setLocalPosition({0, -0.5f, 0});
    spray = engine.templates().find("TearSpray");
    ASSERT_NE(spray, nullptr);
  }
  GameObject* part = nullptr;
  const GameObject* spray = nullptr;
};

TEST_F(TearSprayTest, SpraysFromTheSprayPointForThreeSeconds) {
  // At 0.04 s a frame, 3 s of spraying is 3 / 0.04 = 75 sprays, and with a lifetime of one second
  // about 1 / 0.04 = 25 are alive together. The limits below leave room for one more or less, as
  // summed float steps may land on either side of a boundary.
  loop.setFrameSeconds(0.04f);  // one spray per frame
  manager->showTearParticle(*spray, *part);
  ASSERT_EQ(liveNamed("TearSpray"), 1u) << "the first spray leaves at once";
  const GameObject& first = *manager->instantiatedPaticles()[0];
  Vec3 expected = part->transform().child(2)->position();
  EXPECT_NEAR(first.transform().position().x, expected.x, 1e-5f);
  EXPECT_NEAR(first.transform().position().y, expected.y, 1e-5f);
  EXPECT_FLOAT_EQ(first.transform().rotation(), 30) << "turned like the part";

  size_t most = 1, previous = 1;
  // Sprays leave the list as they expire, so its size can't give the total. Collecting each new id
  // counts every spray once.
  std::vector<ObjectId> seen{manager->instantiatedPaticles()[0].id()};
  // 120 frames are 4.8 s, enough for 3 s of spraying and the last spray's one second.
  for (int frame = 0; frame < 120; ++frame) {
    loop.frame();
    for (auto& fx : manager->instantiatedPaticles())
      if (std::find(seen.begin(), seen.end(), fx.id()) == seen.end()) seen.push_back(fx.id());
    previous = manager->instantiatedPaticles().size();
    most = std::max(most, previous);
  }
  size_t spawned = seen.size();
  // One spray per 0.04 s while the counter stays below 3 s.
  EXPECT_GE(spawned, 75u);
  EXPECT_LE(spawned, 76u);
  EXPECT_LE(most, 26u) << "each spray lives one second";
  EXPECT_GE(most, 24u);
  EXPECT_EQ(previous, 0u) << "all gone a second after the last spray";
}

TEST_F(TearSprayTest, ResetEndsSpraysAndPendingRemovalsThenWorksAgain) {
  manager->showTearParticle(*spray, *part);
  manager->showExplodeParticle({});
  loop.advance(0.5);
  ASSERT_GT(manager->instantiatedPaticles().size(), 5u);
  // A copy of the references, because the reset empties the manager's own list and the objects
  // must still be checked afterwards.
  std::vector<Ref<GameObject>> live = manager->instantiatedPaticles();

  manager->ResetParticles();
  EXPECT_TRUE(manager->instantiatedPaticles().empty());
  // Destruction is carried out later than it is requested, so a frame has to pass before the
  // references test false.
  loop.frame();
  for (auto& fx : live) EXPECT_FALSE(fx) << "destroyed by the reset";
  loop.advance(1);
  EXPECT_TRUE(manager->instantiatedPaticles().empty()) << "the spray sequence was stopped too";

  manager->showDustParticle({});
  // 1.9 s and then 2.1 s lie on either side of the dust's lifetime of 2 s, so an effect shown
  // after a reset gets its full time.
  loop.advance(1.9);
  EXPECT_EQ(liveNamed("DustParticle"), 1u);
  loop.advance(0.2);
  EXPECT_EQ(liveNamed("DustParticle"), 0u);
}

TEST_F(TearSprayTest, ADestroyedPartEndsItsSpray) {
  manager->showTearParticle(*spray, *part);
  loop.advance(0.2);
  engine.scene().destroy(*part);
  // Longer than the one second a spray lives, but well inside the 3 s of spraying, so a sequence
  // that went on without its part would still have entries here.
  loop.advance(1.1);
  EXPECT_TRUE(manager->instantiatedPaticles().empty());
}

TEST(ParticlesProblemsTest, ATruncatedEffectFileIsReportedOnceARun) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "effects");
  testing::putBytes(dir.path() / "effects" / "Truncated.json", R"({"name": "Truncated", "compo)");
  Engine engine;
  registerRenderComponents(engine.components());
  engine.components().add<GameParticlesManager>("GameParticlesManager");
  testing::LogCapture log;
  // Start-up may run the loaders again, and every gameplay scene has its own manager.
  EXPECT_FALSE(GameParticlesManager::loadEffectTemplates(engine, dir.path() / "effects"));
  EXPECT_FALSE(GameParticlesManager::loadEffectTemplates(engine, dir.path() / "effects"));
  EXPECT_EQ(log.errors(), 1) << log.text();
  for (int scene = 0; scene < 2; ++scene) {
    GameObject& holder = engine.scene().createObject("Particles");
    auto& manager = holder.addComponent<GameParticlesManager>();
    manager.dustParticleTemplate = "Truncated";
    // Two managers with 20 calls each make 40 failed lookups, which may add only one error to the
    // one from loading.
    for (int i = 0; i < 20; ++i) manager.showDustParticle({0, 0, 0});
    EXPECT_TRUE(manager.instantiatedPaticles().empty());
    engine.scene().destroy(holder);
    // The first manager must really be gone before the next round, or the second one would find it
    // in place and remove itself.
    engine.scene().flushDestroys();
  }
  EXPECT_EQ(log.errors(), 2) << log.text();
  EXPECT_EQ(log.count("no effect template 'Truncated'"), 1) << log.text();
}

TEST(ParticlesSingletonTest, ASecondManagerRemovesItself) {
  Engine engine;
  engine.components().add<GameParticlesManager>("GameParticlesManager");
  auto& a = engine.scene().createObject("A").addComponent<GameParticlesManager>();
  GameObject& b = engine.scene().createObject("B");
  b.addComponent<GameParticlesManager>();
  EXPECT_EQ(GameParticlesManager::instance(), &a);
  // The newcomer is only marked for destruction at this point; the flush below carries it out,
  // together with that of the first manager.
  EXPECT_TRUE(b.destroyRequested());
  engine.scene().destroy(a.gameObject());
  engine.scene().flushDestroys();
  EXPECT_EQ(GameParticlesManager::instance(), nullptr);
}

}  // namespace
}  // namespace rf
