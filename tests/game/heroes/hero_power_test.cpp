// The heroes' powers through the power button on the shipped levels: which hero has one,
// what each press starts, where the ropes catch, the rope swing's two seconds, the hook's
// stop within 10 of its catch and the shield's blow.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <string>

#include "engine/render/renderers.h"
#include "game/heroes/grappling.h"
#include "game/heroes/showers.h"
#include "game/props/arrow_shower.h"
#include "tests/game/heroes/hero_fixture.h"

namespace rf::testing {
namespace {

// --- one press per hero ---------------------------------------------------------------------

class PowerButton : public ::testing::TestWithParam<int> {};

// Flies each doll for a second at full power, presses the button once and checks what that doll's
// power has started. Dolls without a button are checked for their scoring instead and return
// early.
TEST_P(PowerButton, EachHeroPressStartsItsOwnPower) {
  const int id = GetParam();
  HeroGame h(id);
  h.launchAndFly(1, 1.0);
  const bool hasButton = id != 0 && id != 4;
  ASSERT_EQ(h.gc().powerOffered(), hasButton);
  EXPECT_EQ(h.gc().ZOR_HulkPow, id == 4);
  if (!hasButton) {
    // The Rage Stick's power is the doubling itself.
    int64_t before = h.gc().score.totalScore;
    // Compared as a difference, because the flight so far may already have scored.
    h.gc().score.addScore(100, SCORE_TYPE::DAMAGE);
    EXPECT_EQ(h.gc().score.totalScore - before, id == 4 ? 200 : 100);
    return;
  }

  h.gc().ZOR_Pow();
  EXPECT_FALSE(h.gc().powerOffered()) << "one use per dismount";
  Doll& d = h.doll();
  switch (id) {
    case 1: {
      auto* swing = dynamic_cast<Grapplingg*>(d.grappling.get());
      ASSERT_NE(swing, nullptr);
      EXPECT_TRUE(swing->swinging());
      EXPECT_TRUE(swing->allowMove);
      break;
    }
    case 2: {
      auto* hook = dynamic_cast<GrapplingHook*>(d.grapplingHook.get());
      ASSERT_NE(hook, nullptr);
      EXPECT_TRUE(hook->allowMove);
      break;
    }
    case 3:
    case 5: {
      // Two heroes share the same kind of shower and differ only in the box that sets it off.
      BoxCollider* box = (id == 3 ? d.explodingBladeShowerCol : d.arrowShowerCol).get();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->enabled());
      auto* shower = box->gameObject().getComponent<ProjectileShower>();
      ASSERT_NE(shower, nullptr);
      // The doll's own parts fill the box: the volley starts and runs to its end.
      ASSERT_TRUE(h.loop().runUntil([&] { return shower->spawned() > 0; }, 0.5));
      // Waiting for the first projectile comes before this, because a shower that hasn't begun
      // isn't firing either and this wait would end at once. If the volley doesn't finish in 5 s,
      // the count below fails.
      h.loop().runUntil([&] { return !shower->firing(); }, 5);
      EXPECT_EQ(shower->spawned(), shower->arrowCount * ProjectileShower::kPerRound);
      break;
    }
    case 6: EXPECT_NE(h.scene().find("ThrownShield"), nullptr); break;
  }
  // Lets the power run on with the game, which must then be either still simulating or normally
  // over.
  h.loop().advance(3.0);
  EXPECT_TRUE(h.gc().State() == GAMESTATE::SIMULATING || h.gc().State() == GAMESTATE::POSTGAME);
}

// The end of the range is excluded, so this covers dolls 0 to 6.
INSTANTIATE_TEST_SUITE_P(Dolls, PowerButton, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& i) { return "doll" + std::to_string(i.param); });

// --- where the ropes catch -----------------------------------------------------------------

struct CatchCase {
  int level;
  float power;
};
// GoogleTest finds this by its name and uses it to print the parameter in failure messages.
void PrintTo(const CatchCase& c, std::ostream* os) { *os << "level " << c.level << " power " << c.power; }

class RopeCatch : public ::testing::TestWithParam<CatchCase> {};

