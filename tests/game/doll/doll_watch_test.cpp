// The doll's per-step watch on its hip speed, against the real game controller: which
// end-of-dismount operation it calls in each case.

#include "tests/game/doll/doll_fixture.h"

#include "game/gameplay/level.h"

namespace rf::testing {
namespace {

struct WatchCase {
  const char* name;
  double t;  // game seconds since the launch
  float hipSpeed;
  bool pressReset, pressNoThanks;
  float caughtSpeed;  // speed of the parts the bonus push caught; < 0: it caught none
  bool offerBefore, countingBefore;
  bool offerAfter, countingAfter, ended;
};

/// A doll floating in weightless space, watched by the real controller, not yet launched.
Doll& floatingDoll(DollWorld& w, GameController& gc) {
  w.physics.setGravity({0, 0, 0});
  Doll& doll = w.spawnDoll({0, 40, 0});
  gc.currentDoll = Ref<Doll>(doll);
  w.loop.frame();
  return doll;
}

TEST(DollWatch, TheHipSpeedDecidesWhatTheControllerIsAskedToDo) {
  const WatchCase cases[] = {
      {"the first second is left alone", 0.9, 2, false, false, -1, false, false, false, false, false},
      {"slow: the bonus is offered", 2, 2, false, false, -1, false, false, true, false, false},
      {"slow after declining: the countdown runs", 2, 2, false, true, -1, false, false, false, true, false},
      {"slow after the bonus, caught parts slow: countdown", 2, 2, true, false, 3, false, false, false, true, false},
      {"slow after the bonus, a caught part still fast: held", 2, 2, true, false, 7, false, true, false, false, false},
      {"slow after a bonus that caught no part: countdown", 2, 2, true, false, -1, false, false, false, true, false},
      {"a hip at 7 is moving: offer and countdown withdrawn", 5, 7, false, false, -1, true, true, false, false, false},
      {"declined but moving: no countdown", 5, 9, false, true, -1, false, true, false, false, false},
      {"90 s is not yet the cap", 90, 9, false, false, -1, false, false, false, false, false},
      {"past 90 s the dismount ends", 90.01, 9, false, false, -1, false, false, false, false, true},
  };
  for (const WatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    DollWorld w;
    GameController& gc = w.addController();
    Doll& doll = floatingDoll(w, gc);
    gc.startSimulate(0);
    ASSERT_EQ(gc.State(), GAMESTATE::SIMULATING);

    // The bonus push catches the feet and shins, not the hip.
    Vec3 below = doll.getPart("LeftFoot")->transform().position() + Vec3{0, -1, 0};
    doll.AddForceRandom(0, c.caughtSpeed < 0 ? Vec3{500, 500, 0} : below, {0, 1, 0});
    for (auto& r : doll.colliderArrayDollPart) {
      ASSERT_NE(r->attachedRigidbody(), doll.hip->rigidbody.get());
      r->attachedRigidbody()->setVelocity({c.caughtSpeed, 0, 0});
    }
    EXPECT_EQ(doll.colliderArrayDollPart.empty(), c.caughtSpeed < 0);
    doll.hip->rigidbody->setVelocity({0, -c.hipSpeed, 0});
    gc.isPressReset = c.pressReset;
    gc.isPressNoThansk = c.pressNoThanks;
    gc.reset = c.offerBefore;
    if (c.countingBefore) gc.startCountEndGame();
    const int ends = gc.endGameCount();

    doll.watchEnd(c.t);

    EXPECT_EQ(gc.reset, c.offerAfter) << "the bonus offer";
    EXPECT_EQ(gc.counting, c.countingAfter) << "the countdown";
    EXPECT_EQ(gc.endGameCount() - ends, c.ended ? 1 : 0);
    EXPECT_EQ(gc.State(), c.ended ? GAMESTATE::POSTGAME : GAMESTATE::SIMULATING);
  }
}

TEST(DollWatch, ASettledDollEndsItsDismountThroughTheCountdown) {
  DollWorld w;
  GameController& gc = w.addController();
  w.addGround({0, -1, 0}, {30, 2, 2});
  Doll& doll = w.spawnDoll({0, 1.6f, 0});
  gc.currentDoll = Ref<Doll>(doll);
  w.loop.frame();
  gc.SetDisablePanelReset();  // the bonus is declined up front
  gc.startSimulate(0.1f);
  ASSERT_TRUE(w.loop.runUntil([&] { return gc.State() != GAMESTATE::SIMULATING; }, 30));
  EXPECT_EQ(gc.State(), GAMESTATE::POSTGAME);
  EXPECT_EQ(gc.endReason(), GameController::EndReason::Countdown);
  EXPECT_EQ(gc.endGameCount(), 1);
  // Nothing counts or runs once the dismount is over.
  const float air = doll.TotalAirTime;
  w.loop.advance(2);
  EXPECT_FLOAT_EQ(doll.TotalAirTime, air);
  EXPECT_EQ(gc.endGameCount(), 1);
}

TEST(DollWatch, ADollThatLeavesTheCourseEndsAsAStopDoesWhileStillFalling) {
  DollWorld w;
  GameController& gc = w.addController();
  // A course of one floor, 30 wide; the doll starts past its right end, over nothing.
  GameObject& course = w.scene().createObject("Course");
  course.addComponent<Level>();
  w.addGround({0, -1, 0}, {30, 2, 2}).transform().setParent(&course.transform(), true);
  gc.currentLevel = Ref<Level>(course.getComponent<Level>());
  ASSERT_FALSE(gc.currentLevel->outsideCourse({0, 1, 0}));
  ASSERT_FALSE(gc.currentLevel->outsideCourse({-15 - Level::kCourseMargin + 0.5f, -2, 0}));
  ASSERT_TRUE(gc.currentLevel->outsideCourse({15 + Level::kCourseMargin + 0.5f, 1, 0}));
  ASSERT_TRUE(gc.currentLevel->outsideCourse({0, -2 - Level::kCourseMargin - 0.5f, 0}));

  Doll& doll = w.spawnDoll({60, 1.6f, 0});
  gc.currentDoll = Ref<Doll>(doll);
  w.loop.frame();
  gc.SetDisablePanelReset();
  gc.startSimulate(0.1f);
  ASSERT_TRUE(w.loop.runUntil([&] { return gc.State() != GAMESTATE::SIMULATING; }, 10));
  EXPECT_EQ(gc.endReason(), GameController::EndReason::Countdown);
  EXPECT_GT(doll.hip->rigidbody->velocity().length(), Doll::kSettledSpeed) << "it ended in free fall";
}

TEST(DollWatch, AHipJoltedOnOneSpotIsHeldAndTheDismountEnds) {
  DollWorld w;
  GameController& gc = w.addController();
  Doll& doll = floatingDoll(w, gc);
  gc.SetDisablePanelReset();
  gc.startSimulate(0);
  // Shaken up and down at 9 (over the rest speed) every step, as a piston or a jet would.
  float sign = 1;
  double heldFor = 0;
  bool counted = false;
  const double start = w.engine.time().time();
  ASSERT_TRUE(w.loop.runUntil(
      [&] {
        sign = -sign;
        doll.hip->rigidbody->setVelocity({0, 9 * sign, 0});
        counted |= gc.counting;
        if (!counted) heldFor = w.engine.time().time() - start;
        return gc.State() != GAMESTATE::SIMULATING;
      },
      20));
  EXPECT_EQ(gc.endReason(), GameController::EndReason::Countdown);
  EXPECT_GT(heldFor, Doll::kHeldSeconds - 0.1) << "not before it was held for a while";
  EXPECT_LT(heldFor, Doll::kHeldSeconds + 1.5);
}

}  // namespace
}  // namespace rf::testing
