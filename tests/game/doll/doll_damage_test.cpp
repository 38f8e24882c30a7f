// Damage on a body part: the minimum and bone-break boundaries, what a counted hit and a
// bone break show and score, the bone display, and tears through real joint breaks with
// their DISMEMBER awards.

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/render/renderers.h"
#include "tests/game/doll/doll_fixture.h"

namespace rf::testing {
namespace {

// Checks what one call to Damage on a doll part changes: events, scores, flash colour, sounds,
// blood, bone display and the doll's broken and torn lists. The fixture starts a doll in the
// SIMULATING state, and most tests then call Damage directly and compare the state before and
// after it. Tears go through tearInOrder, which weakens real joints and runs frames until they
// give way. Members are built in declaration order, which matters: the engine must exist before
// the record registers with it, and the controller before spawnDoll links the doll to it.
struct DamageFixture : ::testing::Test {
  SoundOnRecord sound;
  DollWorld w;
  bool registered = sound.record.registerInstance(w.engine);
  GameController& gc = w.addController();
  Doll& doll = w.spawnDoll({0, 1.6f, 0});

  void SetUp() override {
    w.loop.frame();  // the doll starts: parts set up
    gc.setState(GAMESTATE::SIMULATING);
  }
  DollPart& part(const char* name) { return *doll.getPart(name); }
  // Reads only the first sprite in the part's list, which must not be empty; a first sprite that
  // is not a ShapeRenderer gives a default Color.
  static Color lookColor(DollPart& p) {
    auto* r = dynamic_cast<ShapeRenderer*>(p.listSprite.front().get());
    return r ? r->fillColor : Color{};
  }
  // Counts entries in the manager's list, so tests compare it before and after a hit instead of
  // expecting an absolute number.
  size_t liveEffects() { return GameParticlesManager::instance()->instantiatedPaticles().size(); }
};

// Compares each channel separately and ignores alpha.
bool near(Color a, Color b, float eps = 1e-3f) {
  return std::abs(a.r - b.r) < eps && std::abs(a.g - b.g) < eps && std::abs(a.b - b.b) < eps;
}

TEST_F(DamageFixture, TheMinimumAndTheBoneBreakForceAreBoundaries) {
  const int minD = doll.minDamage, breakF = doll.partBreakForce;
  // Keeps the four damages below distinct and in order; otherwise the row one above the minimum
  // could also break the bone.
  ASSERT_LT(minD + 1, breakF);
  struct Case {
    const char* name;
    int damage;
    bool counted, breaks;
  };
  // Both limits are exclusive: damage equal to the minimum is ignored, and damage equal to the
  // break force counts without breaking. The breaking row has to stay last, because all rows hit
  // the same arm and no frame runs between them to hide the bone again.
  const Case cases[] = {
      {"at the minimum", minD, false, false},
      {"one above the minimum", minD + 1, true, false},
      {"at the break force", breakF, true, false},
      {"one above the break force", breakF + 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DollPart& arm = part("RightArm");
    // Clears the flash of the previous row, so a matching colour can only come from this hit.
    arm.lerping = 0;
    arm.setColor(arm.baseColor);
    const int64_t damage0 = gc.score.damageScore, bone0 = gc.score.boneBreakScore;
    const size_t effects0 = liveEffects();
    const size_t broken0 = doll.listBreakPart.size();
    int hits = 0;
    Subscription s = arm.OnHit.subscribe([&](int, DollPart&) { ++hits; });
    // No frame runs between rows, so the previous hit's sound would otherwise still be playing and
    // satisfy the check.
    arm.hitAudio->stop();

    arm.Damage(c.damage, arm.transform().position());

    EXPECT_EQ(hits, c.counted ? 1 : 0);
    EXPECT_EQ(gc.score.damageScore - damage0, c.counted ? c.damage : 0);
    // A breaking hit pays twice: its full damage goes into the damage score and again into the
    // bone break score.
    EXPECT_EQ(gc.score.boneBreakScore - bone0, c.breaks ? c.damage : 0);
    EXPECT_EQ(near(lookColor(arm), arm.hitColor), c.counted) << "the hit flash";
    EXPECT_EQ(arm.hitAudio->isPlaying(), c.counted);
    EXPECT_EQ(liveEffects() - effects0, c.counted ? 1u : 0u) << "blood where it was hit";
    EXPECT_EQ(arm.boneSpite->activeSelf(), c.breaks);
    EXPECT_EQ(doll.listBreakPart.size() - broken0, c.breaks ? 1u : 0u);
  }
  EXPECT_EQ(gc.score.totalScore, gc.score.damageScore + gc.score.boneBreakScore);
}

TEST_F(DamageFixture, ACoreBoneSlowsTimeOnlyOnItsFirstBreakButScoresEveryBreak) {
  GameTimeManager* time = GameTimeManager::instance();
  DollPart& spine = part("Spine");
  const int d = doll.partBreakForce + 5;
  spine.Damage(d, spine.transform().position());
  EXPECT_TRUE(time->isSlowMotionRunning());
  EXPECT_FLOAT_EQ(w.engine.time().timeScale(), 0.5f);
  w.loop.advance(1.5);  // 0.5 s of slow game time and then some
  ASSERT_FALSE(time->isSlowMotionRunning());

  spine.Damage(d, spine.transform().position());
  EXPECT_FALSE(time->isSlowMotionRunning()) << "the second break of the same bone";
  EXPECT_TRUE(spine.boneShown());
  EXPECT_TRUE(spine.boneBreakAudio->isPlaying());
  // Both breaks pay d, while the list of broken parts below holds the name once, in order of first
  // break.
  EXPECT_EQ(gc.score.boneBreakScore, 2 * d);
  EXPECT_EQ(doll.listBreakPart, std::vector<std::string>{"Spine"});

  DollPart& arm = part("LeftArm");
  arm.Damage(d, arm.transform().position());
  EXPECT_FALSE(time->isSlowMotionRunning()) << "a limb never slows time";
  EXPECT_EQ(doll.listBreakPart, (std::vector<std::string>{"Spine", "LeftArm"}));
}

TEST_F(DamageFixture, ASecondBreakRestartsTheBoneDisplay) {
  DollPart& leg = part("LeftLeg");
  const int d = doll.partBreakForce + 1;
  leg.Damage(d, leg.transform().position());
  w.loop.advance(0.3);
  leg.Damage(d, leg.transform().position());
  w.loop.advance(0.35);  // 0.65 s after the first break, 0.35 s after the second
  EXPECT_TRUE(leg.boneSpite->activeSelf());
  // This is 0.55 s after the second break, so one display lasts between 0.35 and 0.55 s. Timed
  // from the first break alone, it would already have ended at the 0.65 s check above.
  w.loop.advance(0.2);
  EXPECT_FALSE(leg.boneSpite->activeSelf());
}

TEST_F(DamageFixture, TheHitColourFadesBackToTheBaseColour) {
  DollPart& head = part("Head");
  ASSERT_TRUE(near(lookColor(head), doll.mainColor)) << "the stick doll takes the doll's colours";
  ASSERT_TRUE(near(lookColor(part("LeftHand")), doll.alterColor));
  head.Damage(doll.minDamage + 2, head.transform().position());
  EXPECT_TRUE(near(lookColor(head), head.hitColor));
  w.loop.advance(head.hitTime / 2);
  // The fade is linear, so half of hitTime gives the average of both colours; the wider tolerance
  // below allows for time moving in whole frames.
  Color mid{(head.hitColor.r + doll.mainColor.r) / 2, (head.hitColor.g + doll.mainColor.g) / 2,
            (head.hitColor.b + doll.mainColor.b) / 2, 1};
  EXPECT_TRUE(near(lookColor(head), mid, 0.02f));
  w.loop.advance(head.hitTime / 2 + 0.1);
  EXPECT_TRUE(near(lookColor(head), doll.mainColor));
  // The eye keeps its own colour through it all.
  auto* eye = head.transform().find("Eye")->gameObject().getComponent<ShapeRenderer>();
  EXPECT_FALSE(near(eye->fillColor, head.hitColor));
}

/// Breaks the named parts' joints one after another through the physics engine and
/// answers the DISMEMBER award of each tear.
std::vector<int64_t> tearInOrder(DollWorld& w, GameController& gc, Doll& doll, const std::vector<std::string>& names) {
  std::vector<int64_t> awards;
  for (const std::string& n : names) {
    DollPart* p = doll.getPart(n);
    const int64_t before = gc.score.dismemberScore;
    // With both limits close to zero, the ordinary load on the joint breaks it. The doll must
    // already be simulating, and the part must still have its joint: Hip starts without one and a
    // tear removes it.
    p->partHingeJoint->setBreakForce(0.01f);
    p->partHingeJoint->setBreakTorque(0.01f);
    w.loop.frame();
    w.loop.frame();
    EXPECT_TRUE(p->teared) << n;
    awards.push_back(gc.score.dismemberScore - before);
  }
  return awards;
}

TEST(DollTears, TearsScoreByTheNumberOfDistinctTornParts) {
  struct Case {
    std::vector<std::string> parts;
    std::vector<int64_t> awards;
  };
  // The award depends on the part and on how many were torn before it: a foot pays 281 as the
  // first tear, but the other foot pays 338 as the second.
  const Case cases[] = {
      {{"RightArm"}, {375}},
      {{"RightArm", "LeftArm"}, {375, 450}},
      {{"LeftFoot"}, {281}},
      {{"RightHand", "Head"}, {375, 562}},
      {{"LeftKnee", "RightFoot", "Spine"}, {375, 338, 656}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts.front() + " first");
    // A new world for each row keeps torn parts and scores from raising the next row's awards.
    DollWorld fresh;
    GameController& g = fresh.addController();
    fresh.addGround({0, -1, 0}, {20, 2, 2});
    Doll& d = fresh.spawnDoll({0, 1.62f, 0});
    fresh.loop.frame();
    g.setState(GAMESTATE::SIMULATING);
    d.StartSimulate(0, nullptr);
    fresh.loop.frame();
    // Starting the simulation must tear nothing by itself, and the root, though flagged as torn
    // from the start, is not listed.
    EXPECT_TRUE(d.listTearedPart.empty());
    EXPECT_EQ(tearInOrder(fresh, g, d, c.parts), c.awards);
    EXPECT_EQ(d.listTearedPart, c.parts);
    EXPECT_EQ(d.TearedCount(), static_cast<int>(c.parts.size()));
  }
}

TEST_F(DamageFixture, ATornPartTakesNoMoreDamageAndATornHeadIsSilent) {
  w.addGround({0, -1, 0}, {20, 2, 2});
  doll.StartSimulate(0, nullptr);
  w.loop.frame();
  AudioSource& scream = *doll.scream;
  doll.Scream(1);
  ASSERT_TRUE(scream.isPlaying());

  tearInOrder(w, gc, doll, {"Head"});
  DollPart& head = part("Head");
  EXPECT_FALSE(scream.isPlaying()) << "a torn head stops the scream";
  doll.Scream(1);
  EXPECT_FALSE(scream.isPlaying()) << "and forbids new ones";
  EXPECT_FALSE(head.partHingeJoint);
  int sprays = 0;
  for (auto& e : GameParticlesManager::instance()->instantiatedPaticles())
    if (e && e->name() == doll.tearSpray) ++sprays;
  EXPECT_GT(sprays, 0) << "the tear sprays";

  // Taken after the tear, which has already paid its own award.
  const int64_t total = gc.score.totalScore;
  int events = 0;
  Subscription a = head.OnHit.subscribe([&](int, DollPart&) { ++events; });
  Subscription b = head.OnBoneBreak.subscribe([&](int, DollPart&) { ++events; });
  // On an attached part this force would raise both events and score twice.
  head.Damage(doll.partBreakForce * 3, head.transform().position());
  EXPECT_EQ(events, 0);
  EXPECT_EQ(gc.score.totalScore, total);

  doll.CheckState();
  EXPECT_EQ(doll.simulateState(), DOLL_SIMULATE_STATE::RELAX);
  EXPECT_TRUE(doll.IsAlive()) << "a torn head is not a broken one";
}

TEST_F(DamageFixture, TheRootNeverTearsButBreaksLikeAnyPart) {
  DollPart& hip = part("Hip");
  // The root carries the torn flag without ever having had a joint, yet it still takes damage,
  // unlike a head that was really torn off.
  EXPECT_TRUE(hip.teared);
  EXPECT_FALSE(hip.partHingeJoint);
  int tears = 0;
  Subscription s = hip.OnTear.subscribe([&](DollPart&) { ++tears; });
  hip.Damage(doll.partBreakForce + 1, hip.transform().position());
  w.loop.advance(0.2);
  EXPECT_EQ(tears, 0);
  EXPECT_EQ(doll.listBreakPart, std::vector<std::string>{"Hip"});
}

TEST_F(DamageFixture, ABrokenHeadEndsTheDollsLife) {
  DollPart& head = part("Head");
  EXPECT_TRUE(doll.IsAlive());
  // Exactly the break force does not break the head, so the doll survives; one more point ends its
  // life.
  head.Damage(doll.partBreakForce, head.transform().position());
  EXPECT_TRUE(doll.IsAlive());
  head.Damage(doll.partBreakForce + 1, head.transform().position());
  EXPECT_FALSE(doll.IsAlive());
}

}  // namespace
}  // namespace rf::testing
