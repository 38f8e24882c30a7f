// The stick doll on a real stair flight with real physics: a full-power launch breaks
// bones, a gentle one breaks nothing, and the categories always add up.

#include "tests/game/doll/doll_fixture.h"

namespace rf::testing {
namespace {

struct Outcome {
  std::vector<std::string> broken, torn;
  int64_t total = 0, sum = 0, boneBreak = 0, dismember = 0;
  GameController::EndReason endedBy = GameController::EndReason::None;
};

Outcome dismount(float power, uint64_t seed) {
  DollWorld w(seed);
  GameController& gc = w.addController();
  // Deck, then twenty steps 1.5 high and 1.8 deep, like the first built-in level.
  w.addStairs(20, 1.5f, 1.8f);
  Doll& doll = w.spawnDoll({0, 1.6f, 0});
  gc.currentDoll = Ref<Doll>(doll);
  doll.loadPose("NoVehicle", 0);
  w.loop.frame();
  gc.SetDisablePanelReset();
  gc.startSimulate(power);
  EXPECT_TRUE(w.loop.runUntil([&] { return gc.State() == GAMESTATE::POSTGAME; }, 95));
  Outcome o;
  o.broken = doll.listBreakPart;
  o.torn = doll.listTearedPart;
  const Score& s = gc.score;
  o.total = s.totalScore;
  o.sum = s.damageScore + s.airScore + s.flipScore + s.boneBreakScore + s.vehicleScore + s.dismemberScore;
  o.boneBreak = s.boneBreakScore;
  o.dismember = s.dismemberScore;
  o.endedBy = gc.endReason();
  return o;
}

TEST(DollOnStairs, AFullPowerLaunchBreaksBones) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Outcome o = dismount(1.0f, seed);
    EXPECT_FALSE(o.broken.empty());
    EXPECT_GT(o.boneBreak, 0);
    EXPECT_EQ(o.total, o.sum);
    EXPECT_EQ(o.dismember > 0, !o.torn.empty());
    EXPECT_EQ(o.endedBy, GameController::EndReason::Countdown);
  }
}

TEST(DollOnStairs, AGentleLaunchBreaksNothing) {
  for (uint64_t seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    Outcome o = dismount(0.1f, seed);
    EXPECT_TRUE(o.broken.empty());
    EXPECT_TRUE(o.torn.empty());
    EXPECT_EQ(o.boneBreak, 0);
    EXPECT_EQ(o.total, o.sum);
  }
}

TEST(DollOnStairs, TheSameSeedReplaysTheSameDismount) {
  Outcome a = dismount(1.0f, 5), b = dismount(1.0f, 5);
  EXPECT_EQ(a.total, b.total);
  EXPECT_EQ(a.broken, b.broken);
  EXPECT_EQ(a.torn, b.torn);
}

}  // namespace
}  // namespace rf::testing
