// Kits on the doll: hanging on a part, the bomb's single use, the pinwheel's restarts and
// the rocket's burn in slow motion.

#include <gtest/gtest.h>

#include "engine/physics/joint.h"
#include "game/props/bomb.h"
#include "game/props/kit.h"
#include "game/props/missile.h"
#include "game/props/pin_wheel.h"
#include "tests/game/props/prop_fixture.h"

namespace rf::testing {
namespace {

// Takes the kits through a launch and their use in a real physics world. Most tests build a Posed,
// which holds the world and a doll that is not launched yet, and then keep one order: Attach hangs
// the kit on a part by parenting, the doll's StartSimulate launches the doll, the kit's
// StartSimulate swaps the parent link for a joint, and useKit comes last. The bomb's landing test
// needs no doll and works on a bare PropWorld.
struct Posed {
  PropWorld w;
  Doll* doll = nullptr;
  // Gravity is set before the doll exists, so it never starts to fall in a test without it. The
  // doll is only posed here: each test launches it itself.
  explicit Posed(bool gravity = true) {
    if (!gravity) w.physics.setGravity({0, 0, 0});
    GameObject& obj = w.scene().instantiate(*w.dollTemplate, {0, 0, 0}, 0);
    obj.setName("Doll");
    w.loop.frame();
    doll = obj.getComponent<Doll>();
  }
  template <class K>
  K& kit(const std::string& file) {
    GameObject& k = w.spawnContent(file, {0, 0, 0});
    K* kit = k.getComponent<K>();
    EXPECT_NE(kit, nullptr);
    return *kit;
  }
};

TEST(Kit, AttachHangsItOnItsPartAndTheLaunchFixesItThere) {
  Posed p;
  auto& bomb = p.kit<Bomb>("kits/Bomb.json");
  bomb.Attach(*p.doll);
  DollPart* part = p.doll->findPart(bomb.partToAttach);
  ASSERT_NE(part, nullptr) << bomb.partToAttach;
  EXPECT_EQ(bomb.transform().parent(), &part->transform());
  EXPECT_EQ(bomb.transform().localPosition(), bomb.localAttachPosition);
  Vec3 before = bomb.transform().position();

  p.doll->StartSimulate(0, nullptr);
  bomb.StartSimulate(*p.doll);
  EXPECT_EQ(bomb.transform().parent(), nullptr);
  EXPECT_LT((bomb.transform().position() - before).length(), 1e-4f);
  ASSERT_NE(bomb.joint(), nullptr);
  EXPECT_EQ(bomb.joint()->connectedBody().get(), part->rigidbody.get());
  EXPECT_FALSE(bomb.rigidbody->isKinematic());

  // It rides along: after a second of falling it is still where it was on its part.
  Vec3 offset = bomb.transform().position() - part->transform().position();
  p.w.loop.advance(1.0);
  // The offset is a world vector, so a part that turns while falling shifts it too; 0.15 leaves
  // room for that and for the joint's give.
  EXPECT_LT((bomb.transform().position() - part->transform().position() - offset).length(), 0.15f);

  bomb.Detach();
  bomb.Detach();  // nothing left to detach: nothing happens
  EXPECT_EQ(bomb.joint(), nullptr);
}

TEST(Kit, APartNameTheDollLacksLogsOnceAndLeavesTheKitAlone) {
  Posed p;
  auto& pin = p.kit<PinWheel>("kits/PinWheel.json");
  pin.partToAttach = "Tail";
  int before = p.w.log.count("Tail");
  pin.Attach(*p.doll);
  EXPECT_EQ(p.w.log.count("Tail"), before + 1);
  EXPECT_EQ(pin.transform().parent(), nullptr);
  p.doll->StartSimulate(0, nullptr);
  pin.StartSimulate(*p.doll);
  EXPECT_EQ(pin.joint(), nullptr);
  // With no joint to hold it the body stays kinematic, so gravity does not pull it away from its
  // place.
  EXPECT_TRUE(pin.rigidbody->isKinematic());
  EXPECT_EQ(pin.useKit(), pin.useCount);  // still usable; it just lifts nothing
  p.w.loop.advance(0.5);
  EXPECT_TRUE(p.w.allPositionsFinite());
}

TEST(Bomb, OneUseLeavesNoneAndTheBombIsGone) {
  // Without gravity the leg's speed after the press can only come from the blast.
  Posed p(false);
  auto& bomb = p.kit<Bomb>("kits/Bomb.json");
  ASSERT_EQ(bomb.useCount, 1);
  bomb.Attach(*p.doll);
  p.doll->StartSimulate(0, nullptr);
  bomb.StartSimulate(*p.doll);
  p.w.loop.frame();
  // The press destroys the bomb, but it is gone only after the next frame: until then it can be
  // pressed again, and afterwards only this Ref may be asked.
  Ref<Bomb> ref(&bomb);
  DollPart* leg = p.doll->findPart("LeftLeg");
  EXPECT_EQ(bomb.useKit(), 0);
  EXPECT_GT(leg->rigidbody->velocity().length(), 1.0f) << "the blast throws the doll";
  EXPECT_EQ(bomb.useKit(), -1) << "another press counts down but blows nothing";
  p.w.loop.frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(p.w.effects("ExplodeParticle"), 1);
}

TEST(Bomb, LandingHardOnTheGroundSetsItOffAndSoftlyDoesNot) {
  struct Case {
    float speed;
    bool onGround;  // the floor carries a Ground behaviour
    bool blows;
  };
  // 8 lies below triggerForce and 40 above it, so the first two cases test the speed; the last
  // repeats 40 without a Ground to test the surface.
  for (Case c : {Case{8, true, false}, Case{40, true, true}, Case{40, false, false}}) {
    PropWorld w;
    w.physics.setGravity({0, 0, 0});
    GameObject& floor = w.addWall("Floor", {0, -3, 0}, {20, 1, 1});
    if (!c.onGround) w.scene().destroy(*floor.getComponent<Ground>());
    GameObject& b = w.spawnContent("kits/Bomb.json", {0, 0, 0});
    Ref<Bomb> bomb(b.getComponent<Bomb>());
    ASSERT_LT(8, bomb->triggerForce);
    ASSERT_GT(40, bomb->triggerForce);
    w.loop.frame();
    bomb->rigidbody->setKinematic(false);
    bomb->rigidbody->setVelocity({0, -c.speed, 0});
    // The floor's top is at -3 + 0.5 = -2.5. At 8 units a second the bomb could cover 4 in this
    // time, so the slow case does reach it.
    w.loop.advance(0.5);
    EXPECT_EQ(!bomb, c.blows) << c.speed << (c.onGround ? " on ground" : " on plain floor");
    EXPECT_EQ(w.effects("ExplodeParticle"), c.blows ? 1 : 0) << c.speed;
  }
}

TEST(PinWheel, ASecondUseDuringASpinRestartsIt) {
  Posed p(false);
  auto& pin = p.kit<PinWheel>("kits/PinWheel.json");
  pin.useCount = 2;
  pin.launchDuration = 1.0f;
  pin.Attach(*p.doll);
  p.doll->StartSimulate(0, nullptr);
  pin.StartSimulate(*p.doll);
  ASSERT_FALSE(pin.fan->activeSelf());

  EXPECT_EQ(pin.useKit(), 1);
  EXPECT_TRUE(pin.spinning());
  EXPECT_TRUE(pin.fan->activeSelf());
  p.w.loop.advance(0.6);
  // Pressed again at 0.6 s, the one-second spin ends at 1.6 s and not at 1.0 s; the checks at 1.1
  // s and 1.7 s fall on either side of that.
  EXPECT_EQ(pin.useKit(), 0);
  EXPECT_EQ(pin.spinsStarted(), 2);
  // 1.1 s after the first use: the first spin would be over, the restarted one is not.
  p.w.loop.advance(0.5);
  EXPECT_TRUE(pin.spinning());
  EXPECT_TRUE(pin.fan->activeSelf());
  p.w.loop.advance(0.6);
  EXPECT_FALSE(pin.spinning());
  EXPECT_FALSE(pin.fan->activeSelf());
  // Used up: a press changes nothing and the pinwheel stays on the doll.
  EXPECT_EQ(pin.useKit(), 0);
  EXPECT_EQ(pin.spinsStarted(), 2);
  EXPECT_NE(pin.joint(), nullptr);
}

TEST(Missile, InSlowMotionItPushesLessForTheSameGameTime) {
  float climb[2] = {0, 0};
  for (int slow = 0; slow < 2; ++slow) {
    Posed p(false);
    auto& m = p.kit<Missile>("kits/Missile.json");
    m.Attach(*p.doll);
    p.doll->StartSimulate(0, nullptr);
    m.StartSimulate(*p.doll);
    if (slow) {
      p.w.engine.time().setTimeScale(0.5f);
      p.w.engine.time().setFixedDeltaTime(1.0f / 120.0f);
    }
    DollPart* hip = p.doll->findPart("Hip");
    float y0 = hip->transform().position().y;
    Ref<Missile> ref(&m);
    m.useKit();
    double start = p.w.engine.time().time();
    // Sample just before the burn ends, in game time.
    p.w.loop.runUntil([&] { return p.w.engine.time().time() - start >= m.launchDuration - 0.1; }, 10);
    ASSERT_TRUE(ref) << "still burning";
    climb[slow] = hip->transform().position().y - y0;
    p.w.loop.runUntil([&] { return !ref; }, 10);
    EXPECT_EQ(p.w.effects("ExplodeParticle"), 1);
  }
  // The first check makes sure there was a climb to compare. Had the normal run climbed 2 units,
  // the slow one would have to stay under 1.5.
  EXPECT_GT(climb[0], 0.5f);
  EXPECT_LT(climb[1], climb[0] * 0.75f);
}

}  // namespace
}  // namespace rf::testing
