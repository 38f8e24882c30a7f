/*
 * Checks ray casts and sphere overlaps: the order of the results, the layer mask, the trigger
 * switch, the reach, and whether moved bodies and changed layers are seen. `QueryTest` builds a
 * column of colliders whose heights and layers give the expected lists, and `names` turns results
 * into object names for comparison. The shape test needs no column and places its own objects far
 * apart. Most queries run with no frame stepped, so they must also find colliders that were only
 * just created.
 */
#include <algorithm>
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace rf::testing {
namespace {

class QueryTest : public PhysicsTest {
 protected:
  // A column of thin plates on three layers, a trigger between them and a body on top;
  // the ray goes straight down through all of them.
  void SetUp() override {
    // Creation order matters as well as height: the overlap test expects its results in that
    // order, with "zone" after the plates.
    plate("low", 0, 1);
    plate("mid", 2, 2);
    plate("high", 4, 3);
    auto& zone = scene().createObject("zone");
    zone.transform().setPosition({0, 3, 0});
    zone.addComponent<BoxCollider>().setIsTrigger(true);
    // Shares layer 2 with "mid", so a mask for that layer finds both and the trigger switch alone
    // separates them.
    zone.setLayer(2);
    auto& top = box("top", {0, 6, 0});
    // Kinematic, so gravity does not pull it off its place in the test that steps.
    body(top).setKinematic(true);
    top.setLayer(3);
  }
  void plate(const char* name, float y, int layer) {
    auto& p = scene().createObject(name);
    p.transform().setPosition({0, y, 0});
    // Being 0.2 thick, a plate has its upper face at y + 0.1; the distances expected below build
    // on that.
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
  // From y = 10 down, the upper faces lie at 6.5, 4.1, 3.5, 2.1 and 0.1, which is not the order
  // the objects were made in.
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
  // A reach of 8 ends at y = 2: the face of "mid" at 2.1 is 7.9 away and counts, that of "low" at
  // 0.1 is 9.9 away and does not.
  EXPECT_EQ(names(physics.raycastAll({0, 10, 0}, {0, -1, 0}, 8, lowAndMid)), (V{"zone", "mid"}))
      << "the length limits the ray";

  // The direction has length 2 on purpose: the distance must still come out in world units, 10 -
  // 2.1 = 7.9, and not halved. With triggers off, "zone" on the same layer is passed over.
  auto hit = physics.raycast({0, 10, 0}, {0, -2, 0}, kInfinity, 1u << 2, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "mid");
  EXPECT_NEAR(hit->distance, 7.9f, 1e-3f);
  EXPECT_NEAR(hit->point.y, 2.1f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
  // Plates have a collider but no body, so the hit carries none.
  EXPECT_EQ(hit->rigidbody, nullptr);

  auto onBody = physics.raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(onBody);
  EXPECT_EQ(onBody->rigidbody, scene().find("top")->getComponent<RigidBody>());
  EXPECT_FALSE(physics.raycast({5, 10, 0}, {0, -1, 0})) << "beside the column";
  // "zone" reaches from 2.5 to 3.5, so the ray starts within it; a collider that holds the start
  // point is not reported.
  EXPECT_EQ(names(physics.raycastAll({0, 3, 0}, {0, -1, 0})), (V{"mid", "low"})) << "starting inside the zone";
}

TEST_F(QueryTest, SphereOverlapsListTouchingCollidersBySerialWithinTheirMask) {
  using V = std::vector<std::string>;
  // The sphere spans y = 1.8 to 4.2 and so touches "mid" and "high", whose near faces are 0.9 from
  // its centre. "zone" holds the centre itself yet comes last, as the order does not depend on
  // distance.
  EXPECT_EQ(names(physics.overlapSphere({0, 3, 0}, 1.2f)), (V{"mid", "high", "zone"}));
  EXPECT_EQ(names(physics.overlapSphere({0, 3, 0}, 1.2f, kAllLayers, false)), (V{"mid", "high"}));
  EXPECT_EQ(names(physics.overlapSphere({0, 3, 0}, 1.2f, 1u << 3)), (V{"high"}));
  // The sphere lies wholly within the trigger and touches none of its faces, so the volume counts
  // and not just the surface.
  EXPECT_EQ(names(physics.overlapSphere({0, 3, 0}, 0.4f)), (V{"zone"})) << "inside the trigger, clear of the plates";
  EXPECT_TRUE(physics.overlapSphere({0, 8, 0}, 0.5f).empty());
}

// The sphere test measures the shapes themselves: a box corner, a capsule's cap or one
// part of a two-part body just inside the radius is in, just outside it is out.
TEST_F(PhysicsTest, SphereOverlapsMeasureEachShapeExactly) {
  constexpr float kRadius = 2;
  struct Case {
    const char* what;
    float slack;  // how far inside/outside the radius the nearest surface point is put
    // Places the collider so that its nearest point is `distance` from `origin`. What the query
    // should find must be named "shape"; another name in the result fails the case.
    void (*build)(Scene& scene, Vec3 origin, float distance);
  };
  static const Case cases[] = {
      {"box face", 0.002f,
       [](Scene& s, Vec3 o, float d) {
         auto& b = s.createObject("shape");
         b.transform().setPosition(o + Vec3{d + 0.5f, 0, 0});
         b.addComponent<BoxCollider>();
       }},
      {"box corner", 0.002f,
       [](Scene& s, Vec3 o, float d) {
         auto& b = s.createObject("shape");
         // Equal offsets on both axes put the corner at sqrt(a² + a²) = d. For d = 2.002, a is
         // about 1.416, less than the radius, so comparing bounding boxes would wrongly count this
         // box.
         float a = d / std::sqrt(2.0f);
         b.transform().setPosition(o + Vec3{a + 0.5f, a + 0.5f, 0});
         b.addComponent<BoxCollider>();
       }},
      {"turned box corner", 0.002f,
       [](Scene& s, Vec3 o, float d) {
         auto& b = s.createObject("shape");
         // Turned by 45 degrees, the unit box points a corner at the origin, half a diagonal
         // (about 0.707) from its centre.
         b.transform().setPosition(o + Vec3{d + std::sqrt(0.5f), 0, 0});
         b.transform().setRotation(45);
         b.addComponent<BoxCollider>();
       }},
      {"sphere", 0.002f,
       [](Scene& s, Vec3 o, float d) {
         auto& b = s.createObject("shape");
         b.transform().setPosition(o + Vec3{0, d + 0.5f, 0});
         b.addComponent<SphereCollider>().setRadius(0.5f);
       }},
      {"capsule cap", 0.002f,
       [](Scene& s, Vec3 o, float d) {
         auto& b = s.createObject("shape");
         // The height of 2 includes the caps, so the tip lies 1 from the centre along x, the axis
         // that direction 0 selects.
         b.transform().setPosition(o + Vec3{d + 1, 0, 0});
         auto& c = b.addComponent<CapsuleCollider>();
         c.setRadius(0.25f);
         c.setHeight(2);
         c.setDirection(0);
       }},
      {"hull vertex", 0.02f,  // hulls carry a 0.01 margin
       [](Scene& s, Vec3 o, float d) {
         auto& b = s.createObject("shape");
         b.transform().setPosition(o);
         // The two vertices at x = d form an edge across z = 0, whose middle is the nearest point.
         b.addComponent<ConvexCollider>().setPoints(
             {{d, 0, -0.5f}, {d, 0, 0.5f}, {d + 1, 1, -0.5f}, {d + 1, 1, 0.5f}, {d + 1, -1, -0.5f}, {d + 1, -1, 0.5f}});
       }},
      {"far part of a body", 0.002f,
       [](Scene& s, Vec3 o, float d) {
         auto& b = s.createObject("body");
         // The body's own box ends 5.5 below the origin, out of reach, so the query must return
         // the child's collider alone.
         b.transform().setPosition(o + Vec3{0, -6, 0});
         b.addComponent<RigidBody>().setKinematic(true);
         b.addComponent<BoxCollider>();
         auto& part = s.createObject("shape");
         part.transform().setParent(&b.transform());
         // Set after parenting and in world coordinates, as `o` is already a world point.
         part.transform().setPosition(o + Vec3{0, -(d + 0.5f), 0});
         part.addComponent<BoxCollider>();
       }},
      {"trigger", 0.002f,
       [](Scene& s, Vec3 o, float d) {
         auto& b = s.createObject("shape");
         b.transform().setPosition(o + Vec3{-(d + 0.5f), 0, 0});
         b.addComponent<BoxCollider>().setIsTrigger(true);
       }},
  };
  int slot = 0;
  // Each call moves on by 60, so the first case uses x = 0 and 60, the next 120 and 180, and no
  // sphere reaches a neighbour's shapes.
  auto origin = [&slot] { return Vec3{60.0f * static_cast<float>(slot++), 0, 0}; };
  for (const Case& c : cases) {
    Vec3 inside = origin(), outside = origin();
    c.build(scene(), inside, kRadius - c.slack);
    c.build(scene(), outside, kRadius + c.slack);
    std::vector<std::string> in, out;
    for (Collider* found : physics.overlapSphere(inside, kRadius)) in.push_back(found->gameObject().name());
    for (Collider* found : physics.overlapSphere(outside, kRadius)) out.push_back(found->gameObject().name());
    EXPECT_EQ(in, std::vector<std::string>{"shape"}) << c.what << " just inside";
    EXPECT_TRUE(out.empty()) << c.what << " just outside";
  }
}

TEST_F(QueryTest, QueriesSeeBodiesWhereTheLastStepLeftThem) {
  // At x = 3 it falls clear of the plates, which end at x = 1.
  auto& faller = box("faller", {3, 10, 0});
  steps(30);
  float y = faller.transform().position().y;
  auto hit = physics.raycast({3, 20, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &collider(faller));
  // The upper face is half the box's height above the centre, and must follow the pose the
  // transform shows after the steps.
  EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-3f);

  // Layers are read from the objects: moving the body to another layer moves it out of a mask.
  faller.setLayer(5);
  steps(1);
  EXPECT_FALSE(physics.raycast({3, 20, 0}, {0, -1, 0}, kInfinity, 1u << 0));
  EXPECT_TRUE(physics.raycast({3, 20, 0}, {0, -1, 0}, kInfinity, 1u << 5));
}

}  // namespace
}  // namespace rf::testing
