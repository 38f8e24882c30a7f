// A launched cart whose engine is off and which has come to rest: its hinges get a damper,
// so wheels left spinning in the air run down and the whole cart falls asleep; a knock
// frees them again.

#include "tests/game/vehicles/vehicle_fixture.h"

namespace rf::testing {
namespace {

bool asleep(const Vehicle& v) {
  for (auto& p : v.parts)
    if (auto* rb = p ? p->gameObject().getComponent<RigidBody>() : nullptr; rb && !rb->isSleeping()) return false;
  return true;
}

/// The cart with its flag hinged at the flag's left edge, so it swings about the mast.
nlohmann::json cartWithHangingFlag() {
  nlohmann::json cart = VehicleWorld::cart();
  nlohmann::json& flag = cart["children"][0]["children"][0]["children"][0];
  EXPECT_EQ(flag["name"], "Flag");
  for (auto& c : flag["components"])
    if (c["type"] == "HingeJoint") c["anchor"] = {-0.3f, 0};
  return cart;
}

struct PerchedCart : ::testing::Test {
  VehicleWorld vw;
  Vehicle* cart = nullptr;

  void SetUp() override {
    // A pedestal narrower than the wheelbase: the chassis rests on it, both wheels hang free.
    vw.w.addGround({0, -1, 0}, {1.6f, 2, 2});
    GameObject& obj = vw.spawn(cartWithHangingFlag(), {0, -0.63f, 0});
    cart = obj.getComponent<Vehicle>();
    ASSERT_NE(cart, nullptr);
    vw.loop().frame();
    cart->startEngine(1, vw.bystander());
    vw.loop().advance(0.5);  // the motors spin the wheels up in the air
    cart->stopEngine();
  }
  float fastestWheel() const {
    float w = 0;
    for (auto& wheel : cart->wheels) w = std::max(w, std::abs(wheel->rigidbody->angularVelocity()));
    return w;
  }
};

TEST_F(PerchedCart, WheelsLeftSpinningRunDownAndTheCartSleeps) {
  ASSERT_EQ(cart->wheels.size(), 2u);
  ASSERT_GT(fastestWheel(), 5) << "the wheels spin in the air";
  EXPECT_TRUE(vw.loop().runUntil([&] { return asleep(*cart); }, 3)) << "still spinning at " << fastestWheel();
  EXPECT_TRUE(cart->lyingStill());
  EXPECT_EQ(fastestWheel(), 0);
}

TEST_F(PerchedCart, AKnockFreesTheWheelsAndTheCartSettlesAgain) {
  ASSERT_TRUE(vw.loop().runUntil([&] { return asleep(*cart); }, 3));
  VehicleWorld::part(*cart, "Chassis").rigidbody->addForce({0, 200, 0}, ForceMode::Impulse);
  vw.loop().advance(0.1);
  EXPECT_FALSE(cart->lyingStill());
  for (auto& wheel : cart->wheels) EXPECT_FALSE(wheel->wheelHingeJoint->useSpring()) << "the wheels turn freely";
  EXPECT_TRUE(vw.loop().runUntil([&] { return asleep(*cart); }, 5));
}

TEST_F(PerchedCart, AFlagSwingingOnTheStillCartRunsDownWithTheWheelsAndTheCartSleeps) {
  VehiclePart& flagPart = VehicleWorld::part(*cart, "Flag");
  RigidBody& flag = *flagPart.rigidbody;
  // A swing about the hinge at 12 rad/s.
  const Vec3 pivot = flagPart.transform().transformPoint({-0.3f, 0, 0});
  const Vec3 arm = flag.worldCenterOfMass() - pivot;
  flag.setAngularVelocity(12);
  flag.setVelocity(Vec3{-arm.y, arm.x, 0} * 12);
  vw.loop().advance(0.05);
  ASSERT_GT(flag.velocity().length(), Vehicle::kStirSpeed) << "the flag swings about its hinge";
  ASSERT_GT(fastestWheel(), 5) << "the wheels spin in the air";
  // Only the flag and the wheels move: the cart lies still, and its damper stops them all.
  EXPECT_TRUE(vw.loop().runUntil([&] { return asleep(*cart); }, 3))
      << "the flag swings at " << flag.velocity().length() << " m/s, a wheel spins at " << fastestWheel();
  EXPECT_TRUE(cart->lyingStill());
}

TEST_F(PerchedCart, ARunningEngineKeepsItsWheelsDriven) {
  cart->startEngine(1, vw.bystander());
  vw.loop().advance(2);
  EXPECT_FALSE(cart->lyingStill());
  EXPECT_GT(fastestWheel(), 5);
  EXPECT_FALSE(asleep(*cart));
}

}  // namespace
}  // namespace rf::testing
