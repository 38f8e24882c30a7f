// The vehicles with a launch of their own: the cannon's shot, the rocket's burn in slow
// motion, the ball's throw and the saucer's lift with an empty bar, and the bouncer's kick.

#include <cmath>
#include <vector>

#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/game_time_manager.h"
#include "game/props/explosive.h"
#include "game/vehicles/bouncy.h"
#include "game/vehicles/bouncy_ball.h"
#include "game/vehicles/canon.h"
#include "game/vehicles/firework_missile.h"
#include "game/vehicles/ufo.h"
#include "tests/game/vehicles/vehicle_fixture.h"

namespace rf::testing {
namespace {

using nlohmann::json;

// --- the cannon -----------------------------------------------------------------------------

class CannonShot : public ::testing::TestWithParam<float> {};

TEST_P(CannonShot, FiresTheHipAlongItsUpAxisWithHalfAgainAtAFullBar) {
  const float amount = GetParam();
  VehicleWorld vw;
  vw.w.addGround({0, -1, 0}, {80, 2, 2});
  GameObject& obj = vw.spawnFile("vehicles/cannon.json", {0, 1.2f, 0});
  Canon* canon = obj.getComponent<Canon>();
  ASSERT_NE(canon, nullptr);
  ASSERT_GT(canon->shootForce, 0);
  Doll& doll = vw.w.spawnDoll({0, 1.2f, 0});
  // The shot follows the hip's up axis, so the doll has to take the cannon's pose before it is
  // released.
  doll.loadPose(canon->prefix, 0);
  vw.loop().frame();
  // Taken before the shot, to show afterwards that the recoil moved nothing.
  const Vec3 trailAt = canon->PartToPush()->transform().position();

  doll.StartSimulate(amount, canon);
  RigidBody& hip = *doll.hip->rigidbody;
  // No frame runs between the launch and these readings, so gravity has not yet changed the
  // velocity.
  const Vec3 up = doll.hip->transform().up();
  EXPECT_GT(up.x, 0.3f) << "the shooting pose tilts the hip forward";
  // The force acts as an impulse, so dividing by the mass gives the speed. The bar scales it by 1
  // when empty, 1.25 at half and 1.5 when full.
  const float expected = canon->shootForce * (1 + amount * 0.5f) / hip.mass();
  const Vec3 v = hip.velocity();
  EXPECT_NEAR(v.x, up.x * expected, 1e-3f);
  EXPECT_NEAR(v.y, up.y * expected, 1e-3f);
  EXPECT_TRUE(canon->shootAudio->isPlaying());

  vw.loop().advance(0.5);
  for (auto& p : canon->parts) {
    EXPECT_TRUE(p->rigidbody->isKinematic()) << "the cannon stays where it stands";
  }
  EXPECT_EQ(canon->PartToPush()->transform().position(), trailAt);
  EXPECT_FALSE(canon->running);
}

// GoogleTest names may hold only letters, digits and underscores, so the fill is written as a
// whole percentage: Fill0, Fill50, Fill100.
INSTANTIATE_TEST_SUITE_P(Bar, CannonShot, ::testing::Values(0.0f, 0.5f, 1.0f),
                         [](const auto& info) { return "Fill" + std::to_string(static_cast<int>(info.param * 100)); });

// --- the rocket's burn ----------------------------------------------------------------------

/// A rocket with no charge in weightless space; its thrust line is (3, 4) long.
json rocket(float launchDuration, float launchForce) {
  json body = VehicleWorld::body("Body", {0, 0}, 10, {VehicleWorld::boxCollider(2, 0.5f)});
  // Nose minus Tail is (1.5 + 1.5, 2 + 2) = (3, 4), a line of length 5. The thrust is multiplied
  // by this vector as it stands, not by a unit direction, so moving either point changes the
  // force.
  body["children"] = {{{"name", "Nose"}, {"position", {1.5, 2}}}, {{"name", "Tail"}, {"position", {-1.5, -2}}}};
  return {{"name", "TestRocket"},
          {"components",
           {{{"type", "FireworkMissile"},
             {"id", 90},
             {"prefix", "FireworksMissile"},
             {"launchDuration", launchDuration},
             {"launchForce", launchForce},
             {"startpush", "Body/Nose"},
             {"endpush", "Body/Tail"},
             {"explo", nullptr}}}},
          {"children", {body}}};
}

struct BurnCase {
  const char* name;
  bool slowMotion;
  float amount;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BurnCase; without it a failing case is printed as raw bytes.
void PrintTo(const BurnCase& c, std::ostream* os) { *os << c.name; }

class RocketBurn : public ::testing::TestWithParam<BurnCase> {};

TEST_P(RocketBurn, PushesWithTheTimeScaleForItsDurationOfGameTime) {
  const BurnCase c = GetParam();
  VehicleWorld vw;
  // Without gravity, the thrust is the one thing left to change the velocity.
  vw.w.physics.setGravity({0, 0, 0});
  FireworkMissile& r = *vw.spawn(rocket(0.5f, 100), {0, 50, 0}).getComponent<FireworkMissile>();
  vw.loop().frame();
  GameTimeManager& time = *GameTimeManager::instance();
  // Far longer than the two seconds measured below, so the slow motion does not end during the
  // burn.
  if (c.slowMotion) time.slowTime(100);
  const float scale = vw.w.engine.time().timeScale();
  ASSERT_FLOAT_EQ(scale, c.slowMotion ? time.slowAmount : 1.0f);

  Doll& d = vw.bystander();
  const double launched = vw.w.engine.time().time();
  r.startEngine(c.amount, d);
  RigidBody& body = *r.PartToPush()->rigidbody;
  EXPECT_FALSE(body.isKinematic());
  Vec3 last = body.velocity();
  double lastChange = launched;
  // The limit is in game time, four times the burn, so slow motion takes more frames to reach it.
  // Running on past the end also shows that nothing pushes later.
  while (vw.w.engine.time().time() - launched < 2.0) {
    vw.loop().frame();
    // Ends up holding the time of the last frame that changed the velocity, which marks the end of
    // the burn.
    if ((body.velocity() - last).length() > 1e-6f) lastChange = vw.w.engine.time().time();
    last = body.velocity();
  }
  EXPECT_FALSE(r.thrusting());
  // impulse = (startpush - endpush) x launchForce x amount x time scale x duration
  const Vec3 expected = Vec3{3, 4, 0} * (100 * c.amount * scale * 0.5f / body.mass());
  EXPECT_NEAR(last.x, expected.x, 1e-3f);
  EXPECT_NEAR(last.y, expected.y, 1e-3f);
  if (c.amount > 0) {
    // Thrust is applied in physics steps, so the end can be off by one step.
    EXPECT_NEAR(lastChange - launched, 0.5, vw.w.engine.time().fixedDeltaTime() + 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Clock, RocketBurn,
                         ::testing::Values(BurnCase{"Normal", false, 1}, BurnCase{"SlowMotion", true, 1},
                                           BurnCase{"SlowMotionHalfBar", true, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RocketCharge, GoesOffWhenTheBurnEndsAndTakesOnlyTheRocketBodyBreakingOffItsFin) {
  VehicleWorld vw;
  vw.w.physics.setGravity({0, 0, 0});
  json tpl = rocket(0.25f, 50);
  // Replaces the null of the plain rocket with the path of the object that carries the charge.
  tpl["components"][0]["explo"] = "Body";
  tpl["children"][0]["components"].push_back({{"type", "Explosive"},
                                              {"triggerForce", 1e6},
                                              {"blowForce", 5},
                                              {"blowRadius", 1},
                                              {"explodingIronManRocket", true}});
  json fin = VehicleWorld::body("Fin", {-1.2f, 0.4f}, 1, {VehicleWorld::boxCollider(0.3f, 0.3f)});
  // The fin is both a child of the body and jointed to it, so it has to be freed from both to
  // outlive the body.
  fin["components"].push_back({{"type", "FixedJoint"}, {"connectedBody", "Body"}});
  tpl["children"][0]["children"].push_back(fin);
  GameObject& obj = vw.spawn(tpl, {0, 50, 0});
  FireworkMissile& r = *obj.getComponent<FireworkMissile>();
  vw.loop().frame();
  // The reference turns false once the object is destroyed, so it can be tested after the body is
  // gone, when a plain pointer could not.
  Ref<GameObject> body(r.PartToPush()->gameObject());
  const size_t effects = GameParticlesManager::instance()->instantiatedPaticles().size();
  r.startEngine(1, vw.bystander());
  // 0.2 s falls short of the burn of 0.25 s, and the 0.3 s that follow carry the clock past its
  // end.
  vw.loop().advance(0.2);
  EXPECT_TRUE(body) << "still burning";
  vw.loop().advance(0.3);
  EXPECT_FALSE(body) << "the charge went off with the body it sits on";
  EXPECT_EQ(r.totalBreaks, 1) << "the fin broke off as a vehicle part";
  // Looked up from the vehicle, because the body that was its parent no longer exists.
  GameObject* finObj = obj.transform().find("Fin") ? &obj.transform().find("Fin")->gameObject() : nullptr;
  ASSERT_NE(finObj, nullptr) << "the fin outlives the body";
  EXPECT_TRUE(finObj->getComponents<Joint>().empty());
  EXPECT_GT(GameParticlesManager::instance()->instantiatedPaticles().size(), effects) << "the burst is shown";
  ASSERT_TRUE(Ref<GameObject>(obj)) << "the vehicle itself stays for the results";
  // Must do nothing when the body is already gone.
  r.stopEngine();  // the doll keeps calling this once it has let go; nothing is left to stop
}

// --- the ball and the saucer with an empty bar ----------------------------------------------

json oneBody(const std::string& kind, json fields) {
  json comp = {{"type", kind}, {"id", 91}, {"prefix", kind == "UFO" ? "UFO" : "Ball"}};
  // Adds the caller's fields to the common ones; a field of the same name would replace the common
  // value.
  comp.update(fields);
  return {{"name", "Test" + kind},
          {"components", {comp}},
          {"children", {VehicleWorld::body("Shell", {0, 0}, 4, {VehicleWorld::ball(0.5f)})}}};
}

TEST(BallLaunch, ThrowsUpAndForwardByTheChargeAndNotAtAllWithAnEmptyBar) {
  for (float amount : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(amount);
    VehicleWorld vw;
    BouncyBall& ball = *vw.spawn(oneBody("BouncyBall", {{"bounceForce", 10}}), {0, 20, 0}).getComponent<BouncyBall>();
    vw.loop().frame();
    ball.startEngine(amount, vw.bystander());
    const Vec3 v = ball.PartToPush()->rigidbody->velocity();
    // The throw is an impulse along (2, 1), twice as far forward as up. With a force of 10, a mass
    // of 4 and half a charge it gives (2.5, 1.25); an empty bar gives zero. The velocity is read
    // before the next frame, so gravity plays no part.
    EXPECT_NEAR(v.x, 2 * 10 * amount / 4, 1e-4f);
    EXPECT_NEAR(v.y, 1 * 10 * amount / 4, 1e-4f);
  }
}

TEST(SaucerLaunch, LiftsUpAndForwardForItsFlyTimeWhateverTheCharge) {
  std::vector<Vec3> after;
  for (float amount : {0.0f, 1.0f}) {
    VehicleWorld vw;
    vw.w.physics.setGravity({0, 0, 0});
    UFO& ufo = *vw.spawn(oneBody("UFO", {{"flyForce", 600}, {"flyTime", 0.5}}), {0, 20, 0}).getComponent<UFO>();
    vw.loop().frame();
    ufo.startEngine(amount, vw.bystander());
    EXPECT_TRUE(ufo.flying());
    // Twice the fly time, so the lift has ended and, without gravity, the velocity no longer
    // changes.
    vw.loop().advance(1.0);
    EXPECT_FALSE(ufo.flying());
    after.push_back(ufo.PartToPush()->rigidbody->velocity());
  }
  // Each step pushes flyForce x step length for one step: flyForce x dt x flyTime in all.
  const float expected = 600 * (1.0f / 60) * 0.5f / 4;
  for (const Vec3& v : after) {
    EXPECT_NEAR(v.x, expected, 1e-3f);
    EXPECT_NEAR(v.y, expected, 1e-3f);
  }
}

// --- the bouncer ----------------------------------------------------------------------------

/// Records the body's velocity at the start of every physics step.
struct VelocityLog : Behaviour {
  // One entry per physics step, taken before the step changes anything, so the effect of a contact
  // shows up in the next entry.
  std::vector<Vec3> seen;
  static void describe(Fields<VelocityLog>&) {}
  void fixedUpdate() override { seen.push_back(gameObject().getComponent<RigidBody>()->velocity()); }
};

struct Rebound {
  bool fell = false;
  /// The speed it had when it first moved upwards after the fall; -1 if it never did.
  float speed = -1;
};

Rebound dropOnto(float dropHeight, bool ground) {
  VehicleWorld vw;
  GameObject& floor = vw.scene().createObject("Floor");
  floor.setLayer(layers::Ground);
  floor.transform().setPosition({0, -1, 0});
  floor.addComponent<BoxCollider>().setSize({20, 2, 2});
  // The layer is the same in both variants; just this component differs, so it is what the bouncer
  // has to look for.
  if (ground) floor.addComponent<Ground>();
  json tpl = {{"name", "Bouncer"},
              {"components",
               {{{"type", "RigidBody"}, {"mass", 2}},
                {{"type", "SphereCollider"}, {"radius", 0.5}, {"material", {{"friction", 0}, {"bounciness", 0}}}},
                {{"type", "Bouncy"}, {"force", 12}}}}};
  // The floor is 2 high and centred at -1, so its top is at 0. Adding the radius of 0.5 makes
  // dropHeight the true distance of the fall.
  GameObject& ball = vw.spawn(tpl, {0, 0.5f + dropHeight, 0});
  auto& log = ball.addComponent<VelocityLog>();
  // The time of a free fall plus half a second for the rebound: 4 units take about 0.90 s, so 1.40
  // s in all.
  vw.loop().advance(std::sqrt(2 * dropHeight / 9.81f) + 0.5);
  Rebound r;
  for (const Vec3& v : log.seen) {
    if (v.y < -1) r.fell = true;
    // Upward motion counts only after a fall faster than 1, so the start at rest is not taken for
    // a rebound. Stopping at the first such entry matters, because gravity takes off about 0.16
    // with each further step of 1/60 s.
    if (r.fell && v.y > 0.5f) {
      r.speed = v.length();
      break;
    }
  }
  return r;
}

TEST(Bouncer, LeavesTheGroundAtTheSameSpeedFromAnyHeight) {
  // 12 / 2 = 6, although the ball lands at about 4.4, 8.9 and 15.3 from the three heights. The
  // kick therefore has to replace the landing speed; added to it, the result would change with the
  // height.
  const float kick = 12.0f / 2;  // force / mass
  for (float height : {1.0f, 4.0f, 12.0f}) {
    SCOPED_TRACE(height);
    Rebound r = dropOnto(height, true);
    EXPECT_TRUE(r.fell);
    EXPECT_NEAR(r.speed, kick, 1e-3f);
  }
}

TEST(Bouncer, AFloorThatIsNotGroundGivesNoKick) {
  Rebound r = dropOnto(4, false);
  EXPECT_TRUE(r.fell);
  // A ball that never rises keeps the speed of -1 and passes too; fell is checked first, to show
  // that it did drop.
  EXPECT_LT(r.speed, 1.0f) << "it lands dead on a plain box";
}

}  // namespace
}  // namespace rf::testing
