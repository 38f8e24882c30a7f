// The plain vehicle: who counts as a core part, what a broken joint is worth, which breaks
// stop the motors, and the engine and part sounds.

#include "game/gameplay/game_time_manager.h"
#include "tests/game/vehicles/vehicle_fixture.h"

namespace rf::testing {
namespace {

// Drives a small jointed cart through spawn, launch and joint breaks in a headless world. SetUp
// spawns it and steps one frame, so each fixture test starts with its parts wired and no launch
// made; launch() then gives full power. The scoring test calls onJointBreak directly with chosen
// forces, while PartBreak weakens a real joint and lets the physics step break it. Points depend
// on the controller's state, so the scoring test sets that state before it reports a break.
struct CartFixture : ::testing::Test {
  VehicleWorld vw;
  Vehicle* cart = nullptr;

  void SetUp() override {
    vw.w.addGround({0, -1, 0}, {80, 2, 2});
    // The wheels' lowest point is the cart's own origin: chassis at 0.9, wheel 0.4 below it,
    // radius 0.5. Spawning at 0.02 therefore starts just above the ground, not overlapping it.
    GameObject& obj = vw.spawn(VehicleWorld::cart(), {0, 0.02f, 0});
    cart = obj.getComponent<Vehicle>();
    // A fatal failure in SetUp also skips the test body, so the tests use cart without checking
    // it.
    ASSERT_NE(cart, nullptr);
    vw.loop().frame();  // the vehicle starts: every part is set up
  }
  VehiclePart& part(const std::string& name) { return VehicleWorld::part(*cart, name); }
  /// Launches with a full bar and lets the cart settle on its wheels.
  void launch() {
    cart->startEngine(1, vw.bystander());
    vw.loop().advance(0.3);
  }
};

TEST_F(CartFixture, EveryBodyBecomesAPartAndOnlyPartsUnderAJointedParentAreNotCore) {
  ASSERT_EQ(cart->parts.size(), 5u);
  EXPECT_EQ(cart->PartToPush(), &part("Chassis")) << "the first body in hierarchy order";
  struct Case {
    const char* name;
    bool wheel, core;
  };
  // The parent's joint decides, not the part's own. Mast and the wheels have joints but sit under
  // the jointless Chassis, so they are core; Flag sits under Mast, which has a joint, so it is
  // not.
  for (const Case& c : {Case{"Chassis", false, true}, Case{"Mast", false, true}, Case{"Flag", false, false},
                        Case{"WheelA", true, true}, Case{"WheelB", true, true}}) {
    VehiclePart& p = part(c.name);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dynamic_cast<VehicleWheel*>(&p) != nullptr, c.wheel);
    EXPECT_EQ(p.corePart, c.core);
    EXPECT_TRUE(p.hitAudio && p.crashAudio) << "each part carries its own copy of the sound rig";
    EXPECT_FLOAT_EQ(p.rigidbody->maxAngularVelocity(), 20);
    // The template's joints set no limits themselves, so these values must have been copied from
    // the vehicle.
    if (Joint* j = p.partJoint.get()) {
      EXPECT_FLOAT_EQ(j->breakForce(), cart->breakForce);
      EXPECT_FLOAT_EQ(j->breakTorque(), cart->breakTorque);
    }
  }
  EXPECT_FALSE(part("Chassis").partJoint) << "the chassis has no joint and can never break";
}

TEST_F(CartFixture, ABrokenJointScoresByItsForceAndThePartsMassWithTheKneeAt1100Million) {
  vw.gc.setState(GAMESTATE::SIMULATING);
  struct Case {
    const char* part;  // Mast 4 kg, Flag 1 kg, WheelA 5 kg
    float force;
    int64_t award;
  };
  // The mass term is the same on both sides of the knee, 25 points per kg. Past it, each further
  // 10 million of force adds 200: Flag gets 2 x 200 + 25 = 425, WheelA 50 x 200 + 125 = 10125.
  const Case cases[] = {
      {"Mast", 5000, 100},        // 25 x mass below the knee
      {"Mast", 1.1e9f, 100},      // at the knee: still 25 x mass
      {"Flag", 1.12e9f, 425},     // 2 x 10^7 past it: (2 x 2 + 0.25) x 100
      {"WheelA", 1.6e9f, 10125},  // (50 x 2 + 1.25) x 100
  };
  int breaks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " broken by " + std::to_string(c.force));
    const int64_t before = vw.gc.score.vehicleScore;
    const size_t gears = GameParticlesManager::instance()->instantiatedPaticles().size();
    // No physics step is involved, so Mast can be reported broken twice and each call counts.
    part(c.part).onJointBreak(c.force);
    EXPECT_EQ(vw.gc.score.vehicleScore - before, c.award);
    EXPECT_EQ(cart->totalBreaks, ++breaks);
    EXPECT_EQ(GameParticlesManager::instance()->instantiatedPaticles().size(), gears + 1) << "gear debris";
  }
  EXPECT_EQ(vw.gc.score.totalScore, vw.gc.score.vehicleScore);

  // Before the launch the break still counts for the vehicle but scores nothing.
  vw.gc.setState(GAMESTATE::PREGAME_READY);
  part("Mast").onJointBreak(5000);
  EXPECT_EQ(cart->totalBreaks, breaks + 1);
  EXPECT_EQ(vw.gc.score.vehicleScore, 100 + 100 + 425 + 10125);
}

