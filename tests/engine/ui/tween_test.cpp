// Tween timing: durations, delays, easing, looping, and which clock drives them.

#include <gtest/gtest.h>

#include "engine/ui/tween.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"

namespace rf::ui {
namespace {

// Checks the easing curves as plain functions first, then tweens running on a panel inside a
// UiRoot. Each tween test sets a range and a duration, starts the tween, advances time through the
// fixture and reads the result back from the widget. Time comes in as two separate amounts, scaled
// and real, and a tween follows one of them. A new tween stays still until it is told to play.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so it relies on Linear being first, OutBounce last and no gaps
  // between them. A curve added after OutBounce would not be covered.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::OutBounce); ++e) {
    EXPECT_NEAR(ease(static_cast<Ease>(e), 0), 0, 1e-5) << "curve " << e;
    EXPECT_NEAR(ease(static_cast<Ease>(e), 1), 1, 1e-5) << "curve " << e;
    // Out of range progress is held at the ends.
    EXPECT_NEAR(ease(static_cast<Ease>(e), -0.5f), 0, 1e-5) << "curve " << e;
    EXPECT_NEAR(ease(static_cast<Ease>(e), 1.5f), 1, 1e-5) << "curve " << e;
  }
}

// The values follow from the formulas: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125 and at 0.75 is 1 -
// 2 * 0.25^2 = 0.875. OutSine at a third is sin(30 degrees) = 0.5.
TEST(Ease, ShapesBetweenTheEnds) {
  struct Case {
    Ease e;
    float t, v;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutSine, 0.5f, 0.5f},    {Ease::OutSine, 1.0f / 3, 0.5f},
  };
  for (auto& c : cases) EXPECT_NEAR(ease(c.e, c.t), c.v, 1e-5) << static_cast<int>(c.e) << " at " << c.t;
  // Back curves overshoot past the end before settling; bounce never does.
  float peak = 0, bounceMax = 0;
  for (int i = 0; i <= 100; ++i) {
    peak = std::max(peak, ease(Ease::OutBack, i / 100.0f));
    bounceMax = std::max(bounceMax, ease(Ease::OutBounce, i / 100.0f));
  }
  EXPECT_GT(peak, 1.05f);
  EXPECT_LE(bounceMax, 1.0f + 1e-5f);
  // InBack dips below the start before it rises, so an eased value may leave the range 0 to 1 at
  // either end.
  EXPECT_LT(ease(Ease::InBack, 0.2f), 0);
}

// Every test gets a fresh UiRoot with one panel. The panel lives in the tree and w only points at
// it, so w must not be used once the widget is destroyed.
class TweenFixture : public ::testing::Test {
 protected:
  TweenFixture() { w = &ui.add<Panel>("w"); }
  // Runs n separate frames of the same length, which is not the same as one long frame when a test
  // is about overshoot.
  void step(float scaled, float real, int n = 1) {
    for (int i = 0; i < n; ++i) ui.update(scaled, real);
  }
  UiRoot ui;
  Panel* w;
};

TEST_F(TweenFixture, OnceRunsForItsDurationEndsExactlyAndReportsOnce) {
  Tween& t = w->addTween(TweenProperty::Position);
  t.setPositions({0, 0}, {100, -200});
  t.duration = 1;
  int finished = 0;
  t.onFinished = [&] { ++finished; };
  step(0.25f, 0.25f);
  EXPECT_EQ(w->position(), (Vec2{0, 0}));  // created stopped
  t.restart();
  step(0.25f, 0.25f);
  EXPECT_NEAR(w->position().x, 25, 1e-3);
  EXPECT_NEAR(w->position().y, -50, 1e-3);
  step(0.25f, 0.25f, 2);
  EXPECT_NEAR(w->position().x, 75, 1e-3);
  step(0.5f, 0.5f);  // overshoots the end in one frame
  EXPECT_EQ(w->position(), (Vec2{100, -200}));
  EXPECT_FALSE(t.playing());
  EXPECT_EQ(finished, 1);
  // Another frame after the end must not call the handler again.
  step(1, 1);
  EXPECT_EQ(finished, 1);
}

TEST_F(TweenFixture, DelayHoldsTheStartValueAndCountsTheRestOfTheFrame) {
  // An alpha that is neither end of the tween, so the next check proves that restart() itself
  // wrote the start value.
  w->setAlpha(0.3f);
  Tween& t = w->addTween(TweenProperty::Alpha);
  t.setAlphas(1, 0);
  t.duration = 1;
  t.delay = 0.5f;
  t.restart();
  EXPECT_FLOAT_EQ(w->alpha(), 1);  // the start value at once
  step(0.4f, 0.4f);
  EXPECT_FLOAT_EQ(w->alpha(), 1);
  step(0.2f, 0.2f);  // 0.1 s past the delay
  EXPECT_NEAR(w->alpha(), 0.9f, 1e-4);
}

// Halfway through the time InQuad has covered only 20 of the 80 degrees. The second half covers
// the other 60, and the tween still ends on its duration.
TEST_F(TweenFixture, EasingShapesTheValueNotTheTiming) {
  Tween& t = w->addTween(TweenProperty::Rotation);
  t.setRotations(0, 80);
  t.duration = 2;
  t.easing = Ease::InQuad;
  t.restart();
  step(1, 1);
  EXPECT_NEAR(w->rotation(), 20, 1e-3);  // 80 * 0.5^2
  step(1, 1);
  EXPECT_NEAR(w->rotation(), 80, 1e-3);
  EXPECT_FALSE(t.playing());
}