// Plays each case twice in a fresh game, once with the rope swing and once with the hook, and
// checks the point caught against the rope's own position.
TEST_P(RopeCatch, BothRopesCatchTheLevelAheadOfAndBelowTheDoll) {
  const CatchCase& c = GetParam();
  for (int id : {1, 2}) {
    HeroGame h(id, c.level);
    h.launchAndFly(c.power, 1.0);
    ASSERT_EQ(h.gc().State(), GAMESTATE::SIMULATING);
    Doll& d = h.doll();
    Behaviour* rope = id == 1 ? static_cast<Behaviour*>(d.grappling.get()) : d.grapplingHook.get();
    ASSERT_NE(rope, nullptr);
    // Taken before the press, so that the catch is measured from where the rope was thrown.
    const Vec3 from = rope->transform().position();
    h.gc().ZOR_Pow();
    const bool caught =
        id == 1 ? dynamic_cast<Grapplingg*>(rope)->allowMove : dynamic_cast<GrapplingHook*>(rope)->allowMove;
    const Vec3 at =
        id == 1 ? dynamic_cast<Grapplingg*>(rope)->targetPosition : dynamic_cast<GrapplingHook*>(rope)->targetPosition;
    ASSERT_TRUE(caught) << "hero " << id << " from (" << from.x << ", " << from.y << ")";
    EXPECT_TRUE(h.onLevelGround(at)) << "hero " << id << " caught (" << at.x << ", " << at.y << ")";
    // The 0.01 here and below only absorbs float error; a catch straight down still counts as
    // ahead.
    EXPECT_GE(at.x, from.x - 0.01f) << "hero " << id << ": ahead";
    EXPECT_LE(at.y, from.y + 0.01f) << "hero " << id << ": below";
    EXPECT_LE(distance(at, from), heroes::kRopeReach + 0.01f);
    if (id == 2) {
      // A nearer catch would end the pull in its first frame, as the 5 and 9.5 cases of the hook
      // test show.
      EXPECT_GT(distance(at, from), GrapplingHook::kStopDistance) << "a catch worth pulling to";
    }
  }
}

// Cases are named by index because test names allow only letters, digits and underscores, and a
// power such as 0.3 has a point.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, RopeCatch,
                         ::testing::Values(CatchCase{0, 1}, CatchCase{1, 1}, CatchCase{2, 1}, CatchCase{3, 1},
                                           CatchCase{4, 1}, CatchCase{0, 0.3f}, CatchCase{2, 0.5f}, CatchCase{4, 0.4f}),
                         [](const ::testing::TestParamInfo<CatchCase>& i) { return std::to_string(i.index); });

// --- the rope swing -------------------------------------------------------------------------

struct SwingCase {
  const char* name;
  bool ropeCatches;
  float timeScale;
};
void PrintTo(const SwingCase& c, std::ostream* os) { *os << c.name; }

class RopeSwing : public ::testing::TestWithParam<SwingCase> {};

// Times one swing on both clocks. The dash ends by game time even when the rope has caught
// nothing, so a miss also has to run its full length.
TEST_P(RopeSwing, DashLastsTwoGameSecondsHitOrMiss) {
  const SwingCase& c = GetParam();
  HeroGame h(1);
  h.launchAndFly(1, 1.0);
  auto* swing = dynamic_cast<Grapplingg*>(h.doll().grappling.get());
  ASSERT_NE(swing, nullptr);
  // A rope that can catch on nothing misses the level below.
  if (!c.ropeCatches) swing->layerMask = 0;
  // Set only after the launch, so the second of flight before the press is the same in each case.
  h.engine().time().setTimeScale(c.timeScale);

  const double gameStart = h.now(), realStart = h.engine().time().realtime();
  h.gc().ZOR_Pow();
  auto* line = swing->line.get();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(swing->allowMove, c.ropeCatches) << c.name;
  EXPECT_EQ(line->visible, c.ropeCatches) << c.name;
  // The dash speed is checked after one frame, once the swing has had a chance to act on the body.
  h.loop().frame();
  if (c.ropeCatches) {
    // A dash to the right, whatever the rope's angle.
    Vec3 v = swing->rb->velocity();
    EXPECT_FLOAT_EQ(v.x, swing->moveSpeed);
    EXPECT_FLOAT_EQ(v.y, 0);
  }
  ASSERT_TRUE(h.loop().runUntil([&] { return !swing->swinging(); }, 10));
  const double game = h.now() - gameStart, real = h.engine().time().realtime() - realStart;
  EXPECT_NEAR(game, Grapplingg::kSwingSeconds, 0.05) << c.name;
  // At half speed, two game seconds take 2 / 0.5 = 4 s in real time. The tolerance is twice the
  // one above, because slow motion stretches the same error too.
  EXPECT_NEAR(real, Grapplingg::kSwingSeconds / c.timeScale, 0.1) << c.name;
  EXPECT_FALSE(swing->allowMove);
  EXPECT_FALSE(line->visible);
}

INSTANTIATE_TEST_SUITE_P(Cases, RopeSwing,
                         ::testing::Values(SwingCase{"rope catches", true, 1}, SwingCase{"rope misses", false, 1},
                                           SwingCase{"rope misses in slow motion", false, 0.5f}),
                         [](const ::testing::TestParamInfo<SwingCase>& i) { return std::to_string(i.index); });

// --- the hook -------------------------------------------------------------------------------

