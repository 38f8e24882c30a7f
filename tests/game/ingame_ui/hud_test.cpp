// The HUD on the real game: which panel shows in which state, the power bar under a held
// finger, the controller's own panels and buttons, and where the buttons can be hit.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/tween.h"
#include "game/base/layers.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/ingame_camera.h"
#include "game/gameplay/language_pack.h"
#include "game/ingame_ui/hud_feedback.h"
#include "game/ingame_ui/ingame_multilang.h"
#include "game/player/player_persistent_data.h"
#include "tests/game/ingame_ui/hud_fixture.h"
#include "tests/support/shipped_content.h"

namespace rf::testing {
namespace {

using Names = std::vector<std::string>;

// Adds a check of two lists at once. It uses EXPECT, so one run reports each widget that is wrong,
// and a widget named in neither list is not checked at all.
class HudStates : public HudTest {
 protected:
  void expectShown(const std::string& step, const Names& shownNames, const Names& hiddenNames) {
    for (const auto& n : shownNames) EXPECT_TRUE(shown(n)) << step << ": '" << n << "' should be shown";
    for (const auto& n : hiddenNames) EXPECT_FALSE(shown(n)) << step << ": '" << n << "' should be hidden";
  }
};

// One continuous session told as a table: each step starts from the state the step before it left,
// so rows can't be reordered or removed on their own.
TEST_F(HudStates, EachStateShowsItsPanelsAndTheRightBottomButton) {
  struct Step {
    const char* name;
    std::function<void()> act;
    GAMESTATE state;
    Names shown, hidden;
  };
  // Shared by the start, ready and replay steps, which makes the test demand that both ways back
  // restore the same panels as a fresh start.
  const Names ready = {"simulating", "powerFrame", "dismount", "buttonGrid", "dollButton", "propsButton"};
  const Names readyHidden = {"endgame", "pause", "groupBottomPropPlacing", "groupBottomSimulating",
                             "reset",   "ready", "simulatingGrid"};
  std::vector<Step> steps = {
      {"start", [] {}, GAMESTATE::PREGAME_READY, ready, readyHidden},
      {"props button",
       [&] { ASSERT_TRUE(tap("propsButton")); },
       GAMESTATE::PREGAME_PROPS,
       {"simulating", "groupBottomPropPlacing", "ready", "clearProp", "powerFrame"},
       {"dismount", "buttonGrid", "reset", "endgame", "pause", "groupBottomSimulating"}},
      {"ready button", [&] { ASSERT_TRUE(tap("ready")); }, GAMESTATE::PREGAME_READY, ready, readyHidden},
      {"dismount released",
       [&] {
         // Held for ten frames and then released: the release is what launches, not the press.
         ASSERT_TRUE(press("dismount"));
         frames(10);
         release();
       },
       GAMESTATE::SIMULATING,
       {"simulating", "groupBottomSimulating", "simulatingGrid", "powerFrame"},
       {"dismount", "buttonGrid", "ready", "reset", "endgame", "pause", "groupBottomPropPlacing"}},
      {"one second later", [&] { advance(1.05); }, GAMESTATE::SIMULATING, {"reset"}, {"dismount"}},
      {"pause button",
       [&] { ASSERT_TRUE(tap("pauseButton")); },
       GAMESTATE::PAUSE,
       {"pause", "resumeButton"},
       {"simulating", "endgame"}},
      {"resume button",
       [&] { ASSERT_TRUE(tap("resumeButton")); },
       GAMESTATE::SIMULATING,
       {"simulating", "groupBottomSimulating"},
       {"pause", "reset"}},
      {"resumed one second", [&] { advance(1.05); }, GAMESTATE::SIMULATING, {"reset"}, {}},
      {"end of the dismount",
       [&] { gc().endGame(); },
       GAMESTATE::POSTGAME,
       {"endgame", "resultsPanel"},
       {"simulating", "pause", "replayButton"}},
      {"count-up over",
       [&] { advance(2.0); },
       GAMESTATE::POSTGAME,
       {"replayButton", "tomenuButton"},
       {"buttonAdsTryMore", "simulating"}},
      {"replay", [&] { ASSERT_TRUE(tap("replayButton")); }, GAMESTATE::PREGAME_READY, ready, readyHidden},
  };
  // An ASSERT inside an act leaves only that lambda, so the state check here is what really stops
  // the run. A wrong state ends it because the later rows would mean nothing, while a wrong panel
  // is only recorded.
  for (const Step& s : steps) {
    s.act();
    frame();
    ASSERT_EQ(gc().State(), s.state) << s.name;
    EXPECT_EQ(hud.hud->shownState(), s.state) << s.name;
    expectShown(s.name, s.shown, s.hidden);
  }
}

// --- the power bar ------------------------------------------------------------------------

struct HoldCase {
  const char* name;
  // Frames run with the finger down. The first one moves nothing, so n frames give n - 1 moves: 18
  // frames make 17 moves of 0.03, which is 0.51.
  int frames;
  // Scale of the game's time during the hold. At 0.5 a move is 0.015, so the same 17 moves reach
  // 0.255; at 0 the bar stands still.
  float timeScale;
  /// From the rule: the first held frame only turns the bar upward, then each frame moves
  /// it frame time x scale x 1.8 and it turns round at either end.
  float expected;
};
// GoogleTest finds this by argument lookup and prints the case's name in messages instead of the
// raw bytes of the struct.
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

// HudTest already derives from the test base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class PowerBarHold : public HudTest, public ::testing::WithParamInterface<HoldCase> {};

// Checks the value, the fill drawn from it, and then that letting go launches and leaves the value
// as it was. The tolerance covers the rounding of up to 71 small float steps.
TEST_P(PowerBarHold, FillFollowsTheHeldTimeAndTurnsAtTheEnds) {
  const HoldCase& c = GetParam();
  // Set before the press so that each held frame runs at this speed.
  engine().time().setTimeScale(c.timeScale);
  ASSERT_TRUE(press("dismount"));
  frames(c.frames);
  EXPECT_NEAR(bar().Value(), c.expected, 1e-3f);
  // The fill on screen is the value.
  auto* fill = dynamic_cast<ui::Image*>(widget("powerFill"));
  ASSERT_NE(fill, nullptr);
  EXPECT_NEAR(fill->fillAmount(), c.expected, 1e-3f);
  // Normal speed returns before the release. No frame runs from here to the last check, so a
  // changed value could only come from the release itself.
  engine().time().setTimeScale(1);
  const float held = bar().Value();
  release();
  EXPECT_EQ(gc().State(), GAMESTATE::SIMULATING) << "a release launches at once, whatever the value";
  EXPECT_FLOAT_EQ(bar().Value(), held);
  EXPECT_FALSE(bar().down);
}

INSTANTIATE_TEST_SUITE_P(Holds, PowerBarHold,
                         ::testing::Values(HoldCase{"FirstFrameOnlyTurns", 1, 1, 0.0f},
                                           // 0.3 s: 17 moving frames of 0.03.
                                           HoldCase{"ThreeTenths", 18, 1, 0.51f},
                                           // Full after 34 moving frames (the last one clamps), then 13 frames down.
                                           HoldCase{"TurnedAtFull", 48, 1, 0.61f},
                                           // Back at empty after 34 more frames down, then up again.
                                           HoldCase{"TurnedAtEmpty", 72, 1, 0.0f + 0.03f * 3},
                                           HoldCase{"HalfSpeedInSlowMotion", 18, 0.5f, 0.255f},
                                           HoldCase{"FrozenWhilePaused", 30, 0, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixture has already entered the level with no best stored, so the level is entered and the
// interface installed a second time. The best has to be on the card without any points being
// scored first.
TEST_F(HudTest, TheStoredBestIsOnTheCardFromTheFirstFrame) {
  ASSERT_TRUE(player().setBestScore(0, 4321));
  // The level entered afresh, as when the player comes from the menu with a best stored.
  Level* level = game.catalogue().findLevel(0);
  ASSERT_NE(level, nullptr);
  game.enterGameplay(*level);
  hud = installIngameUi(engine().scene(), ui.root(), game.controller());
  ASSERT_TRUE(runUntil([this] { return gc().State() == GAMESTATE::PREGAME_READY; }, 1.0));
  EXPECT_EQ(text("bestValue"), "4321");
  EXPECT_EQ(text("scoreValue"), "0");
  // And again after a restart.
  ASSERT_TRUE(player().setBestScore(0, 5000));
  // Here the interface stays the same one, so the card has to pick up the new best from the
  // restart alone.
  gc().startNewGame();
  frame();
  EXPECT_EQ(text("bestValue"), "5000");
}

// Awards are added by hand, 20 below and 300 above the size that floats up. The checks right after
// them run no frame, so the float has to appear within the addScore() call.
TEST_F(HudTest, BigAwardsRiseFromTheDollAndSlowMotionTintsTheWorld) {
  gc().startSimulate(1);
  frame();
  ASSERT_EQ(gc().State(), GAMESTATE::SIMULATING);
  EXPECT_FALSE(shown("slowMotionTint"));

  gc().score.addScore(20, SCORE_TYPE::DAMAGE);
  EXPECT_FALSE(shown("awardFloat0")) << "small awards stay on the score card";
  gc().score.addScore(300, SCORE_TYPE::AIR);
  ASSERT_TRUE(shown("awardFloat0"));
  EXPECT_EQ(text("awardFloat0"), "+300");
  // It starts just above the doll's hip where the camera shows it, and rises.
  Camera* cam = gc().iCamera->cam.get();
  // Projected onto 720x1280, the interface's own size, so the result compares directly with a
  // widget's position. It is taken once, so the rise is measured from where the award began even
  // though the doll flies on.
  const Vec3 hip = cam->worldToScreen(gc().currentDoll->hip->transform().position(), 720, 1280);
  ui::Widget* floater = widget("awardFloat0");
  EXPECT_NEAR(floater->position().x, hip.x, 2);
  EXPECT_NEAR(floater->position().y, hip.y - HudFeedback::kAbove, 2);
  advance(0.4);
  // Screen y grows downwards, so a smaller y is higher: at least 30 units of rise in 0.4 s.
  EXPECT_LT(floater->position().y, hip.y - HudFeedback::kAbove - 30);
  advance(0.7);
  EXPECT_FALSE(shown("awardFloat0")) << "gone after its time";

  // The tint has to follow the slow motion both ways: there one frame after it starts, and gone
  // 1.5 s of frames later.
  GameTimeManager::instance(engine())->slowTime(0.5f);
  frame();
  EXPECT_TRUE(shown("slowMotionTint"));
  advance(1.5);
  EXPECT_FALSE(shown("slowMotionTint"));
}

TEST_F(HudTest, ATapLaunchesWithNoStrengthAndAHeldBarPushesTheDoll) {
  // Finds the doll and its hip afresh on each call, because a reset lies between the two
  // measurements. It returns -1 when either is missing, a value no real speed can have, so the
  // caller can tell a failed search from a doll at rest.
  auto hipSpeed = [this] {
    Doll* d = gc().currentDoll.get();
    if (!d) return -1.0f;
    for (DollPart* p : d->gameObject().getComponentsInChildren<DollPart>())
      if (p->gameObject().name() == "Hip" && p->rigidbody) return p->rigidbody->velocity().length();
    return -1.0f;
  };
  // Press and release come with no frame between them, so the bar never gets to move and the
  // launch has strength 0.
  ASSERT_TRUE(tap("dismount"));
  ASSERT_EQ(gc().State(), GAMESTATE::SIMULATING);
  EXPECT_FLOAT_EQ(bar().Value(), 0);
  frames(2);
  const float tapped = hipSpeed();
  ASSERT_GE(tapped, 0) << "no hip to measure";

  // The reset button appears one second after the launch, so the test waits a little longer before
  // tapping it.
  advance(1.1);
  ASSERT_TRUE(tap("reset"));
  ASSERT_EQ(gc().State(), GAMESTATE::PREGAME_READY);
  ASSERT_TRUE(press("dismount"));
  // 25 held frames make 24 moves of 0.03, so this launch has a strength of about 0.72.
  frames(25);
  release();
  ASSERT_EQ(gc().State(), GAMESTATE::SIMULATING);
  frames(2);
  // Both speeds are read two frames after their launch, so gravity has had the same time to act
  // and the difference comes from the bar.
  EXPECT_GT(hipSpeed(), tapped + 1.0f) << "a held bar launches harder than a tap";
}

// The reset button is shown by a delayed action started at the launch. The restart is made halfway
// through that delay, when the action is pending but has shown nothing yet.
TEST_F(HudTest, ARestartCancelsTheWaitingResetButtonAndEmptiesTheBar) {
  ASSERT_TRUE(press("dismount"));
  frames(20);
  release();
  ASSERT_EQ(gc().State(), GAMESTATE::SIMULATING);
  advance(0.5);
  EXPECT_TRUE(bar().resetPending());
  EXPECT_FALSE(shown("reset"));
  gc().resetSimulate();
  frame();
  ASSERT_EQ(gc().State(), GAMESTATE::PREGAME_READY);
  EXPECT_FALSE(bar().resetPending());
  EXPECT_FLOAT_EQ(bar().Value(), 0);
  // With the half second before the restart this passes the one-second mark, so an action that had
  // survived the restart would show its button by now.
  advance(1.0);
  EXPECT_FALSE(shown("reset")) << "the cancelled reset button came back";
  EXPECT_TRUE(shown("dismount"));
}

// A press can end without a release. The bar has made nine moves, about 0.27, and has to keep that
// value through ten more frames while the game stays ready.
TEST_F(HudTest, ALostPressStopsTheBarWithoutLaunching) {
  ASSERT_TRUE(press("dismount"));
  frames(10);
  ui.cancelAllPointers();
  const float v = bar().Value();
  frames(10);
  EXPECT_EQ(gc().State(), GAMESTATE::PREGAME_READY);
  EXPECT_FLOAT_EQ(bar().Value(), v);
}

// --- the controller's own panels and buttons -------------------------------------------------

TEST_F(HudTest, EachOfferAndPanelIsShownWhileTheControllerSaysSo) {
  // on and off drive the controller directly, not through buttons, and controllerSays is its own
  // answer. The widget is then compared with that answer.
  struct Row {
    const char* widget;
    std::function<void()> on, off;
    std::function<bool()> controllerSays;
  };
  auto askToRate = [this] {
    // With a stored count of 4 the next check is the fifth, the one that asks.
    player().set(keys::PlayCountForRate, 4);
    gc().CheckShowRate();
  };
  const std::vector<Row> ready = {
      {"dollBadge",
       [&] {
         player().setNewDollActive(true);
         gc().resetSimulate();
       },
       [&] { gc().selectDolls(); }, [&] { return gc().newItemBadge(0); }},
      {"propsBadge",
       [&] {
         player().setNewPropActive(true);
         gc().resetSimulate();
       },
       [&] {
         // Choosing props leaves the ready state, so the second call brings it back for the next
         // row.
         gc().selectProps();
         gc().readySimulate();
       },
       [&] { return gc().newItemBadge(3); }},
      {"tryDollButton", [&] { gc().resetSimulate(); }, [&] { gc().tryHeroUsed(); },
       [&] { return gc().tryHeroOffered(); }},
      {"rateDialog", askToRate, [&] { gc().RateLater(); }, [&] { return gc().ratePromptShown(); }},
      {"infoPanel", [&] { gc().OnDollInfoButton(); }, [&] { gc().OnCloseDollInfoButton(); },
       [&] { return gc().dollInfoShown(); }},
      {"tryDollPanel", [&] { gc().OnTryDollButton(); }, [&] { gc().closeTryHeroPanel(); },
       [&] { return gc().tryHeroPanelShown(); }},
      {"minimap", [&] { gc().OnViewMapButton(); }, [&] { gc().OnViewMapButton(); },
       [&] { return gc().miniMapShown(); }},
      {"bgMiniMap", [&] { gc().OnViewMapButton(); }, [&] { gc().OnViewMapButton(); },
       [&] { return gc().miniMapShown(); }},
  };
  // Each row has to begin and end in the ready state, which the assertion guards. The widget is
  // checked right after the call and again a frame later: the first catches a late reaction, the
  // second a per-frame refresh that undoes the change.
  for (const Row& r : ready) {
    ASSERT_EQ(gc().State(), GAMESTATE::PREGAME_READY) << r.widget;
    for (bool on : {true, false}) {
      (on ? r.on : r.off)();
      EXPECT_EQ(r.controllerSays(), on) << r.widget;
      EXPECT_EQ(shown(r.widget), on) << r.widget << " at once, " << (on ? "on" : "off");
      frame();
      EXPECT_EQ(shown(r.widget), on) << r.widget << " a frame later, " << (on ? "on" : "off");
    }
  }

  // The lightning offer belongs to a flight.
  simulateWithoutDoll();
  gc().EnablePanelReset();
  // 2.9 s and then 0.2 s more put one check on either side of the three seconds.
  advance(2.9);
  EXPECT_FALSE(shown("panel_reset")) << "the offer waits three seconds";
  advance(0.2);
  EXPECT_TRUE(shown("panel_reset"));
  gc().SetDisablePanelReset();
  EXPECT_FALSE(shown("panel_reset"));

  // The developer key S hides the whole interface; showing it again brings all back.
  gc().showUIs(false);
  EXPECT_FALSE(shown("simulating")) << "hiding the interface root hides the HUD";
  EXPECT_FALSE(shown("coinBar"));
  gc().showUIs(true);
  EXPECT_TRUE(shown("simulating"));
  EXPECT_TRUE(shown("coinBar"));
}

// Follows three buttons through one flight, using up their offers one by one, and then through a
// second flight that has none of them to offer.
TEST_F(HudTest, TheFlightButtonsShowOnlyInTheFlightTheyWereOfferedFor) {
  const Names flight = {"ejectButton", "useKitButton", "powButton"};
  auto expectFlight = [&](const std::string& step, bool eject, bool kit, bool power) {
    // Same order as the names in flight: eject, kit, power. The two lists are matched by index, so
    // they have to change together.
    const bool want[] = {eject, kit, power};
    for (size_t i = 0; i < flight.size(); ++i) EXPECT_EQ(shown(flight[i]), want[i]) << step << ": " << flight[i];
  };
  expectFlight("before the launch", false, false, false);

  // A hero with a power, on a vehicle, with a one-use kit.
  gc().createVehicle(0);
  gc().createKit(0);
  // The power goes by the hero's id, so changing it on the doll already there is enough; no other
  // doll has to be made.
  gc().currentDoll->id = 3;
  gc().startSimulate(1);
  frame();
  ASSERT_EQ(gc().State(), GAMESTATE::SIMULATING);
  expectFlight("launched", true, true, true);
  gc().pauseGame();
  frame();
  expectFlight("paused", false, false, false);
  gc().resumeGame();
  frame();
  expectFlight("resumed", true, true, true);

  gc().UseKit();
  // No frame has run since the kit was used, so its button has to go within the call. The other
  // two offers must stay untouched.
  expectFlight("kit used", true, false, true);
  gc().ZOR_Pow();
  expectFlight("power used", true, false, false);
  gc().Eject();
  frame();
  expectFlight("ejected", false, false, false);
  EXPECT_FALSE(gc().ejectOffered());

  // A flight without any of them offers none; a new dismount offers none before its launch.
  gc().resetSimulate();
  frame();
  expectFlight("the next dismount", false, false, false);
  EXPECT_FALSE(gc().ejectOffered() || gc().useKitOffered() || gc().powerOffered());
  // -1 stands for none. The vehicle and kit chosen for the first flight are taken off so that the
  // second one launches bare.
  gc().createVehicle(-1);
  gc().createKit(-1);
  gc().startSimulate(1);
  frame();
  expectFlight("launched bare", false, false, false);
  gc().endGame();
  frame();
  expectFlight("results", false, false, false);
}

// The last check matters as much as the second: both buttons have to come back after a reset, not
// merely disappear at the launch.
TEST_F(HudTest, TheMapAndTheHeroTrialAreOfferedOnlyBeforeTheLaunch) {
  const Names before = {"viewMapButton", "tryDollButton"};
  for (const auto& n : before) EXPECT_TRUE(shown(n)) << n << " before the launch";
  ASSERT_TRUE(tap("dismount"));
  frame();
  ASSERT_EQ(gc().State(), GAMESTATE::SIMULATING);
  for (const auto& n : before) EXPECT_FALSE(shown(n)) << n << " in the flight";
  gc().resetSimulate();
  frame();
  for (const auto& n : before) EXPECT_TRUE(shown(n)) << n << " in the next dismount";
}

TEST_F(HudTest, TheChooseButtonsShowTheIconsOfTheLoadout) {
  // The picture is a separate widget, named after its button with _icon added. The placeholder
  // text makes a missing picture fail a comparison with a readable message instead of a null
  // dereference.
  auto icon = [this](const std::string& button) {
    auto* img = dynamic_cast<ui::Image*>(widget(button + "_icon"));
    return img ? img->sprite : std::string("<no icon>");
  };
  gc().createVehicle(1);
  gc().createKit(0);
  EXPECT_EQ(icon("vehicleButton"), "vehicle1");
  EXPECT_EQ(icon("kitButton"), "kit0");
  EXPECT_EQ(icon("useKitButton"), "kit0");
  gc().createVehicle(-1);
  gc().createKit(-1);
  // With nothing chosen both buttons show the same sprite. Its name is left open here, so the next
  // line makes sure that it isn't just the old vehicle's picture left behind.
  EXPECT_EQ(icon("vehicleButton"), icon("kitButton"));
  EXPECT_NE(icon("vehicleButton"), "vehicle1");
  EXPECT_EQ(icon("dollButton"), "doll" + std::to_string(gc().currentDoll->id));
}

// Taps the real buttons, where the offers test calls the controller itself, so this covers the
// wiring from a widget to its operation. Each part leaves the game ready for the next one.
TEST_F(HudTest, PanelButtonsCallTheirControllerOperations) {
  // Lightning offer, declined.
  simulateWithoutDoll();
  gc().EnablePanelReset();
  // A little over the three seconds for which the offer is held back.
  advance(3.1);
  ASSERT_TRUE(shown("panel_reset"));
  ASSERT_TRUE(tap("noThanksButton"));
  EXPECT_TRUE(gc().isPressNoThansk);
  frame();
  EXPECT_FALSE(shown("panel_reset"));
  gc().resetSimulate();
  frame();
  ASSERT_EQ(gc().State(), GAMESTATE::PREGAME_READY);

  // Rate dialog, later.
  player().set(keys::RateType, 0);
  player().set(keys::PlayCountForRate, 4);
  gc().CheckShowRate();
  frame();
  EXPECT_EQ(text("rateText"), "Like our game? Please let us know");
  ASSERT_TRUE(tap("rateLaterButton"));
  frame();
  EXPECT_FALSE(shown("rateDialog"));

  // Hero information, closed.
  gc().SetDollInfo(2, "Hook Stick");
  gc().OnDollInfoButton();
  frame();
  EXPECT_EQ(text("dollName"), "Hook Stick");
  // The name is shown as it was passed in, while the description is looked up in the catalogue's
  // texts by the hero's key.
  EXPECT_EQ(text("dollInfo"), game.catalogue().text("ZOR_batman"));
  ASSERT_TRUE(tap("closeInfoButton"));
  frame();
  EXPECT_FALSE(shown("infoPanel"));

  // Mini map on and off; its overview camera follows.
  ASSERT_TRUE(tap("viewMapButton"));
  frame();
  EXPECT_TRUE(gc().viewMap);
  EXPECT_TRUE(shown("minimap"));
  // The camera's object is active only while the map is open, so both directions are checked.
  EXPECT_TRUE(hud.hud->miniMapCamera->activeSelf());
  ASSERT_TRUE(tap("viewMapButton"));
  frame();
  EXPECT_FALSE(shown("minimap"));
  EXPECT_FALSE(hud.hud->miniMapCamera->activeSelf());

  // Next pose.
  const int pose = gc().currentDoll->currentPose;
  // The pose has to change within the tap, as no frame runs before the comparison.
  ASSERT_TRUE(tap("poseButton"));
  EXPECT_NE(gc().currentDoll->currentPose, pose);

  // The choose buttons ask for the item list, which this build does not serve: a toast says so.
  ASSERT_TRUE(tap("dollButton"));
  frame();
  EXPECT_TRUE(shown("toast"));
  EXPECT_EQ(text("toastText"), game.catalogue().text("notavailable"));
}

TEST_F(HudTest, TheCountdownShowsEachNumberAndPopsItIn) {
  simulateWithoutDoll();
  gc().startCountEndGame();
  std::vector<std::string> seen;
  // At most 300 frames, about five seconds, so a countdown that never ends fails the checks below
  // instead of hanging the test.
  for (int i = 0; i < 60 * 5 && gc().State() == GAMESTATE::SIMULATING; ++i) {
    frame();
    // A number stays up for many frames, so it is recorded only when the text differs from the
    // last one seen. Empty text is passed over.
    if (shown("lbCount") && (seen.empty() || seen.back() != text("lbCount")) && !text("lbCount").empty()) {
      seen.push_back(text("lbCount"));
      const ui::Widget* w = widget("lbCount");
      // Read in the very frame in which the number first appears, while its tween is still running
      // and the scale is still above 1.
      EXPECT_TRUE(w->tweens().front()->playing()) << "no pop-in for " << seen.back();
      EXPECT_GT(w->scale().x, 1.0f) << "the pop starts large";
    }
  }
  // The whole sequence is compared, so a skipped number, a repeated one or a final 0 would fail.
  EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(gc().State(), GAMESTATE::POSTGAME);
  EXPECT_FALSE(shown("lbCount"));
}

// --- layout and hit testing -----------------------------------------------------------------

TEST_F(HudTest, ButtonsAreBigSeparateAndHitWhereTheyAreDrawn) {
  // Runs the same checks on any set of buttons that are up together. A missing button ends the
  // call at once, since its rectangle could not be computed.
  auto check = [this](const Names& names, const std::string& where) {
    std::vector<ui::Rect> rects;
    for (const auto& n : names) {
      ui::Widget* w = ui.findVisible(n);
      ASSERT_NE(w, nullptr) << where << ": " << n << " not shown";
      // Two opposite corners are taken through the widget's full transform. The minimum and the
      // absolute difference then give a proper rectangle even if a scale has flipped the corners.
      ui::Vec2 a = w->localToReference().apply({0, 0});
      ui::Vec2 b = w->localToReference().apply(w->computedSize());
      ui::Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
      EXPECT_GE(std::min(r.w, r.h), 84.0f) << where << ": " << n << " is too small to touch";
      EXPECT_GE(r.x, 0);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.x + r.w, 720);
      EXPECT_LE(r.y + r.h, 1280);
      // The topmost widget at the centre may be a child, such as the button's picture or label, so
      // a descendant counts as a hit too.
      ui::Widget* hit = ui.hitTest(w->centre());
      EXPECT_TRUE(hit == w || (hit && hit->isDescendantOf(*w)))
          << where << ": the centre of " << n << " hits " << (hit ? hit->name() : "nothing");
      // Compares with the earlier buttons only, which covers each pair once. The comparisons are
      // strict, so buttons that merely touch are fine: one ending at x = 100 and one starting
      // there do not overlap.
      for (size_t i = 0; i < rects.size(); ++i) {
        const ui::Rect& o = rects[i];
        bool overlap = r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
        EXPECT_FALSE(overlap) << where << ": " << n << " overlaps " << names[i];
      }
      rects.push_back(r);
    }
  };
  check({"dismount", "dollButton", "vehicleButton", "kitButton", "propsButton", "poseButton", "pauseButton",
         "viewMapButton", "tryDollButton"},
        "ready");
  endWith(3000);
  // The end buttons come up only when the count-up is over.
  advance(2.0);
  check({"replayButton", "tomenuButton"}, "results");

  // A dialog takes presses meant for the buttons under it.
  gc().resetSimulate();
  frame();
  player().set(keys::PlayCountForRate, 4);
  gc().CheckShowRate();
  frame();
  ui::Widget* dismount = ui.findVisible("dismount");
  ASSERT_NE(dismount, nullptr);
  // The button is still visible under the dialog, which is why it can be found and tapped by name.
  // The press itself has to land on the dialog, so the game stays ready.
  EXPECT_FALSE(ui.hitTest(dismount->centre())->isDescendantOf(*dismount));
  ASSERT_TRUE(tap("dismount"));
  EXPECT_EQ(gc().State(), GAMESTATE::PREGAME_READY);
}

// --- captions -------------------------------------------------------------------------------

class HudCaptions : public ::testing::TestWithParam<const char*> {};

// GoogleTest builds a fixture without arguments, but the language has to be known when the game
// starts. So the test makes its own HudTest with the parameter. TestBody has to be defined for the
// class to be instantiated, and the using lines open up protected members.
TEST_P(HudCaptions, EveryCaptionHasItsTextInEveryPack) {
  struct Lang : HudTest {
    explicit Lang(const char* code) : HudTest(0, 1, code) {}
    void TestBody() override {}
    using HudTest::game;
    using HudTest::hud;
  } t(GetParam());
  const LanguagePack& pack = t.game.catalogue().selectedLangpack();
  IngameMultilang& ml = *t.hud.multilang;
  for (auto [label, key] : ml.captionTable()) {
    ASSERT_TRUE(label->get()) << key << " has no label";
    std::string expected = pack.text(key);
    EXPECT_FALSE(expected.empty()) << GetParam() << " lacks " << key;
    // These two captions carry a colon on screen that the pack's text lacks. It is added after the
    // check for emptiness, as otherwise a missing text would pass as a lone colon.
    if (std::string(key) == "score" || std::string(key) == "best") expected += ":";
    EXPECT_EQ((*label)->text(), expected) << key;
  }
  // For these labels only the presence of some text is checked, not which text it is.
  for (auto& [label, key] : ml.moreCaptions) {
    ASSERT_TRUE(label.get()) << key;
    EXPECT_FALSE(label->text().empty()) << GetParam() << " lacks " << key;
  }
}

INSTANTIATE_TEST_SUITE_P(Packs, HudCaptions, ::testing::Values("en", "ru", "de", "es", "it", "zh"));

// --- panels over the world ------------------------------------------------------------------

/// WCAG contrast ratio between two opaque colours.
double contrast(Color a, Color b) {
  // Undoes the sRGB curve of a channel between 0 and 1, as luminance has to be summed from linear
  // light.
  auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  auto lum = [&](Color c) { return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b); };
  const double x = lum(a), y = lum(b);
  // The lighter colour goes on top whichever argument it was, so the order doesn't matter. The
  // ratio runs from 1 for equal colours to 21 for black and white, 1.05 / 0.05.
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
// Blends a translucent colour onto an opaque one and returns an opaque result, which contrast()
// needs. Black at alpha 0.5 over white gives 0.5 in each channel.
Color over(Color top, Color under) {
  return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
          top.b * top.a + under.b * (1 - top.a), 1};
}

class HudOverTheSky : public ::testing::TestWithParam<int> {};

// Builds its own HudTest because the level is a constructor argument. The colours are computed
// from the level's backdrop and the panels' settings, so nothing has to be drawn.
TEST_P(HudOverTheSky, TheDarkPanelsStandOutFromTheLevelsSky) {
  struct OnLevel : HudTest {
    explicit OnLevel(int id) : HudTest(id) {}
    void TestBody() override {}
    using HudTest::gc;
    using HudTest::widget;
  } t(GetParam());
  Level* level = t.gc().currentLevel.get();
  ASSERT_TRUE(level);
  const std::optional<Color> sky = level->backdropColour();
  ASSERT_TRUE(sky) << "level " << GetParam() << " has no sky";
  for (const char* name : {"scoreCard", "coinBar", "powerFrame"}) {
    auto* p = dynamic_cast<ui::Panel*>(t.widget(name));
    ASSERT_TRUE(p) << name;
    // The panel is seen by its fill or by its rim, whichever stands out more; a dark fill
    // on a mid-grey sky (level 21) stands out by about 2.6, on a dark sky by 1.1 to 1.3.
    double best = contrast(over(p->color(), *sky), *sky);
    // A rim counts only when it is at least 3 wide. It is blended with the sky, not with the
    // panel's fill.
    if (p->outlineWidth >= 3) best = std::max(best, contrast(over(p->outlineColor, *sky), *sky));
    EXPECT_GE(best, 2.5) << name << " on level " << GetParam();
  }
}

// Every shipped level, light skies and dark ones (0 to 38, then the hidden 40).
INSTANTIATE_TEST_SUITE_P(Levels, HudOverTheSky, ::testing::ValuesIn(shippedLevelIds()));

// --- the view before the launch -------------------------------------------------------------

class StartView : public ::testing::TestWithParam<int> {};

// Checks the framing on each shipped level: first the doll, then a point of the course ahead of
// it, both projected through the game's own camera.
TEST_P(StartView, TheDollAndTheCourseJustAheadShowAboveTheLaunchControls) {
  struct OnLevel : HudTest {
    explicit OnLevel(int id) : HudTest(id) {}
    void TestBody() override {}
    using HudTest::advance;
    using HudTest::engine;
    using HudTest::game;
    using HudTest::gc;
  } t(GetParam());
  t.advance(1.5);  // the camera settles
  ASSERT_EQ(t.gc().State(), GAMESTATE::PREGAME_READY);
  Camera* cam = t.gc().iCamera ? t.gc().iCamera->cam.get() : nullptr;
  ASSERT_TRUE(cam);
  // Screen fractions from the left and the top; the free part is right of the hero
  // buttons, under the score card and above the mission panel.
  auto screen = [&](Vec3 w) {
    // Dividing by the view's size gives fractions: a point at (360, 640) becomes (0.5, 0.5).
    Vec3 s = cam->worldToScreen(w, 720, 1280);
    return Vec3{s.x / 720, s.y / 1280, 0};
  };
  // On the 720x1280 view this is x from 180 to 684 and y from about 154 to 666, with y counted
  // from the top.
  auto inFreePart = [](Vec3 s) { return s.x >= 0.25f && s.x <= 0.95f && s.y >= 0.12f && s.y <= 0.52f; };
  Doll* doll = t.gc().currentDoll.get();
  ASSERT_TRUE(doll);
  // The solid colliders stand for the doll's visible body, and triggers are left out. Each is
  // tested by two opposite corners of its bounds, so a limb that is partly outside fails too.
  for (Collider* c : doll->gameObject().getComponentsInChildren<Collider>()) {
    if (c->isTrigger()) continue;
    for (Vec3 corner : {c->bounds().min(), c->bounds().max()})
      EXPECT_TRUE(inFreePart(screen(corner)))
          << c->gameObject().name() << " at " << screen(corner).x << ", " << screen(corner).y;
  }
  // Eight metres past the doll the course runs on below the deck: that is where it goes.
  // Where the course opens with a drop of more than 12 m (a hole on levels 5 and 32, the
  // fall onto the globe on level 38) nothing lies there to aim at.
  auto hit = t.game.physics().raycast({8, 4, 0}, {0, -1, 0}, 16.0f, layers::kGroundMask, false);
  // The ray starts at y = 4 and is 16 long, so it reaches down to y = -12. The doll has been
  // checked by now, and a failure recorded there still counts after the skip.
  if (!hit) GTEST_SKIP() << "a drop of more than 12 m past the deck";
  const Vec3 s = screen(hit->point);
  EXPECT_TRUE(inFreePart(s)) << "the course at (8, " << hit->point.y << ") shows at " << s.x << ", " << s.y;
}

INSTANTIATE_TEST_SUITE_P(Levels, StartView, ::testing::ValuesIn(shippedLevelIds()));

}  // namespace
}  // namespace rf::testing
