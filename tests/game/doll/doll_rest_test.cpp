// The stick doll after a tumble down a real stair flight or a fall onto a floor: once the
// doll as a whole is slow its posture springs let go, it falls asleep while the results
// countdown still runs, and a hit wakes it with its posture back.

#include <array>
#include <vector>

#include "tests/game/doll/doll_fixture.h"

namespace rf::testing {
namespace {

bool asleep(const Doll& doll) {
  for (DollPart* p : doll.allParts())
    if (p->rigidbody && !p->rigidbody->isSleeping()) return false;
  return true;
}

/// Hinges whose spring pulls (a posture), as opposed to only damping.
int pullingSprings(const Doll& doll) {
  int n = 0;
  for (DollPart* p : doll.allParts())
    if (HingeJoint* h = p->partHingeJoint.get(); h && h->useSpring() && h->spring().spring > 0) ++n;
  return n;
}

struct Tumble {
  DollWorld w;
  GameController& gc = w.addController();
  Doll* doll = nullptr;

  /// On the deck of a stair flight, or on a floor with no stairs; `rotation` tips the doll
  /// over before it falls.
  Tumble(float power, uint64_t seed, bool stairs = true, float rotation = 0) : w(seed) {
    if (stairs)
      w.addStairs(20, 1.5f, 1.8f);
    else
      w.addGround({0, -3, 0}, {80, 6, 2});
    doll = &w.spawnDoll({0, 1.6f, 0}, rotation);
    gc.currentDoll = Ref<Doll>(*doll);
    doll->loadPose("NoVehicle", 0);
    w.loop.frame();
    gc.SetDisablePanelReset();
    gc.startSimulate(power);
  }
  /// Runs until the doll sleeps or the dismount ends; answers whether it slept first.
  bool sleepsBeforeTheResults(double seconds) {
    w.loop.runUntil([&] { return asleep(*doll) || gc.State() == GAMESTATE::POSTGAME; }, seconds);
    return asleep(*doll) && gc.State() == GAMESTATE::SIMULATING;
  }
};

TEST(DollAtRest, LetsItsPostureGoAndSleepsBeforeTheCountdownEnds) {
  struct Case {
    const char* name;
    float power;
    uint64_t seed;
    bool stairs;
    float rotation;
  };
  const Case cases[] = {
      {"down the stairs at full power", 1.0f, 1, true, 0},
      {"slumped on a floor", 0, 5, false, 0},
      {"fallen on its side on a floor", 0, 6, false, 90},
      {"dropped head first on a floor", 0, 7, false, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tumble t(c.power, c.seed, c.stairs, c.rotation);
    ASSERT_TRUE(t.sleepsBeforeTheResults(95));
    EXPECT_TRUE(t.doll->lyingStill());
    EXPECT_EQ(pullingSprings(*t.doll), 0) << "asleep, nothing pulls the limbs";
    const Vec3 hip = t.doll->hip->transform().position();
    t.w.loop.advance(0.5);
    EXPECT_EQ(t.doll->hip->transform().position().x, hip.x) << "and it creeps no more";
  }
}

/// Each part's drag, angular drag and sleep threshold, in part order.
std::vector<std::array<float, 3>> damping(const Doll& doll) {
  std::vector<std::array<float, 3>> out;
  for (DollPart* p : doll.allParts())
    if (RigidBody* b = p->rigidbody.get()) out.push_back({b->drag(), b->angularDrag(), b->sleepThreshold()});
  return out;
}

TEST(DollAtRest, AHitWakesItWithItsPostureBackAndItSettlesAgain) {
  Tumble t(1.0f, 1);
  const auto inFlight = damping(*t.doll);
  ASSERT_TRUE(t.sleepsBeforeTheResults(95));
  for (const auto& [drag, angularDrag, threshold] : damping(*t.doll)) {
    EXPECT_GE(drag, Doll::kStillLinearDrag);
    EXPECT_GE(angularDrag, Doll::kStillAngularDrag) << "a still doll's swinging limbs are slowed";
    EXPECT_GE(threshold, Doll::kStillSleepThreshold);
  }
  // Keep the dismount going: the lightning push of the game does the same.
  t.gc.stopCountEndgame();
  t.doll->getPart("Chest")->rigidbody->addForce({0, 150, 0}, ForceMode::Impulse);
  t.w.loop.advance(0.1);
  EXPECT_FALSE(asleep(*t.doll));
  EXPECT_FALSE(t.doll->lyingStill());
  EXPECT_GT(pullingSprings(*t.doll), 0) << "in the air the posture springs are back";
  EXPECT_EQ(damping(*t.doll), inFlight) << "and each part's own drag and sleep threshold";
  EXPECT_TRUE(t.w.loop.runUntil([&] { return asleep(*t.doll); }, 20)) << "and it comes to rest again";
}

TEST(DollAtRest, NeverLetsGoInFlight) {
  Tumble t(1.0f, 2);
  // The first second of the launch is all flight and tumble.
  for (int frame = 0; frame < 60; ++frame) {
    t.w.loop.frame();
    ASSERT_FALSE(t.doll->lyingStill()) << "frame " << frame;
  }
}

}  // namespace
}  // namespace rf::testing
