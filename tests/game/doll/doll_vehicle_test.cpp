// Holding on to a vehicle at the launch: the hold joints, riding, letting go by ejecting,
// and a vehicle whose body is out of reach of every hold point.

#include "game/vehicles/vehicle.h"
#include "game/vehicles/vehicle_part.h"
#include "tests/game/doll/doll_fixture.h"

namespace rf::testing {
namespace {

struct RideFixture : ::testing::Test {
  DollWorld w;
  GameController& gc = w.addController();
  /// How often the doll announced that it let go of its vehicle.
  int letGo = 0;
  Subscription letGoSub;

  void SetUp() override { w.addGround({0, -1, 0}, {60, 2, 2}); }
  /// A one-body cart whose deck top is at `deckTop`, centred below x = `x`.
  Vehicle& addCart(float x, float deckTop) {
    GameObject& root = w.scene().createObject("Cart");
    root.transform().setPosition({x, deckTop - 0.5f, 0});
    GameObject& body = w.scene().createObject("Deck", &root.transform());
    body.setLayer(layers::Vehicle);
    auto& rb = body.addComponent<RigidBody>();
    rb.setMass(40);
    rb.setKinematic(true);
    body.addComponent<BoxCollider>().setSize({4, 1, 1});
    Vehicle& v = root.addComponent<Vehicle>();
    v.prefix = "Car";
    v.holdMultiple = 2;
    gc.createGDLinks(root.transform());
    return v;
  }
  Doll& seatedDoll() {
    Doll& d = w.spawnDoll({0, 1.6f + 1.0f, 0});
    gc.currentDoll = Ref<Doll>(d);
    return d;
  }
  /// One frame for the new objects to start, then the full-power launch of `doll` on `cart`.
  void launch(Doll& doll, Vehicle& cart) {
    w.loop.frame();
    gc.setState(GAMESTATE::SIMULATING);
    letGoSub = doll.OnLetGoOfVehicle.subscribe([this] { ++letGo; });
    doll.StartSimulate(1, &cart);
  }
};

TEST_F(RideFixture, HoldPointsWithinReachGripTheVehicleUntilEjected) {
  Doll& doll = seatedDoll();
  Vehicle& cart = addCart(0, 1.0f);
  launch(doll, cart);

  ASSERT_FALSE(doll.holderJoints.empty());
  EXPECT_TRUE(doll.holdVehicle());
  EXPECT_TRUE(doll.onVehicle);
  EXPECT_TRUE(cart.running);
  for (auto& j : doll.holderJoints) {
    EXPECT_EQ(j->connectedBody().get(), cart.parts.front()->rigidbody.get());
    EXPECT_FLOAT_EQ(j->breakForce(), 2 * doll.holderBreakForce);
  }
  w.loop.frame();
  doll.CheckState();
  EXPECT_EQ(doll.simulateState(), DOLL_SIMULATE_STATE::ON_VEHICLE);
  EXPECT_EQ(letGo, 0);

  doll.eject();
  EXPECT_FALSE(doll.holdVehicle());
  w.loop.frame();
  EXPECT_EQ(letGo, 1) << "nothing left to eject from";
  EXPECT_FALSE(cart.running) << "a vehicle drives only while the doll holds on";
  w.loop.frame();
  EXPECT_EQ(letGo, 1) << "announced once";
  EXPECT_GT(doll.hip->rigidbody->velocity().y, 5) << "the jump off";
  EXPECT_FALSE(doll.holderJoints.empty()) << "the list keeps its dead entries";
}

TEST_F(RideFixture, HoldsOnABodyThatIsDestroyedAreDropped) {
  Doll& doll = seatedDoll();
  Vehicle& cart = addCart(0, 1.0f);
  launch(doll, cart);
  ASSERT_FALSE(doll.holderJoints.empty());
  w.loop.frame();
  ASSERT_EQ(letGo, 0);

  // A rocket blowing up takes its body with it.
  w.scene().destroy(cart.parts.front()->gameObject());
  w.loop.frame();
  EXPECT_FALSE(doll.holdVehicle()) << "nothing is left to hold";
  w.loop.frame();
  EXPECT_EQ(letGo, 1) << "nothing left to eject from";
  for (auto& j : doll.holderJoints) EXPECT_EQ(j.get(), nullptr) << "the hold joints are gone too";
  doll.CheckState();
  EXPECT_NE(doll.simulateState(), DOLL_SIMULATE_STATE::ON_VEHICLE);
}

TEST_F(RideFixture, AVehicleOutOfReachIsNeverHeldAndNeverDrives) {
  Doll& doll = seatedDoll();
  Vehicle& cart = addCart(20, 1.0f);
  launch(doll, cart);
  EXPECT_TRUE(doll.holderJoints.empty());
  EXPECT_FALSE(doll.holdVehicle());
  EXPECT_TRUE(cart.running) << "started once";
  w.loop.frame();
  EXPECT_EQ(letGo, 1);
  EXPECT_FALSE(cart.running);
  doll.CheckState();
  EXPECT_FALSE(doll.onVehicle) << "no vehicle part within reach of the hip";
  EXPECT_NE(doll.simulateState(), DOLL_SIMULATE_STATE::ON_VEHICLE);
}

}  // namespace
}  // namespace rf::testing
