/*
 * Plays the game controller through a dismount, from the choices before the launch to the results,
 * the rate prompt and leaving. Tests reach SIMULATING either through simulateWithoutDoll, where
 * timing depends on their own calls, or by launching the real doll and waiting for it to settle. A
 * settled doll leads to a delayed lightning offer, then a push or a refusal, then a four-second
 * countdown to POSTGAME, which a time cap can cut short. Time moves when a test steps the loop, so
 * checks straight after a call see its immediate effect. Event handlers record the order of
 * changes while their Subscription stays in scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/headless.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/services/ad_provider.h"
#include "engine/services/tarnel_bridge.h"
#include "game/doll/doll_part.h"
#include "game/doll/doll_vehicle.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/level.h"
#include "game/gameplay/prop_placer.h"
#include "game/player/player_persistent_data.h"
#include "tests/game/gameplay/controller_fixture.h"

namespace rf {
namespace {

using testing::ControllerTest;

// Pairs the state passed to a handler with the one read back from the controller at that moment.
// An event raised before the field was assigned would show up as a mismatch between the two.
struct StateSeen {
  GAMESTATE raised;
  GAMESTATE field;  // the controller's state while the handler runs
};

// --- the state-change rule -------------------------------------------------------------------

TEST_F(ControllerTest, StateChangesRaiseOnceWithTheFieldAlreadySetAndEqualStatesRaiseNothing) {
  std::vector<StateSeen> seen;
  bool tryButtonShownDuringLaunch = false;
  // The handler also samples the hero trial button during the change to SIMULATING. That pins down
  // where in the launch the event is raised, which the state alone could not tell.
  Subscription sub = gc().OnStateChange.subscribe([&](GAMESTATE s) {
    seen.push_back({s, gc().State()});
    if (s == GAMESTATE::SIMULATING) tryButtonShownDuringLaunch = gc().tryHeroOffered();
  });

  gc().setState(GAMESTATE::PREGAME_READY);  // already there
  gc().readySimulate();                     // likewise
  gc().selectProps();
  gc().selectProps();
  gc().readySimulate();
  gc().pauseGame();
  gc().resumeGame();
  gc().startSimulate(1);

  // Eight calls are made but five changes are expected: the first two calls and the repeated
  // selectProps ask for the state the controller is already in.
  const std::vector<GAMESTATE> expected = {GAMESTATE::PREGAME_PROPS, GAMESTATE::PREGAME_READY, GAMESTATE::PAUSE,
                                           GAMESTATE::PREGAME_READY, GAMESTATE::SIMULATING};
  // This must stop the test on a mismatch, because the loop below runs to the size of seen and
  // would read past the end of expected if extra changes had been raised.
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].raised, expected[i]) << "change " << i;
    EXPECT_EQ(seen[i].field, expected[i]) << "change " << i;
  }
  // Raised inside the launch, before it went on to hide the hero trial button.
  EXPECT_TRUE(tryButtonShownDuringLaunch);
  EXPECT_FALSE(gc().tryHeroOffered());
}

// Checks that a pause stops both the scaled clock and the doll, and that prevPause holds the state
// resumeGame goes back to.
TEST_F(ControllerTest, PauseFreezesTimeAndResumeReturnsToTheRememberedState) {
  gc().startSimulate(1);
  loop().advance(0.5);
  gc().pauseGame();
  EXPECT_EQ(gc().State(), GAMESTATE::PAUSE);
  EXPECT_EQ(gc().prevPause, GAMESTATE::SIMULATING);
  EXPECT_EQ(engine().time().timeScale(), 0.0f);
  // An exact comparison of doubles is fine for this value: with a time scale of 0 the clock gains
  // nothing at all, so no rounding can creep in.
  const double frozenAt = engine().time().time();
  Vec3 hip = doll()->hip->transform().position();
  loop().advance(2);
  EXPECT_EQ(engine().time().time(), frozenAt);
  EXPECT_EQ(doll()->hip->transform().position(), hip);

  gc().resumeGame();
  EXPECT_EQ(gc().State(), GAMESTATE::SIMULATING);
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
}

// --- the countdown ------------------------------------------------------------------------------

struct CountdownCase {
  const char* name;
  float slowMotion;    // 0: normal time
  double realSeconds;  // from the start of the countdown to its end
};

// Runs the same countdown at several time scales. The expected real length is 4 divided by the
// scale, for example 4 / 0.25 = 16 seconds at quarter speed.
class CountdownTiming : public ControllerTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTiming, TakesFourSecondsOfScaledTime) {
  const CountdownCase& c = GetParam();
  simulateWithoutDoll();
  // The amount is set before the slowdown starts, and the slowdown has to outlast the countdown:
  // if normal speed came back midway, the end would arrive earlier than realSeconds.
  if (c.slowMotion > 0) {
    GameTimeManager::instance()->slowAmount = c.slowMotion;
    GameTimeManager::instance()->slowTime(1000);
  }
  std::vector<GAMESTATE> raised;
  Subscription sub = gc().OnStateChange.subscribe([&](GAMESTATE s) { raised.push_back(s); });
  // The handler leaves out the blank second (number 0) and repeated raises for an unchanged
  // number, so what remains is the sequence of numbers a player would see.
  std::vector<int> announced;  // each number as the change that brought it was raised
  Subscription counted = gc().OnCountdownChange.subscribe([&] {
    if (gc().countdownNumber() > 0 && (announced.empty() || announced.back() != gc().countdownNumber()))
      announced.push_back(gc().countdownNumber());
  });
  gc().startCountEndGame();
  ASSERT_TRUE(gc().countdownShown());
  EXPECT_EQ(gc().countdownNumber(), 0);

  // The label counts down one number per scaled second, after one blank second.
  const std::vector<std::pair<double, int>> labels = {{0.5, 0}, {1.5, 3}, {2.5, 2}, {3.5, 1}};
  // Real seconds per scaled second: 8 / 4 = 2 at half speed. The labels are sampled in the middle
  // of each scaled second, so a step landing slightly early or late cannot change the number read.
  const double perScaled = c.realSeconds / 4;
  double at = 0;
  for (const auto& [scaled, number] : labels) {
    // Since at holds the real seconds already passed, the step is only the difference. At half
    // speed the first sample advances 1 second and the second 1.5 * 2 - 1 = 2 seconds.
    loop().advance(scaled * perScaled - at);
    at = scaled * perScaled;
    EXPECT_EQ(gc().countdownNumber(), number) << "at " << scaled << " scaled seconds";
    EXPECT_TRUE(gc().countdownShown()) << "at " << scaled << " scaled seconds";
  }
  // Brackets the end from both sides. At half speed 7 seconds have passed, so this adds 0.95 to
  // reach 7.95 with the countdown still running, and the next 0.1 carries it to 8.05.
  loop().advance(c.realSeconds - 0.05 - at);
  EXPECT_EQ(gc().State(), GAMESTATE::SIMULATING) << "ended early";
  loop().advance(0.1);
  EXPECT_EQ(gc().State(), GAMESTATE::POSTGAME);
  // Comparing the whole list also proves that the countdown passes through no other state and
  // raises the end once.
  EXPECT_EQ(raised, std::vector<GAMESTATE>{GAMESTATE::POSTGAME});
  EXPECT_EQ(gc().endReason(), GameController::EndReason::Countdown);
  EXPECT_FALSE(gc().countdownShown());
  EXPECT_EQ(announced, (std::vector<int>{3, 2, 1}));
}

// The lambda turns the case name into the test's suffix, so names must be unique and contain only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Controller, CountdownTiming,
                         ::testing::Values(CountdownCase{"NormalTime", 0, 4}, CountdownCase{"HalfSpeed", 0.5f, 8},
                                           CountdownCase{"QuarterSpeed", 0.25f, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 30 paused seconds must not count. The running time is 2.5 + 1.4 = 3.9 seconds at the check
// for SIMULATING and 4.1 seconds at the check for POSTGAME.
TEST_F(ControllerTest, CountdownIsFrozenWhilePausedAndGoesOnAfterResuming) {
  simulateWithoutDoll();
  gc().startCountEndGame();
  loop().advance(2.5);
  EXPECT_EQ(gc().countdownNumber(), 2);
  gc().pauseGame();
  loop().advance(30);
  EXPECT_EQ(gc().State(), GAMESTATE::PAUSE);
  EXPECT_EQ(gc().countdownNumber(), 2);
  EXPECT_EQ(gc().endGameCount(), 0);
  gc().resumeGame();
  loop().advance(1.4);
  EXPECT_EQ(gc().State(), GAMESTATE::SIMULATING);
  loop().advance(0.2);
  EXPECT_EQ(gc().State(), GAMESTATE::POSTGAME);
}

TEST_F(ControllerTest, StoppingTheCountdownHidesItAndAStartAgainCountsFromTheBeginning) {
  simulateWithoutDoll();
  gc().startCountEndGame();
  loop().advance(3.5);
  // The number is read straight afterwards: a countdown that had begun again would show 0, the
  // blank second, instead of 1.
  gc().startCountEndGame();  // already counting: nothing changes
  EXPECT_EQ(gc().countdownNumber(), 1);
  gc().stopCountEndgame();
  EXPECT_FALSE(gc().counting);
  EXPECT_FALSE(gc().countdownShown());
  // The stopped countdown had half a second left, so two more seconds would expose one that was
  // merely hidden and still running.
  loop().advance(2);
  EXPECT_EQ(gc().State(), GAMESTATE::SIMULATING);

  gc().startCountEndGame();
  // Nearly the full four seconds must pass again. Had the 3.5 seconds before the stop been kept,
  // the end would have come after half a second.
  loop().advance(3.9);
  EXPECT_EQ(gc().State(), GAMESTATE::SIMULATING);
  loop().advance(0.2);
  EXPECT_EQ(gc().State(), GAMESTATE::POSTGAME);
}

// Sets two ways of ending against each other: the countdown is running when the doll's time cap
// fires, and the one that loses must not end the dismount a second time.
TEST_F(ControllerTest, TheCapDuringACountdownEndsTheDismountExactlyOnce) {
  gc().startSimulate(1);
  // Decline the lightning bonus so the settling doll starts the countdown itself.
  ASSERT_TRUE(loop().runUntil(
      [this] {
        if (gc().panelResetShown()) gc().SetDisablePanelReset();
        return gc().counting;
      },
      90));
  ASSERT_EQ(gc().State(), GAMESTATE::SIMULATING);
  int postgame = 0;
  Subscription sub = gc().OnStateChange.subscribe([&](GAMESTATE s) { postgame += s == GAMESTATE::POSTGAME; });
  // The countdown is 1.5 seconds into its four here, leaving 2.5 to go, so the cap is what ends
  // the dismount in the next frame.
  loop().advance(1.5);
  ASSERT_TRUE(gc().counting);
  // Move the launch back so the doll's own 90-second watch fires in the next step.
  doll()->startSimulateTime -= Doll::kMaxSimulateSeconds;
  loop().frame();
  EXPECT_EQ(gc().State(), GAMESTATE::POSTGAME);
  EXPECT_EQ(gc().endReason(), GameController::EndReason::Cap);
  EXPECT_FALSE(gc().counting);
  EXPECT_FALSE(gc().countdownShown());
  loop().advance(5);  // past the end the stopped countdown would have reached
  // Two separate counts are checked: how often the end was carried out and how often POSTGAME was
  // raised. A second end while already in POSTGAME would raise nothing, so the event count alone
  // could miss it.
  EXPECT_EQ(gc().endGameCount(), 1);
  EXPECT_EQ(postgame, 1);
}

// --- the lightning bonus --------------------------------------------------------------------------

TEST_F(ControllerTest, TheOfferShowsThreeScaledSecondsAfterTheDollSettles) {
  simulateWithoutDoll();
  gc().EnablePanelReset();
  gc().EnablePanelReset();  // already pending: does not restart the delay
  // The two steps bracket the delay: nothing at 2.9 seconds, the panel at 3.1.
  loop().advance(2.9);
  EXPECT_FALSE(gc().panelResetShown());
  loop().advance(0.2);
  EXPECT_TRUE(gc().panelResetShown());
}

// An interruption of the pending offer. The action is a plain function pointer, so the lambdas
// given for it cannot capture anything and work through the controller they receive.
struct OfferCase {
  const char* name;
  void (*during)(GameController&);  // runs one second into the three-second delay
};

class DelayedOffer : public ControllerTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(DelayedOffer, NeverAppearsOutsideARunningDismount) {
  simulateWithoutDoll();
  gc().EnablePanelReset();
  loop().advance(1);
  GetParam().during(gc());
  // One second had passed before the interruption, so this runs to six in all, well past the three
  // at which the offer would have shown.
  loop().advance(5);
  EXPECT_FALSE(gc().panelResetShown());
}

// The second case sets POSTGAME directly instead of going through endGame, so cancelling the offer
// inside endGame would not be enough to pass it.
INSTANTIATE_TEST_SUITE_P(
    Controller, DelayedOffer,
    ::testing::Values(OfferCase{"EndedByTheCountdownOrCap", [](GameController& c) { c.endGame(); }},
                      OfferCase{"ResultsReachedAnotherWay", [](GameController& c) { c.setState(GAMESTATE::POSTGAME); }},
                      OfferCase{"HipMovedAgain", [](GameController& c) { c.DisablePanelReset(); }},
                      OfferCase{"Restarted", [](GameController& c) { c.resetSimulate(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, ARestartClearsThePendingOfferSoAGentleReplayIsOfferedAgain) {
  gc().startSimulate(0.05f);
  // The wait is for the reset flag, which is set once the doll settles and before the panel shows,
  // so the restart below comes while the offer is still pending.
  ASSERT_TRUE(loop().runUntil([this] { return gc().reset; }, 10)) << "the weak launch settles";
  gc().resetSimulate();
  EXPECT_FALSE(gc().reset);
  ASSERT_EQ(gc().State(), GAMESTATE::PREGAME_READY);
  // The replay never reaches hip speed 7, the only other way the offer clears.
  EXPECT_TRUE(launchUntilOffer(0.05f));
}

TEST(ControllerRide, NoOfferOrCountdownWhileTheDollRidesAVehicleThatStillDrives) {
  // At a low fill a car crawls along slower than the hip speed that counts as moving.
  testing::TempDir dir;
  // The game is built by hand because ControllerTest enters the level in its constructor, too
  // early for a test body to choose the doll, vehicle and kit. The folder is declared first so
  // that it is destroyed after the game that stores its data there.
  GameBootstrap game(testing::gameOptions(dir, 1));
  game.player().setLastDoll(0);
  game.player().setLastVehicle(11);
  game.player().setLastKit(-1);
  testing::enterLevel(game, 0);
  GameController& gc = *game.controller();
  // The cast gives access to driving(), and the check after it stops the test if the stored choice
  // did not produce a vehicle of this type.
  auto* car = dynamic_cast<DollVehicle*>(gc.currentVehicle.get());
  ASSERT_NE(car, nullptr);
  gc.startSimulate(0.2f);
  double drivingSlowly = 0;
  const double dt = game.engine().time().fixedDeltaTime();
  ASSERT_TRUE(game.loop().runUntil(
      [&] {
        // The doll is fetched afresh at each check and may be absent, hence the null tests before
        // its hip or vehicle is used.
        Doll* d = gc.currentDoll.get();
        const bool slow = d && d->hip->rigidbody->velocity().length() < Doll::kSettledSpeed;
        if (d && d->holdVehicle() && car->driving() && slow) {
          // Adds one fixed step for each check that finds the doll on a driving but slow car,
          // giving a running total of such time.
          drivingSlowly += dt;
          EXPECT_FALSE(gc.reset || gc.counting) << "the ride is not over";
        }
        // Declining lets the countdown follow once the ride is over; an unanswered offer would
        // hold the dismount open.
        if (gc.panelResetShown()) gc.SetDisablePanelReset();
        return gc.State() == GAMESTATE::POSTGAME;
      },
      60))
      << "once the car stops the dismount ends";
  // Guards against an empty pass: without a good stretch of slow driving the expectation inside
  // the loop would hardly have been tried. The threshold equals the three-second delay of the
  // offer.
  EXPECT_GT(drivingSlowly, 3.0) << "the car drove slowly for a while";
  EXPECT_EQ(gc.endReason(), GameController::EndReason::Countdown);
}

// allowSetPropCount works as a latch: the first real prop raises the count to 1 and clears the
// flag, later props find it cleared, and a restart sets it again. The empty choice -1 leaves the
// count alone.
TEST_F(ControllerTest, APlacedPropCountsForTheUnlockMissionOnceAndAnEmptyChoiceDoesNot) {
  Level* level = gc().currentLevel.get();
  ASSERT_TRUE(level && level->placers.size() >= 2);
  gc().placeProp(-1, *level->placers[0]);
  EXPECT_EQ(gc().setPropCount, 0) << "the empty entry places nothing";
  gc().placeProp(4, *level->placers[0]);
  EXPECT_EQ(gc().setPropCount, 1);
  EXPECT_FALSE(gc().allowSetPropCount);
  gc().placeProp(5, *level->placers[1]);
  EXPECT_EQ(gc().setPropCount, 1) << "0 or 1 per dismount";
  gc().resetSimulate();
  EXPECT_EQ(gc().setPropCount, 0) << "a new dismount counts afresh";
  EXPECT_TRUE(gc().allowSetPropCount);
}

// Looks at the sequence behind the delay, through its handle cou, rather than at the panel. A
// delay that ran on and merely declined to show anything would pass the panel checks but fail
// here.
TEST_F(ControllerTest, EndingStopsThePendingOfferDelayItself) {
  simulateWithoutDoll();
  gc().EnablePanelReset();
  ASSERT_TRUE(engine().sequencer().running(gc().cou));
  loop().advance(1);
  gc().endGame();
  EXPECT_FALSE(engine().sequencer().running(gc().cou));
}

TEST_F(ControllerTest, EndingStopsThePendingOfferButAShownPanelIsHiddenToo) {
  simulateWithoutDoll();
  gc().EnablePanelReset();
  // Just past the three-second delay, so the end meets a panel already on screen instead of a
  // pending one.
  loop().advance(3.2);
  ASSERT_TRUE(gc().panelResetShown());
  gc().endGame();
  EXPECT_FALSE(gc().panelResetShown());
  EXPECT_EQ(gc().State(), GAMESTATE::POSTGAME);
}

TEST_F(ControllerTest, ALightningPushThatCatchesNoDollPartDoesNotHoldTheEndOpen) {
  ASSERT_TRUE(launchUntilOffer());
  // The followed point is moved far from the doll: the strike catches nothing of it.
  GameObject& nowhere = engine().scene().createObject("Nowhere");
  nowhere.transform().setPosition(Vec3{500, 500, 0});
  // The strike is centred on the followed object, so this has to be replaced before ForceLighting
  // is called.
  gc().camFollow = &nowhere;
  game.ads().setDefaultOutcome(LocalAdProvider::Outcome::Complete);
  gc().ForceLighting();
  EXPECT_FALSE(gc().panelResetShown());
  EXPECT_EQ(game.services().eventCount("Reward_Lighting_Bonus"), 1);
  // Taken from the scaled clock right after the push is accepted, so the limit at the bottom
  // covers the strike and the countdown but not the launch.
  const double tookAt = engine().time().time();
  ASSERT_TRUE(loop().runUntil([this] { return gc().State() == GAMESTATE::POSTGAME; }, 20));
  EXPECT_TRUE(gc().isPressReset);
  EXPECT_EQ(gc().endReason(), GameController::EndReason::Countdown);
  // The list may hold empty entries and colliders that belong to no doll part, so each one is
  // tested for both before it counts as a catch.
  for (const Ref<Collider>& c : doll()->colliderArrayDollPart)
    EXPECT_FALSE(c && c->gameObject().getComponent<DollPart>()) << "the strike caught " << c->gameObject().name();
  // 0.7 s of strike, then the four-second countdown from the next step.
  EXPECT_LT(engine().time().time() - tookAt, 0.7 + 4 + 0.2);
}

TEST_F(ControllerTest, ALightningPushOnTheDollHoldsTheEndUntilTheCaughtPartsSlowDown) {
  ASSERT_TRUE(launchUntilOffer());
  gc().ForceLighting();
  // Through the strike (0.5 s + 0.2 s) and a little beyond.
  loop().advance(0.75);
  std::vector<Collider*> caught;
  for (const Ref<Collider>& c : doll()->colliderArrayDollPart)
    if (c && c->gameObject().getComponent<DollPart>()) caught.push_back(c.get());
  ASSERT_FALSE(caught.empty()) << "the strike missed the doll";
  // Gives the top speed among the caught parts, skipping colliders without a body. One fast part
  // is enough to hold the end open, so the maximum matters and not the average.
  auto fastest = [&] {
    float v = 0;
    for (Collider* c : caught)
      if (RigidBody* b = c->attachedRigidbody()) v = std::max(v, b->velocity().length());
    return v;
  };
  // Makes the next check meaningful: the countdown is being held back while a caught part still
  // moves at or above the settled speed.
  EXPECT_GE(fastest(), Doll::kSettledSpeed);
  EXPECT_FALSE(gc().counting);
  ASSERT_TRUE(loop().runUntil([this] { return gc().State() == GAMESTATE::POSTGAME; }, 90));
  // Countdown rather than Cap shows that the parts did slow down and the dismount ended by itself,
  // not by running out of time.
  EXPECT_EQ(gc().endReason(), GameController::EndReason::Countdown);
}

// A video that is not ready hides the panel but counts as neither a push nor a restart. The reset
// flag stays set, and ten seconds later there is still no new offer and no countdown.
TEST_F(ControllerTest, ARefusedVideoGivesNoPushAndNoNewOffer) {
  ASSERT_TRUE(launchUntilOffer());
  game.ads().setDefaultOutcome(LocalAdProvider::Outcome::NotReady);
  gc().ForceLighting();
  EXPECT_FALSE(gc().panelResetShown());
  loop().advance(10);
  EXPECT_FALSE(gc().isPressReset);
  EXPECT_TRUE(gc().reset);
  EXPECT_FALSE(gc().panelResetShown());
  EXPECT_FALSE(gc().counting);
  EXPECT_EQ(gc().State(), GAMESTATE::SIMULATING);
}

TEST_F(ControllerTest, DecliningStartsTheCountdownInTheNextStep) {
  ASSERT_TRUE(launchUntilOffer());
  gc().SetDisablePanelReset();
  EXPECT_TRUE(gc().isPressNoThansk);
  EXPECT_FALSE(gc().panelResetShown());
  // The refusal itself only records the choice and hides the panel; the countdown begins when the
  // next step sees it.
  loop().frame();
  EXPECT_TRUE(gc().counting);
}

TEST_F(ControllerTest, RestartAndHeroPowerAreIgnoredWhileTheOfferIsShown) {
  doll()->id = 3;  // launched as a hero with a power to offer
  ASSERT_TRUE(launchUntilOffer());
  // The address is kept because a restart builds a new doll: the same pointer afterwards means the
  // restart was ignored, a different one that it took place.
  Doll* before = doll();
  ASSERT_TRUE(gc().powerOffered());
  gc().resetSimulate();
  gc().ZOR_Pow();
  EXPECT_EQ(gc().State(), GAMESTATE::SIMULATING);
  EXPECT_EQ(doll(), before);
  EXPECT_TRUE(gc().powerOffered());

  // Answering the offer lifts the block, so the same restart call that was ignored above now goes
  // through and also clears the recorded refusal.
  gc().SetDisablePanelReset();
  gc().resetSimulate();
  EXPECT_EQ(gc().State(), GAMESTATE::PREGAME_READY);
  EXPECT_NE(doll(), before);
  EXPECT_FALSE(gc().isPressNoThansk);
}

// --- choosing before the launch ------------------------------------------------------------------

TEST_F(ControllerTest, VehiclesSpawnAtTheVehicleStartAndAnUnknownOneMeansNone) {
  Level& level = *gc().currentLevel;
  const Vec3 vehicleStart = level.vehicleSpawn->transform().position();
  const Vec3 padStart = level.noVehicleSpawn->transform().position();
  // If both starts lay at the same place, the position checks below could not tell which one was
  // used.
  ASSERT_NE(vehicleStart, padStart);
  struct Case {
    int id;
    bool rides;
    const char* prefix;
    int stored;
  };
  // The order matters: it goes from riding to walking, back to riding, then to an unknown id, so
  // each step must undo the one before. Id 999 is stored as -1, not as given.
  for (const Case& c : {Case{0, true, "Bicycle", 0}, Case{-1, false, "NoVehicle", -1}, Case{0, true, "Bicycle", 0},
                        Case{999, false, "NoVehicle", -1}}) {
    gc().createVehicle(c.id);
    loop().frame();  // the replaced vehicle is gone at the end of the frame
    SCOPED_TRACE(c.id);
    EXPECT_EQ(static_cast<bool>(gc().currentVehicle), c.rides);
    EXPECT_EQ(engine().scene().find("Vehicle") != nullptr, c.rides);
    EXPECT_EQ(gc().lastVehicleID, c.stored);
    EXPECT_EQ(player().LastVehicle(), c.stored);
    EXPECT_EQ(doll()->savedPrefix, c.prefix);
    EXPECT_EQ(doll()->transform().position(), c.rides ? vehicleStart : padStart);
    EXPECT_EQ(shown(doll()->pushStart), !c.rides);
    if (c.rides) {
      EXPECT_EQ(gc().currentVehicle->transform().position(), vehicleStart);
    }
  }
}

TEST_F(ControllerTest, AnotherVehicleIdResetsTheCarriedPoseAndTheSameIdKeepsIt) {
  gc().createVehicle(0);
  // A pose other than the default 0 is planted here, so that keeping it and resetting it give
  // different results.
  gc().lastSelectedPose = 1;
  gc().createVehicle(0);
  EXPECT_EQ(gc().lastSelectedPose, 1);
  EXPECT_EQ(doll()->currentPose, 1);
  gc().createVehicle(1);
  EXPECT_EQ(gc().lastSelectedPose, 0);
  EXPECT_EQ(doll()->currentPose, 0);
}

TEST_F(ControllerTest, TheLaunchWithAVehicleShowsTheEjectButtonAndWithoutItDoesNot) {
  gc().createVehicle(0);
  gc().startSimulate(1);
  EXPECT_TRUE(gc().ejectOffered());
  EXPECT_FALSE(gc().useKitOffered());
  EXPECT_FALSE(gc().powerOffered());  // the stick doll has no power
  gc().SetDisablePanelReset();
  gc().createVehicle(-1);
  gc().resetSimulate();
  gc().startSimulate(1);
  EXPECT_FALSE(gc().ejectOffered());
}

// --- the end of a dismount -------------------------------------------------------------------------

TEST_F(ControllerTest, EndGameFeedsTheUnlockMissionBeforeTheResultsAndTheMissionsAfter) {
  // Level 0's mission counts every dismount (a Play mission).
  const UnlockMission& mission = gc().currentLevel->specialUnlock;
  // The expected progress of 1 below rests on this mission type, so the test stops if the level's
  // data says otherwise.
  ASSERT_EQ(mission.missionType, MissionType::Play);
  // Starting at -1 keeps a handler that never ran from passing for a reading of 0.
  int progressAtResults = -1, playMissionAtResults = -1;
  Subscription sub = gc().OnStateChange.subscribe([&](GAMESTATE s) {
    if (s != GAMESTATE::POSTGAME) return;
    progressAtResults = mission.progress(player());
    playMissionAtResults = player().ZOR_GetAMissionProgressCount(AvatarMissionType::Play, 3);
  });
  gc().startSimulate(1);
  // The daily dismount mission is already advanced by the launch, before there is any result.
  EXPECT_EQ(player().ZOR_GetMissionProgressCount(DailyMissionType::Dismount), 1);
  ASSERT_TRUE(loop().runUntil(
      [this] {
        if (gc().panelResetShown()) gc().SetDisablePanelReset();
        return gc().State() == GAMESTATE::POSTGAME;
      },
      95));
  // These two readings from inside the POSTGAME event fix the order: the unlock mission has been
  // fed by then (1), the avatar missions not yet (0). The loop below finds the latter at 1 once
  // the end is complete.
  EXPECT_EQ(progressAtResults, 1);
  EXPECT_EQ(playMissionAtResults, 0);
  for (int id : {3, 6, 7, 8, 9, 10, 11, 15})
    EXPECT_EQ(player().ZOR_GetAMissionProgressCount(AvatarMissionType::Play, id), 1) << "avatar " << id;
  EXPECT_EQ(player().ZOR_GetMissionProgressCount(DailyMissionType::BreakBone),
            static_cast<int>(doll()->listBreakPart.size()));
  EXPECT_EQ(player().ZOR_GetMissionProgressCount(DailyMissionType::DoFlip), static_cast<int>(doll()->TotalFlipCount));
}

// The daily mission counts each use, while useKitCount is held at 1 by allowSetUseKitCount until a
// restart, the same latch as for placed props.
TEST_F(ControllerTest, UsingTheKitThreeTimesAdvancesTheMissionByThreeButCountsOneUse) {
  gc().startSimulate(1);
  for (int i = 0; i < 3; ++i) gc().UseKit();
  EXPECT_EQ(player().ZOR_GetMissionProgressCount(DailyMissionType::UseKit), 3);
  EXPECT_EQ(gc().useKitCount, 1);
  EXPECT_FALSE(gc().allowSetUseKitCount);
  EXPECT_FALSE(gc().useKitOffered());  // no kit, no uses left

  gc().SetDisablePanelReset();
  gc().resetSimulate();
  EXPECT_EQ(gc().useKitCount, 0);
  EXPECT_TRUE(gc().allowSetUseKitCount);
}

// --- the rate prompt -------------------------------------------------------------------------------

struct RateFixture : ControllerTest {
  // With no doll in the scene nothing but the test ends a dismount, so endGame can be called again
  // and again without a launch in between.
  RateFixture() { simulateWithoutDoll(); }
  /// One finished dismount; answers whether the rate dialog came up.
  bool dismount() {
    gc().endGame();
    const bool up = gc().ratePromptShown();
    // Answering "later" closes the dialog and leaves future prompts on, so the next call is not
    // misled by one still open.
    if (up) gc().RateLater();
    return up;
  }
};

TEST_F(RateFixture, TheDialogComesAtTheEndOfEveryFifthDismountUntilRatedOrRefused) {
  std::vector<int> shownAt;
  for (int i = 1; i <= 12; ++i)
    if (dismount()) shownAt.push_back(i);
  EXPECT_EQ(shownAt, (std::vector<int>{5, 10}));
  EXPECT_EQ(gc().ratePromptText(), "Like our game? Please let us know");

  for (int i = 13; i <= 14; ++i) EXPECT_FALSE(dismount());
  gc().endGame();  // the fifteenth: answered with "never" this time
  ASSERT_TRUE(gc().ratePromptShown());
  gc().NeverRate();
  EXPECT_FALSE(gc().ratePromptShown());
  shownAt.clear();
  // These are ends 16 to 27, which would include the prompts at 20 and 25 if the refusal had not
  // been remembered.
  for (int i = 1; i <= 12; ++i)
    if (dismount()) shownAt.push_back(i);
  EXPECT_TRUE(shownAt.empty());
}

struct RateNowCase {
  int rateType;
  const char* text;
  int coinsGained;
  int storeOpens;
};

class RateNow : public RateFixture, public ::testing::WithParamInterface<RateNowCase> {};

TEST_P(RateNow, PaysAndOpensTheStoreOnlyForRateTypeOneAndNeverAsksAgain) {
  const RateNowCase& c = GetParam();
  // Stored before the ends that bring up the dialog, as the text checked below depends on it.
  player().set(keys::RateType, c.rateType);
  for (int i = 0; i < 5; ++i) gc().endGame();
  ASSERT_TRUE(gc().ratePromptShown());
  EXPECT_EQ(gc().ratePromptText(), c.text);
  // (The level's own mission pays coins at every end; only the answer is measured here.)
  const int coins = player().Coin();
  gc().RateNow();
  EXPECT_FALSE(gc().ratePromptShown());
  EXPECT_EQ(player().Coin() - coins, c.coinsGained);
  EXPECT_EQ(game.services().storePageOpens(), c.storeOpens);
  // Ten more ends pass two further multiples of five, so a prompt that was still enabled would
  // appear twice.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(dismount());
  EXPECT_EQ(game.services().storePageOpens(), c.storeOpens);
}

INSTANTIATE_TEST_SUITE_P(Controller, RateNow,
                         ::testing::Values(RateNowCase{0, "Like our game? Please let us know", 0, 0},
                                           RateNowCase{1, "Having fun?\nRate us for 100000 coins", 100000, 1},
                                           RateNowCase{2, "Having fun?\nRate us for 100000 coins", 0, 0}),
                         [](const auto& info) { return "RateType" + std::to_string(info.param.rateType); });

// --- leaving and the developer keys ------------------------------------------------------------------

TEST_F(ControllerTest, LeavingAsksForTheMenuOrTheLevelListAndKeepsTheScene) {
  // Leaving for the level list and for the menu both request the scene "menu"; the loadLevelsList
  // flag is what tells them apart. toMenu comes between the two others to show that it clears a
  // flag set earlier.
  gc().toLevels();
  EXPECT_TRUE(game.catalogue().loadLevelsList);
  gc().toMenu();
  EXPECT_FALSE(game.catalogue().loadLevelsList);
  gc().endGameToLevels();
  EXPECT_TRUE(game.catalogue().loadLevelsList);
  EXPECT_EQ(game.sceneLoader().requests(), (std::vector<std::string>{"menu", "menu", "menu"}));
  // Asking to leave does not tear anything down on the spot: the same controller is still there
  // after three requests.
  EXPECT_EQ(game.controller(), &gc());
}

TEST_F(ControllerTest, DeveloperKeysHideTheInterfaceAndRestart) {
  std::vector<bool> announced;
  Subscription sub = gc().OnShowInterface.subscribe([&](bool shown) { announced.push_back(shown); });
  gc().onKey('S');
  EXPECT_FALSE(gc().interfaceShown());
  // Launched first so that the restart key has a state to leave; in PREGAME_READY the state check
  // below would hold even if the key did nothing.
  gc().startSimulate(1);
  Doll* before = doll();
  gc().onKey('D');
  EXPECT_EQ(gc().State(), GAMESTATE::PREGAME_READY);
  EXPECT_NE(doll(), before);
  EXPECT_TRUE(gc().interfaceShown());
  // The restart also brings the hidden interface back and announces it, hence the closing true
  // without a second press of 'S'.
  EXPECT_EQ(announced, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace rf