struct HookCase {
  float distance;  // from the part to the catch
  bool stopsInFirstFrame;
};

class Hook : public ::testing::TestWithParam<HookCase> {};

// Lets the hook catch normally, then moves its target to a chosen distance, so that the stop rule
// is tested apart from the shape of the level.
TEST_P(Hook, PullsUntilWithinTenOfTheCatch) {
  const HookCase& c = GetParam();
  HeroGame h(2);
  h.launchAndFly(1, 1.0);
  auto* hook = dynamic_cast<GrapplingHook*>(h.doll().grapplingHook.get());
  ASSERT_NE(hook, nullptr);
  h.gc().ZOR_Pow();
  ASSERT_TRUE(hook->allowMove) << "the hook caught the level";
  EXPECT_TRUE(hook->line->visible);
  // The pull as it would run toward a catch this far off.
  hook->targetPosition = hook->transform().position() + Vec3{c.distance, 0, 0};

  h.loop().frame();
  // Both 5 and 9.5 are within the stop distance and end the pull, with its line, in the first
  // frame; 30 has to keep pulling.
  EXPECT_EQ(!hook->allowMove, c.stopsInFirstFrame) << c.distance;
  EXPECT_EQ(!hook->line->visible, c.stopsInFirstFrame) << c.distance;
  if (!c.stopsInFirstFrame) {
    // The pull is proportional to what is left to go.
    Vec3 expect = (hook->targetPosition - hook->transform().position()) * hook->moveSpeed;
    // The speed falls as the gap closes: with 30 left it is 30 * moveSpeed, with 15 left half of
    // that.
    EXPECT_NEAR(hook->rb->velocity().x, expect.x, 0.01f);
    ASSERT_TRUE(h.loop().runUntil([&] { return !hook->allowMove; }, 3.0));
    EXPECT_LE(hook->distance, GrapplingHook::kStopDistance);
    EXPECT_FALSE(hook->line->visible);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Hook, ::testing::Values(HookCase{5, true}, HookCase{9.5f, true}, HookCase{30, false}),
                         [](const ::testing::TestParamInfo<HookCase>& i) { return std::to_string(i.index); });

TEST(Hook, NothingToCatchDoesNothing) {
  HeroGame h(2);
  h.launchAndFly(1, 1.0);
  auto* hook = dynamic_cast<GrapplingHook*>(h.doll().grapplingHook.get());
  ASSERT_NE(hook, nullptr);
  // An empty mask matches no layer, so the throw finds nothing even though the level lies below.
  hook->layerMask = 0;
  h.gc().ZOR_Pow();
  EXPECT_FALSE(hook->allowMove);
  EXPECT_FALSE(hook->line->visible);
}

// --- the shield -----------------------------------------------------------------------------

TEST(Shield, StrikesTheBodySolidThenTurnsBackThroughItAndIsGoneNearItsStart) {
  // The doll stands without a push, so the shield has a body near its start pad to hit.
  HeroGame h(6);
  h.launchStanding();
  h.gc().ZOR_Pow();
  GameObject* obj = h.scene().find("ThrownShield");
  ASSERT_NE(obj, nullptr);
  // The shield destroys itself during the run, and the reference then tests false where a plain
  // pointer would dangle. The collider pointer is read only after that test.
  Ref<CaptainShield> shield(obj->getComponent<CaptainShield>());
  ASSERT_TRUE(shield);
  Collider* col = obj->getComponent<Collider>();
  ASSERT_NE(col, nullptr);
  h.loop().frame();
  bool turned = false, softBeforeTurn = false, struckBeforeTurn = false;
  float closest = 1e9f;
  ASSERT_TRUE(h.loop().runUntil(
      [&] {
        if (!shield) return true;
        // The turn is noted before the checks below, so the frame in which it happens already
        // counts as the way back. The strike is sampled at that moment, so a hit on the return
        // can't count.
        if (!turned && shield->moveBackward) {
          turned = true;
          struckBeforeTurn = shield->struck;
        }
        if (!turned) softBeforeTurn |= col->isTrigger();
        if (turned) {
          EXPECT_TRUE(col->isTrigger()) << "it passes through on the way back";
        }
        // The target may be gone by then, so a frame without one adds no distance.
        if (GameObject* t = shield->target.get())
          closest = std::min(closest, distance(shield->transform().position(), t->transform().position()));
        // The run ends only when the shield is gone, so reaching the 5 s limit fails the assertion
        // around it.
        return false;
      },
      5.0));
  EXPECT_TRUE(turned);
  EXPECT_FALSE(softBeforeTurn) << "solid all the way in";
  EXPECT_TRUE(struckBeforeTurn) << "it hit a body part before it turned";
  EXPECT_LE(closest, 1.5f) << "it reached the body before turning";
}

}  // namespace
}  // namespace rf::testing