TEST_F(TweenFixture, PingPongGoesThereAndBackForever) {
  Tween& t = w->addTween(TweenProperty::Scale);
  t.setScales({1, 1}, {2, 3});
  t.duration = 1;
  t.loop = TweenLoop::PingPong;
  t.restart();
  struct Mark {
    float after, factor;
  } marks[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {1.25f, 0.75f}, {2.0f, 0.0f}, {2.25f, 0.25f}, {5.75f, 0.25f}};
  float now = 0;
  for (auto& m : marks) {
    // The marks are absolute times, so each step is the gap since the last one. The final gap is
    // 3.5 s in a single frame and crosses several turns: a full cycle is 2 s, 5.75 s is 1.75 s
    // into the third, and the factor is 0.25 on the way down.
    step(m.after - now, m.after - now);
    now = m.after;
    EXPECT_NEAR(t.factor(), m.factor, 1e-4) << "at " << m.after << " s";
    EXPECT_NEAR(w->scale().x, 1 + m.factor, 1e-4) << "at " << m.after << " s";
    EXPECT_NEAR(w->scale().y, 1 + 2 * m.factor, 1e-4) << "at " << m.after << " s";
  }
  EXPECT_TRUE(t.playing());
  // From 5.75 s (falling at 0.25) one long frame of 1.5 s: down to 0, up to 1, back to 0.75.
  step(1.5f, 1.5f);
  EXPECT_NEAR(t.factor(), 0.75f, 1e-4);
}

TEST_F(TweenFixture, LoopWrapsToTheStart) {
  Tween& t = w->addTween(TweenProperty::Rotation);
  t.setRotations(0, 360);
  t.duration = 2;
  t.loop = TweenLoop::Loop;
  t.restart();
  // The 0.5 s past the end carries into the next lap instead of being dropped.
  step(2.5f, 2.5f);
  EXPECT_NEAR(w->rotation(), 90, 1e-3);  // a quarter into the second lap
  EXPECT_TRUE(t.playing());
}

// Two tweens with the same settings differ only in realTime. The scaled one sees 0 + 0.1 s and the
// real one 0.5 + 0.4 s.
TEST_F(TweenFixture, ScaledTweensStopWithGameTimeAndRealTimeOnesDoNot) {
  auto& other = ui.add<Panel>("other");
  Tween& scaled = w->addTween(TweenProperty::Alpha);
  scaled.setAlphas(0, 1);
  scaled.duration = 1;
  Tween& real = other.addTween(TweenProperty::Alpha);
  real.setAlphas(0, 1);
  real.duration = 1;
  real.realTime = true;
  scaled.restart();
  real.restart();
  step(0, 0.5f);  // the game is paused
  EXPECT_FLOAT_EQ(w->alpha(), 0);
  EXPECT_NEAR(other.alpha(), 0.5f, 1e-4);
  step(0.1f, 0.4f);  // slow motion
  EXPECT_NEAR(w->alpha(), 0.1f, 1e-4);
  EXPECT_NEAR(other.alpha(), 0.9f, 1e-4);
}

TEST_F(TweenFixture, RestartAndReversePlayFromTheRightPlaces) {
  Tween& t = w->addTween(TweenProperty::Color);
  Color from{1, 0, 0, 1}, to{0, 0, 1, 0.5f};
  t.setColors(from, to);
  t.duration = 1;
  t.restart();
  step(0.6f, 0.6f);
  t.restart();  // back to the start at once
  EXPECT_EQ(w->color(), from);
  step(1, 1);
  EXPECT_EQ(w->color(), to);
  int finished = 0;
  // Set after the first run has ended, so only what follows is counted.
  t.onFinished = [&] { ++finished; };
  // Plays back from the end: after 0.25 s the factor is 0.75, so red is 1 - 0.75 = 0.25 and alpha
  // is 1 - 0.5 * 0.75 = 0.625.
  t.playReverse();
  step(0.25f, 0.25f);
  EXPECT_NEAR(w->color().r, 0.25f, 1e-4);
  EXPECT_NEAR(w->color().a, 0.625f, 1e-4);
  t.playForward();  // turns round where it is
  step(0.25f, 0.25f);
  EXPECT_NEAR(w->color().r, 0, 1e-4);
  // The reverse run was turned round before it reached the start, so only the arrival at the end
  // counts.
  EXPECT_EQ(finished, 1);
}

// The 0.5 s spent hidden is lost, not caught up later: 0.25 + 0.25 gives 0.5 once the widget shows
// again.
TEST_F(TweenFixture, HiddenWidgetsHoldTheirTweens) {
  Tween& t = w->addTween(TweenProperty::Alpha);
  t.setAlphas(0, 1);
  t.duration = 1;
  t.restart();
  step(0.25f, 0.25f);
  w->setVisible(false);
  step(0.5f, 0.5f);
  EXPECT_NEAR(w->alpha(), 0.25f, 1e-4);
  w->setVisible(true);
  step(0.25f, 0.25f);
  EXPECT_NEAR(w->alpha(), 0.5f, 1e-4);
}

TEST_F(TweenFixture, AFinishHandlerMayDestroyTheWidget) {
  Tween& t = w->addTween(TweenProperty::Alpha);
  t.setAlphas(1, 0);
  t.duration = 0.1f;
  t.onFinished = [this] { w->destroy(); };
  // A second tween is started on the same widget, so the update has more than one to deal with
  // when the handler destroys their owner.
  w->addTween(TweenProperty::Scale).restart();
  t.restart();
  step(0.2f, 0.2f);
  EXPECT_EQ(ui.find("w"), nullptr);
  EXPECT_TRUE(ui.root().children().empty());
}

}  // namespace
}  // namespace rf::ui
