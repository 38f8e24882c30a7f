/*
 * Checks how world poses come out of a chain of parents, and that seeded random streams repeat.
 * The transform tests place objects through one call and read them back through another, so world
 * and local values must agree both ways.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"

namespace rf {
namespace {

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldPoseComposesThroughParents) {
  Engine engine;
  auto& parent = engine.scene().createObject("parent");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setRotation(90);
  parent.transform().setLocalScale({2, 2, 1});
  auto& child = engine.scene().createObject("child", &parent.transform());
  child.transform().setLocalPosition({1, 0, 0});
  child.transform().setLocalRotation(30);
  // Scale comes first, then turn, then shift: (1,0) doubles to (2,0), a quarter turn makes it
  // (0,2), and adding (10,0) gives (10,2). The angles add up to 90 + 30.
  expectNear(child.transform().position(), {10, 2, 0});
  EXPECT_NEAR(child.transform().rotation(), 120, 1e-4f);
  expectNear(parent.transform().inverseTransformPoint({10, 2, 0}), {1, 0, 0});
  expectNear(child.transform().inverseTransformPoint({10, 2, 0}), {0, 0, 0});

  child.transform().setPosition({0, 0, 0});
  expectNear(child.transform().position(), {0, 0, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
  Engine engine;
  auto& a = engine.scene().createObject("a");
  a.transform().setPosition({5, 5, 0});
  a.transform().setRotation(45);
  auto& b = engine.scene().createObject("b");
  b.transform().setPosition({1, 2, 0});
  b.transform().setRotation(10);

  b.transform().setParent(&a.transform());
  expectNear(b.transform().position(), {1, 2, 0});
  EXPECT_NEAR(b.transform().rotation(), 10, 1e-4f);
  EXPECT_EQ(a.transform().find("b"), &b.transform());

  b.transform().setParent(nullptr, false);
  // Without a parent, local and world pose are the same. Passing false keeps the local numbers, so
  // the world pose is what changes.
  expectNear(b.transform().position(), b.transform().localPosition());
  Vec3 local = b.transform().localPosition();
  b.transform().setParent(&a.transform(), false);
  expectNear(b.transform().localPosition(), local);
  expectNear(b.transform().position(), a.transform().transformPoint(local));
  // No cycles: a parent cannot become its own child's child.
  a.transform().setParent(&b.transform());
  EXPECT_EQ(a.transform().parent(), nullptr);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    int va = a.range(11, 1000);
    EXPECT_EQ(va, b.range(11, 1000));
    EXPECT_GE(va, 11);
    EXPECT_LT(va, 1000);
    float f = a.value();
    EXPECT_EQ(f, b.value());
    EXPECT_GE(f, 0.0f);
    EXPECT_LT(f, 1.0f);
    differs |= c.range(11, 1000) != va;
    // The value is dropped; the draw keeps c at the same place in its sequence as a and b.
    c.value();
  }
  EXPECT_TRUE(differs);
  // An empty range gives its lower bound.
  EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
}  // namespace rf