struct BreakCase {
  const char* part;
  bool motorsKeepRunning;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BreakCase.
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.part; }

// CartFixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PartBreak : public CartFixture, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(PartBreak, OnlyTheBreakOfACorePartStopsTheMotors) {
  launch();
  ASSERT_TRUE(cart->running);
  ASSERT_EQ(cart->wheels.size(), 2u);
  for (auto& w : cart->wheels) {
    ASSERT_TRUE(w->wheelHingeJoint->useMotor());
    EXPECT_FLOAT_EQ(w->wheelHingeJoint->motor().targetVelocity, cart->targetVelocity);
    EXPECT_FLOAT_EQ(w->wheelHingeJoint->motor().force, cart->force);
    EXPECT_TRUE(w->wheelHingeJoint->motor().freeSpin);
  }
  // Only this joint gives way: the physics breaks it under its own load on the next step.
  Joint* joint = part(GetParam().part).partJoint.get();
  ASSERT_NE(joint, nullptr);
  // The other joints keep their limits of 1e7, which is why exactly one break is expected below.
  joint->setBreakForce(1e-3f);
  joint->setBreakTorque(1e-3f);
  vw.loop().advance(0.1);

  EXPECT_EQ(cart->totalBreaks, 1);
  EXPECT_FALSE(part(GetParam().part).partJoint) << "the broken joint is gone";
  EXPECT_EQ(cart->running, GetParam().motorsKeepRunning);
  for (auto& w : cart->wheels) {
    // In the WheelA case that wheel's hinge is the broken joint, so only WheelB's motor is left to
    // check.
    if (HingeJoint* hinge = w->wheelHingeJoint.get()) {
      EXPECT_EQ(hinge->useMotor(), GetParam().motorsKeepRunning);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, PartBreak,
                         ::testing::Values(BreakCase{"Mast", false}, BreakCase{"WheelA", false},
                                           BreakCase{"Flag", true}),
                         [](const auto& info) { return std::string(info.param.part); });

TEST_F(CartFixture, AnEmptyBarLeavesTheWheelsWithoutDriveAndTheCartOnlyRolls) {
  cart->startEngine(0, vw.bystander());
  vw.loop().advance(1.0);
  ASSERT_EQ(cart->wheels.size(), 2u);
  for (auto& w : cart->wheels) {
    EXPECT_FLOAT_EQ(w->wheelHingeJoint->motor().targetVelocity, 0);
    EXPECT_FLOAT_EQ(w->wheelHingeJoint->motor().force, 0);
  }
  EXPECT_LT(std::abs(cart->PartToPush()->rigidbody->velocity().x), 0.05f) << "on level ground it stays put";
}

TEST_F(CartFixture, TheEngineIdlesUntilTheLaunchThenRevsOnceAndEverySoundFollowsTheTimeScale) {
  AudioSource* engine = cart->engineAudio.get();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->clip, "test_engine");
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_TRUE(engine->loop) << "only the first vehicle plays its engine clip once";

  launch();
  auto voices = engine->voices();
  // launch() advances 0.3 s and the test clips are registered at 0.5, so the rev is still
  // sounding, and the idle loop must have stopped for the count to be one.
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].clip, "test_rev");
  EXPECT_TRUE(voices[0].oneShot);

  // Slow motion while simulating: the time manager announces the sounds' pitch.
  vw.gc.setState(GAMESTATE::SIMULATING);
  GameTimeManager::instance()->slowTime(0.5f);
  const float slowPitch = GameTimeManager::instance()->slowAmount * 1.5f;
  // No frame runs after slowTime, so the pitch has to change within that call.
  EXPECT_FLOAT_EQ(engine->pitch(), slowPitch);
  for (auto& p : cart->parts) {
    EXPECT_FLOAT_EQ(p->hitAudio->pitch(), slowPitch);
    EXPECT_FLOAT_EQ(p->crashAudio->pitch(), slowPitch);
  }
  vw.loop().advance(1.5);
  EXPECT_FLOAT_EQ(engine->pitch(), 1);
  for (auto& p : cart->parts) EXPECT_FLOAT_EQ(p->hitAudio->pitch(), 1);
}

TEST(VehicleEngineSound, TheFirstVehicleStartsItsEngineOnceInsteadOfLooping) {
  VehicleWorld vw;
  // Id 0 selects the play-once case; cart() defaults to 5. No frame is stepped, so the engine must
  // already be playing when spawn returns.
  GameObject& obj = vw.spawn(VehicleWorld::cart(0), {0, 5, 0});
  AudioSource* engine = obj.getComponent<Vehicle>()->engineAudio.get();
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_FALSE(engine->loop);
}

}  // namespace
}  // namespace rf::testing
