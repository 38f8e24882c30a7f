/*
 * Drives small behaviours through an engine frame by frame and checks which hooks ran and in what
 * order. The probes append their label and hook name to one shared journal, and tests compare it
 * whole, by its first or last entries, or by counts. Spawning on an active object logs at once, so
 * many tests clear the journal between the setup and the frame they examine. Other tests look at
 * references, remembered component lookups and the clock's step counter instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"

namespace rf {
namespace {

// File scope lets it outlive the fixture's engine, so a hook that runs during teardown still
// writes into a live vector; the next SetUp drops such entries.
std::vector<std::string> journal;

// Hooks read label at the moment they run. On an active object awake and onEnable run inside
// addComponent, so they log the default "p" even when the test renames the probe in the same
// statement.
struct Probe : Behaviour {
  std::string label = "p";
  void awake() override { journal.push_back(label + ".awake"); }
  void onEnable() override { journal.push_back(label + ".onEnable"); }
  void start() override { journal.push_back(label + ".start"); }
  void fixedUpdate() override { journal.push_back(label + ".fixedUpdate"); }
  void update() override { journal.push_back(label + ".update"); }
  void lateUpdate() override { journal.push_back(label + ".lateUpdate"); }
  void onDisable() override { journal.push_back(label + ".onDisable"); }
  void onDestroy() override { journal.push_back(label + ".onDestroy"); }
  static void describe(Fields<Probe>& f) { f("label", &Probe::label); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    // Cloning needs this registration. Adding a component directly does not, as the unregistered
    // NoHooks and OnlyLate below show.
    engine.components().add<Probe>("Probe");
  }
  Engine engine;
  // Declared after engine because it refers to it: built later, destroyed earlier.
  HeadlessLoop loop{engine};
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossTheFirstFrame) {
  auto& obj = engine.scene().createObject("a");
  obj.addComponent<Probe>();
  EXPECT_EQ(journal, (std::vector<std::string>{"p.awake", "p.onEnable"}));  // at spawn
  journal.clear();
  loop.frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"p.start", "p.fixedUpdate", "p.update", "p.lateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesRefs) {
  auto& obj = engine.scene().createObject("a");
  auto& probe = obj.addComponent<Probe>();
  Ref<GameObject> objRef(obj);
  Ref<Probe> probeRef(probe);
  loop.frame();
  journal.clear();

  engine.scene().destroy(obj);
  EXPECT_TRUE(objRef) << "still alive until the frame ends";
  EXPECT_TRUE(probeRef);
  loop.frame();
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(journal.back(), "p.onDestroy");
  // Only the last two entries are compared, so onDisable must come directly before onDestroy while
  // earlier entries of that frame are left open.
  EXPECT_EQ(journal[journal.size() - 2], "p.onDisable");
}

TEST_F(LifecycleTest, DestroyingAParentTakesTheSubtree) {
  auto& parent = engine.scene().createObject("parent");
  auto& child = engine.scene().createObject("child", &parent.transform());
  child.addComponent<Probe>().label = "child";
  Ref<GameObject> childRef(child);
  engine.scene().destroy(parent);
  loop.frame();
  EXPECT_FALSE(childRef);
  EXPECT_EQ(journal.back(), "child.onDestroy");
}

// For a component added to an inactive object awake is put off, not skipped: setActive(true) runs
// awake and onEnable inside the call, without waiting for a frame. Since no frame passes while the
// object is active, start is not reached either.
TEST_F(LifecycleTest, InactiveObjectsWakeOnlyWhenActivated) {
  auto& obj = engine.scene().createObject("a");
  obj.setActive(false);
  obj.addComponent<Probe>();
  loop.frame();
  EXPECT_TRUE(journal.empty());
  obj.setActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.awake", "p.onEnable"}));
  obj.setActive(false);
  EXPECT_EQ(journal.back(), "p.onDisable");
  journal.clear();
  loop.frame();
  EXPECT_TRUE(journal.empty()) << "no update for an inactive object";
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStartOrUpdate) {
  auto& probe = engine.scene().createObject("a").addComponent<Probe>();
  probe.setEnabled(false);
  journal.clear();
  loop.frame();
  EXPECT_TRUE(journal.empty());
  probe.setEnabled(true);
  loop.frame();
  EXPECT_EQ(journal.front(), "p.onEnable");
  EXPECT_NE(std::find(journal.begin(), journal.end(), "p.start"), journal.end());
}

TEST_F(LifecycleTest, ComponentsAddedDuringAFrameStartInTheNext) {
  struct Spawner : Behaviour {
    bool spawned = false;
    void update() override {
      // A second spawn in the next frame would mix new awake and onEnable entries into the journal
      // which that frame is judged by.
      if (spawned) return;
      spawned = true;
      scene().createObject("late").addComponent<Probe>().label = "late";
    }
    static void describe(Fields<Spawner>&) {}
  };
  engine.scene().createObject("s").addComponent<Spawner>();
  loop.frame();
  // The new probe misses even this frame's lateUpdate, though that pass comes after the update
  // that created it.
  EXPECT_EQ(journal, (std::vector<std::string>{"p.awake", "p.onEnable"}));  // the default label at awake
  journal.clear();
  loop.frame();
  EXPECT_EQ(journal.front(), "late.start");
}

// The frame walks pass over classes that leave a hook alone; every way of declaring or
// inheriting one, and every way of making a component, still gets its calls.
struct PrivateHooks : Behaviour {
  std::string label = "private";
  static void describe(Fields<PrivateHooks>& f) { f("label", &PrivateHooks::label); }

 private:
  // Virtual calls reach these overrides whatever their access, but code outside the class cannot
  // name &PrivateHooks::update, so finding out which hooks a class has must not depend on that.
  void fixedUpdate() override { journal.push_back(label + ".fixedUpdate"); }
  void update() override { journal.push_back(label + ".update"); }
  void lateUpdate() override { journal.push_back(label + ".lateUpdate"); }
};
struct InheritedHooks : Probe {};
struct OnlyLate : Behaviour {
  void lateUpdate() override { journal.push_back("late.lateUpdate"); }
};
struct NoHooks : Behaviour {};

TEST_F(LifecycleTest, EveryClassWithAHookGetsItsCallsHoweverItWasMade) {
  engine.components().add<PrivateHooks>("PrivateHooks");
  Scene& scene = engine.scene();
  scene.createObject("public").addComponent<Probe>().label = "public";
  scene.createObject("private").addComponent<PrivateHooks>();
  scene.createObject("inherited").addComponent<InheritedHooks>().label = "inherited";
  scene.createObject("late").addComponent<OnlyLate>();
  scene.createObject("none").addComponent<NoHooks>();
  // This overload takes a finished component and returns a less specific reference, hence the
  // cast. The class declares no hook of its own; its calls all come from Probe.
  auto& untyped = static_cast<Probe&>(scene.createObject("untyped").addComponent(std::make_unique<InheritedHooks>()));
  untyped.label = "untyped";
  // A clone is made through the registry.
  auto& original = scene.createObject("original");
  // Switched off before its component is added, so the original never logs under the label
  // "clone". The copy starts inactive as well and is activated separately.
  original.setActive(false);
  original.addComponent<PrivateHooks>().label = "clone";
  scene.instantiate(original).setActive(true);
  loop.frame();
  // Drops the awake, onEnable and start entries, leaving the second frame with per-frame hooks
  // alone.
  journal.clear();
  loop.frame();
  for (std::string label : {"public", "private", "inherited", "untyped", "clone"})
    for (std::string hook : {".fixedUpdate", ".update", ".lateUpdate"})
      EXPECT_EQ(std::count(journal.begin(), journal.end(), label + hook), 1) << label + hook;
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "late.lateUpdate"), 1);
  // Five labels times three hooks plus the single lateUpdate of OnlyLate make 16, so a repeated
  // start or a call from the inactive original would show up here.
  EXPECT_EQ(journal.size(), 16u);
}

// An object's place in the hierarchy decides at once whether it is live.
TEST_F(LifecycleTest, AMoveUnderAnInactiveParentAndBackIsSeenByTheNextFrame) {
  Scene& scene = engine.scene();
  auto& hidden = scene.createObject("hidden");
  hidden.setActive(false);
  auto& running = scene.createObject("running");
  running.addComponent<Probe>().label = "running";
  loop.frame();
  auto& fresh = scene.createObject("fresh");
  fresh.addComponent<Probe>().label = "fresh";  // awake, not yet started

  running.transform().setParent(&hidden.transform());
  fresh.transform().setParent(&hidden.transform());
  EXPECT_FALSE(running.activeInHierarchy());
  // Cleared after both moves, so only what the next frame itself runs is judged.
  journal.clear();
  loop.frame();
  EXPECT_TRUE(journal.empty()) << "nothing under the inactive parent runs";

  running.transform().setParent(nullptr);
  fresh.transform().setParent(nullptr);
  EXPECT_TRUE(fresh.activeInHierarchy());
  loop.frame();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "running.update"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "fresh.start"), journal.end())
      << "back in the live hierarchy, the woken component starts";
}

// getComponent remembers its answers; every change of the component list or of a destroy
// flag is seen by the next question.
struct SiblingWatch : Behaviour {
  // Points at a variable of the test, because the component is gone by the time the test reads the
  // answer.
  Probe** report = nullptr;
  // The result is thrown away on purpose: asking in each update leaves a remembered answer, which
  // onDestroy must not be given once the probe is flagged.
  void update() override { gameObject().getComponent<Probe>(); }
  void onDestroy() override { *report = gameObject().getComponent<Probe>(); }
};

TEST_F(LifecycleTest, GetComponentSeesEveryAddAndDestroyAtOnce) {
  auto& obj = engine.scene().createObject("a");
  auto& first = obj.addComponent<Probe>();
  EXPECT_EQ(obj.getComponent<Probe>(), &first);
  // Asked before the add so that a remembered "none" exists and has to be discarded.
  EXPECT_EQ(obj.getComponent<NoHooks>(), nullptr);
  auto& none = obj.addComponent<NoHooks>();
  EXPECT_EQ(obj.getComponent<NoHooks>(), &none) << "an answer of none is not kept past an add";
  engine.scene().destroy(first);
  EXPECT_EQ(obj.getComponent<Probe>(), nullptr) << "destroyed, though still in the list";
  auto& second = obj.addComponent<Probe>();
  EXPECT_EQ(obj.getComponent<Probe>(), &second);
  // first is older but flagged as destroyed, and second was added after none, so none is the
  // answer.
  EXPECT_EQ(obj.getComponent<Behaviour>(), &none) << "the first live one of the type, in order";
  loop.frame();
  EXPECT_EQ(obj.getComponent<Probe>(), &second);

  // Destroying the object flags its components one by one; each onDestroy sees the ones
  // gone before it as gone.
  Probe* seen = &second;
  // Added after the probe, whose flag is therefore already set when this component's onDestroy
  // asks.
  auto& watch = obj.addComponent<SiblingWatch>();
  // seen starts out non-null, so the nullptr at the end proves that onDestroy ran and wrote it.
  watch.report = &seen;
  loop.frame();
  engine.scene().destroy(obj);
  loop.frame();
  EXPECT_EQ(seen, nullptr);
}

TEST_F(LifecycleTest, TimeScaleZeroRunsNoPhysicsStep) {
  engine.scene().createObject("a").addComponent<Probe>();
  loop.frame();
  uint64_t steps = engine.time().fixedStepCount();
  engine.time().setTimeScale(0);
  loop.advance(1.0);
  EXPECT_EQ(engine.time().fixedStepCount(), steps);
  engine.time().setTimeScale(0.5f);
  loop.advance(1.0);
  // One real second at scale 0.5 is 0.5 s of game time, which makes 30 steps of 1/60 s.
  EXPECT_EQ(engine.time().fixedStepCount(), steps + 30);
  engine.time().setTimeScale(1);
  engine.time().setFixedDeltaTime(1.0f / 120.0f);
  loop.advance(1.0);
  // One step of tolerance, since time left over from the old step length can tip the count either
  // way.
  EXPECT_NEAR(static_cast<double>(engine.time().fixedStepCount()), steps + 30 + 120, 1.0);
}

TEST_F(LifecycleTest, OneSlowFrameCannotRunAway) {
  // Without a cap, 10 s at 60 steps a second would mean about 600 steps in one frame. The cap
  // limits the steps only; realtime still moves on by the full 10 s.
  loop.setFrameSeconds(10.0f);
  loop.frame();
  EXPECT_LE(engine.time().fixedStepCount(), 21u) << "capped at the maximum delta time";
  EXPECT_NEAR(engine.time().realtime(), 10.0, 1e-6);
}

TEST_F(LifecycleTest, SceneLoadDestroysEverythingWithHooks) {
  engine.scene().createObject("a").addComponent<Probe>();
  journal.clear();
  engine.loadScene("next");
  EXPECT_EQ(journal, (std::vector<std::string>{"p.onDisable", "p.onDestroy"}));
  EXPECT_EQ(engine.scene().objectCount(), 0u);
}

}  // namespace
}  // namespace rf
