/*
 * Runs coroutine sequences on a host behaviour and checks when each kind of wait lets them go on:
 * after game seconds, real seconds, a frame or a physics step. Most bodies push a value into marks
 * once a wait ends, so tests read progress from that list while the headless loop moves time. A
 * sequence belongs to the behaviour that started it and ends when that owner stops it, is
 * deactivated or is destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"

namespace rf {
namespace {

struct Host : Behaviour {
  std::vector<double> marks;  // game time at each step
  SequenceHandle handle;
  int stepsAfterStop = 0;

  Sequence scaled(double s) {
    co_await waitSeconds(s);
    marks.push_back(engine().time().time());
  }
  Sequence realtime(double s) {
    co_await waitRealtime(s);
    marks.push_back(engine().time().realtime());
  }
  Sequence stopsItself() {
    // This first wait lets startSequence return and the test store handle before the body uses it.
    co_await nextFrame();
    stopSequence(handle);
    ++stepsAfterStop;  // runs up to the next wait, like any code after a call
    co_await nextFrame();
    ++stepsAfterStop;
  }
  Sequence child() {
    co_await waitSeconds(0.5);
    marks.push_back(1);
  }
  Sequence parent() {
    co_await child();
    marks.push_back(2);
    co_await nextFixedStep();
    marks.push_back(3);
  }
  static void describe(Fields<Host>&) {}
};

class SequenceTest : public ::testing::Test {
 protected:
  // Created on first use and owned by the scene, so the pointer holds only while that object
  // lives.
  Host& host() {
    if (!host_) host_ = &engine.scene().createObject("host").addComponent<Host>();
    return *host_;
  }
  Engine engine;
  HeadlessLoop loop{engine};
  Host* host_ = nullptr;
};

struct ScaleCase {
  float timeScale;
  double wait;
  double realSecondsRun;
  bool finished;
};

class ScaledWait : public SequenceTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaledWait, StretchesWithTheTimeScaleAndStopsAtZero) {
  const ScaleCase c = GetParam();
  engine.time().setTimeScale(c.timeScale);
  host().startSequence(host().scaled(c.wait));
  loop.advance(c.realSecondsRun);
  EXPECT_EQ(host().marks.size(), c.finished ? 1u : 0u);
}

// At scale 0.5 a wait of 1 s takes 2 real seconds, so 1.9 falls short and 2.05 is enough. At scale
// 0 game time stands still and even 30 real seconds do not end it.
INSTANTIATE_TEST_SUITE_P(TimeScales, ScaledWait,
                         ::testing::Values(ScaleCase{1.0f, 1.0, 0.95, false}, ScaleCase{1.0f, 1.0, 1.05, true},
                                           ScaleCase{0.5f, 1.0, 1.9, false}, ScaleCase{0.5f, 1.0, 2.05, true},
                                           ScaleCase{0.0f, 1.0, 30.0, false}));

TEST_F(SequenceTest, RealtimeWaitIgnoresTheTimeScale) {
  for (float scale : {1.0f, 0.5f, 0.0f}) {
    // The same host serves all three scales, so marks from the previous round must go.
    host().marks.clear();
    engine.time().setTimeScale(scale);
    host().startSequence(host().realtime(1.0));
    loop.advance(0.95);
    EXPECT_TRUE(host().marks.empty()) << scale;
    loop.advance(0.1);
    EXPECT_EQ(host().marks.size(), 1u) << scale;
  }
}

TEST_F(SequenceTest, StoppingFromInsideEndsAtTheNextWait) {
  host().handle = host().startSequence(host().stopsItself());
  ASSERT_TRUE(host().handle);
  SequenceHandle copy = host().handle;
  loop.advance(0.5);
  EXPECT_EQ(host().stepsAfterStop, 1);
  EXPECT_FALSE(engine.sequencer().running(copy));
  EXPECT_EQ(engine.sequencer().runningCount(), 0u);
}

TEST_F(SequenceTest, StopAllOfAnOwnerAndEndWithTheOwner) {
  host().startSequence(host().scaled(1));
  host().startSequence(host().scaled(2));
  auto& other = engine.scene().createObject("other").addComponent<Host>();
  other.startSequence(other.scaled(1));
  EXPECT_EQ(engine.sequencer().runningCount(), 3u);
  host().stopAllSequences();
  // Only the host's two sequences end; the one owned by other keeps running.
  EXPECT_EQ(engine.sequencer().runningCount(), 1u);

  engine.scene().destroy(other.gameObject());
  loop.frame();
  EXPECT_EQ(engine.sequencer().runningCount(), 0u);
}

TEST_F(SequenceTest, DeactivatingTheOwnerStopsItsSequences) {
  host().startSequence(host().scaled(1));
  host().gameObject().setActive(false);
  EXPECT_EQ(engine.sequencer().runningCount(), 0u);
  EXPECT_FALSE(host().startSequence(host().scaled(1))) << "no sequence on an inactive object";
}

TEST_F(SequenceTest, NestedSequenceRunsToItsEndThenWaitsForAPhysicsStep) {
  host().startSequence(host().parent());
  loop.advance(0.45);
  EXPECT_TRUE(host().marks.empty());
  // Returns at the first frame that leaves a mark, so a parent resumed one frame after its child
  // would show {1} alone.
  ASSERT_TRUE(loop.runUntil([&] { return !host().marks.empty(); }, 0.1));
  EXPECT_EQ(host().marks, (std::vector<double>{1, 2})) << "the child ended and the parent went on at once";
  uint64_t steps = engine.time().fixedStepCount();
  engine.time().setTimeScale(0);
  loop.advance(1);
  EXPECT_EQ(host().marks.size(), 2u) << "no physics step at time scale 0";
  engine.time().setTimeScale(1);
  // At scale 1 one frame brings exactly one physics step, enough to release the waiting parent.
  loop.frame();
  EXPECT_EQ(host().marks.size(), 3u);
  EXPECT_EQ(engine.time().fixedStepCount(), steps + 1);
}

TEST_F(SequenceTest, ZeroSecondWaitStillYieldsAFrame) {
  host().startSequence(host().scaled(0));
  // Starting must not run past the wait, even for zero seconds.
  EXPECT_TRUE(host().marks.empty());
  loop.frame();
  EXPECT_EQ(host().marks.size(), 1u);
}

}  // namespace
}  // namespace rf
