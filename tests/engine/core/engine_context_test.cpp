// The engine as a context: what one engine counts, registers and runs is its own, so two
// engines in one process (or on one thread) never see each other's state.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"

namespace rf {
namespace {

/// A system that writes its name into a shared journal on every draw and when it goes.
struct JournalSystem : System {
  JournalSystem(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  ~JournalSystem() override { journal_.push_back(name_ + " gone"); }
  void draw() override { journal_.push_back(name_); }

 private:
  std::vector<std::string>& journal_;
  std::string name_;
};
struct OtherSystem : JournalSystem {
  using JournalSystem::JournalSystem;
};

TEST(EngineServices, EmplacingASystemTypeAgainHandsItsPlaceInTheFrameToTheNewOne) {
  std::vector<std::string> journal;
  Engine engine;
  engine.emplace<JournalSystem>(journal, "first");
  engine.emplace<OtherSystem>(journal, "other");
  JournalSystem& second = engine.emplace<JournalSystem>(journal, "second");
  EXPECT_EQ(journal, (std::vector<std::string>{"first gone"}));
  EXPECT_EQ(engine.get<JournalSystem>(), &second);

  journal.clear();
  engine.frame(1.0f / 60);  // the freed first system must not be drawn
  engine.frame(1.0f / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"second", "other", "second", "other"}));
}

/// Records the engine that was current while its hooks ran.
struct WhereAmI : Behaviour {
  Engine* awokenIn = nullptr;
  Engine* updatedIn = nullptr;
  void awake() override { awokenIn = Engine::current(); }
  void update() override { updatedIn = Engine::current(); }
};

TEST(EngineCurrent, TheNewestLiveEngineUnlessOneIsRunningOrScoped) {
  EXPECT_EQ(Engine::current(), nullptr);
  auto a = std::make_unique<Engine>();
  EXPECT_EQ(Engine::current(), a.get());
  auto b = std::make_unique<Engine>();
  EXPECT_EQ(Engine::current(), b.get());

  auto& probe = a->scene().createObject("probe").addComponent<WhereAmI>();
  EXPECT_EQ(probe.awokenIn, a.get()) << "hooks run for the engine of their scene";
  a->frame(1.0f / 60);
  EXPECT_EQ(probe.updatedIn, a.get()) << "a frame runs with its own engine current";
  EXPECT_EQ(Engine::current(), b.get()) << "and gives the thread back afterwards";
  {
    Engine::Scope scope(*a);
    EXPECT_EQ(Engine::current(), a.get());
  }
  EXPECT_EQ(Engine::current(), b.get());

  b.reset();
  EXPECT_EQ(Engine::current(), a.get());
  {
    Engine::Scope scope(*a);
    auto c = std::make_unique<Engine>();
    EXPECT_EQ(Engine::current(), c.get());
  }
  EXPECT_EQ(Engine::current(), a.get());
  a.reset();
  EXPECT_EQ(Engine::current(), nullptr);
}

TEST(EngineObjects, IdsAndSerialsCountPerEngine) {
  Engine a;
  GameObject& a1 = a.scene().createObject("a1");
  GameObject& a2 = a.scene().createObject("a2");
  a.scene().destroy(a1);
  a.scene().flushDestroys();  // a's first slot is now free with a grown generation

  Engine b;  // made after a's objects: its own numbering starts afresh anyway
  GameObject& b1 = b.scene().createObject("b1");
  Engine fresh;
  GameObject& f1 = fresh.scene().createObject("f1");
  EXPECT_EQ(b1.objectId(), f1.objectId());
  EXPECT_EQ(b1.serial(), f1.serial());
  EXPECT_LT(a2.serial(), a.scene().createObject("a3").serial());

  Ref<GameObject> refA2(&a2);
  Ref<GameObject> refB1(&b1);
  {
    Engine::Scope scope(a);
    EXPECT_EQ(refA2.get(), &a2);
  }
  {
    Engine::Scope scope(b);
    EXPECT_EQ(refB1.get(), &b1);
  }
}

TEST(EngineObjects, AComponentMadeForAnotherEngineJoinsTheEngineOfItsObject) {
  Engine a;
  Engine b;                                  // current from here on
  auto made = std::make_unique<WhereAmI>();  // registered with b, the current engine
  WhereAmI& probe = static_cast<WhereAmI&>(a.scene().createObject("probe").addComponent(std::move(made)));
  Ref<WhereAmI> ref(&probe);
  Engine::Scope scope(a);
  EXPECT_EQ(ref.get(), &probe);
  a.scene().destroy(probe.gameObject());
  a.scene().flushDestroys();
  EXPECT_EQ(ref.get(), nullptr);
}

TEST(EngineHierarchy, AChangeInOneEngineLeavesTheOtherEnginesVersionAlone) {
  Engine a;
  Engine b;
  GameObject& parent = a.scene().createObject("parent");
  GameObject& child = a.scene().createObject("child", &parent.transform());
  EXPECT_TRUE(child.activeInHierarchy());
  const uint64_t aBefore = a.hierarchyVersion();
  const uint64_t bBefore = b.hierarchyVersion();
  b.scene().createObject("elsewhere").setActive(false);
  EXPECT_EQ(a.hierarchyVersion(), aBefore);
  EXPECT_GT(b.hierarchyVersion(), bBefore);

  parent.setActive(false);  // the child's remembered answer must be worked out again
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(b.hierarchyVersion(), bBefore + 1);
  parent.setActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
}

TEST(EngineInstances, OneHolderPerTypeAndEngine) {
  Engine a;
  Engine b;
  int first = 1, second = 2;
  EXPECT_TRUE(a.instances().claim(first));
  EXPECT_FALSE(a.instances().claim(second)) << "the slot is held";
  EXPECT_TRUE(b.instances().claim(second)) << "another engine has its own slot";
  a.instances().release(second);  // not the holder: nothing changes
  EXPECT_EQ(a.instances().get<int>(), &first);
  EXPECT_EQ(Engine::currentInstance<int>(), &second);
  a.instances().release(first);
  EXPECT_EQ(a.instances().get<int>(), nullptr);
  EXPECT_EQ(b.instances().get<int>(), &second);
}

}  // namespace
}  // namespace rf
