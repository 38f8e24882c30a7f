#include <algorithm>

#include "tests/engine/physics/physics_fixture.h"

namespace rf::testing {
namespace {

class QueryTest : public PhysicsTest {
 protected:
  // A column of thin plates on three layers, a trigger between them and a body on top;
  // the ray goes straight down through all of them.
  void SetUp() override {
    plate("low", 0, 1);
    plate("mid", 2, 2);
    plate("high", 4, 3);
    auto& zone = scene().createObject("zone");
    zone.transform().setPosition({0, 3, 0});
    zone.addComponent<BoxCollider>().setIsTrigger(true);
    zone.setLayer(2);
    auto& top = box("top", {0, 6, 0});
    body(top).setKinematic(true);
    top.setLayer(3);
  }
  void plate(const char* name, float y, int layer) {
    auto& p = scene().createObject(name);
    p.transform().setPosition({0, y, 0});
    p.addComponent<BoxCollider>().setSize({2, 0.2f, 1});
    p.setLayer(layer);
  }
  static std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.collider->gameObject().name());
    return out;
  }
  static std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject().name());
    return out;
  }
};

TEST_F(QueryTest, RaysReportHitsNearestFirstWithinTheirMask) {
  using V = std::vector<std::string>;
  EXPECT_EQ(names(physics.raycastAll({0, 10, 0}, {0, -1, 0})), (V{"top", "high", "zone", "mid", "low"}));
  EXPECT_EQ(names(physics.raycastAll({0, 10, 0}, {0, -1, 0}, kInfinity, kAllLayers, false)),
            (V{"top", "high", "mid", "low"}))
      << "without triggers";
  physics.setLayerName(1, "Low");
  physics.setLayerName(2, "Mid");
  EXPECT_EQ(physics.layerNamed("Mid"), 2);
  EXPECT_EQ(physics.layerNamed("Nowhere"), -1);
  EXPECT_EQ(physics.layerName(0), "Default");
  uint32_t lowAndMid = physics.layerMask({"Low", "Mid"});
  EXPECT_EQ(lowAndMid, (1u << 1) | (1u << 2));
  EXPECT_EQ(names(physics.raycastAll({0, 10, 0}, {0, -1, 0}, kInfinity, lowAndMid)), (V{"zone", "mid", "low"}));
  EXPECT_EQ(names(physics.raycastAll({0, 10, 0}, {0, -1, 0}, 8, lowAndMid)), (V{"zone", "mid"}))
      << "the length limits the ray";

  auto hit = physics.raycast({0, 10, 0}, {0, -2, 0}, kInfinity, 1u << 2, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "mid");
  EXPECT_NEAR(hit->distance, 7.9f, 1e-3f);
  EXPECT_NEAR(hit->point.y, 2.1f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
  EXPECT_EQ(hit->rigidbody, nullptr);

  auto onBody = physics.raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(onBody);
  EXPECT_EQ(onBody->rigidbody, scene().find("top")->getComponent<RigidBody>());
  EXPECT_FALSE(physics.raycast({5, 10, 0}, {0, -1, 0})) << "beside the column";
  EXPECT_EQ(names(physics.raycastAll({0, 3, 0}, {0, -1, 0})), (V{"mid", "low"})) << "starting inside the zone";
}

TEST_F(QueryTest, SphereOverlapsListTouchingCollidersBySerialWithinTheirMask) {
  using V = std::vector<std::string>;
  EXPECT_EQ(names(physics.overlapSphere({0, 3, 0}, 1.2f)), (V{"mid", "high", "zone"}));
  EXPECT_EQ(names(physics.overlapSphere({0, 3, 0}, 1.2f, kAllLayers, false)), (V{"mid", "high"}));
  EXPECT_EQ(names(physics.overlapSphere({0, 3, 0}, 1.2f, 1u << 3)), (V{"high"}));
  EXPECT_EQ(names(physics.overlapSphere({0, 3, 0}, 0.4f)), (V{"zone"})) << "inside the trigger, clear of the plates";
  EXPECT_TRUE(physics.overlapSphere({0, 8, 0}, 0.5f).empty());
}

TEST_F(QueryTest, QueriesSeeBodiesWhereTheLastStepLeftThem) {
  auto& faller = box("faller", {3, 10, 0});
  steps(30);
  float y = faller.transform().position().y;
  auto hit = physics.raycast({3, 20, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &collider(faller));
  EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-3f);

  // Layers are read from the objects: moving the body to another layer moves it out of a mask.
  faller.setLayer(5);
  steps(1);
  EXPECT_FALSE(physics.raycast({3, 20, 0}, {0, -1, 0}, kInfinity, 1u << 0));
  EXPECT_TRUE(physics.raycast({3, 20, 0}, {0, -1, 0}, kInfinity, 1u << 5));
}

}  // namespace
}  // namespace rf::testing
