// Pose choice before the launch: wrapping around a family, families switching, missing
// families and poses, and the joint angles a pose puts on the parts.

#include "engine/audio/audio_source.h"
#include "engine/render/renderers.h"
#include "tests/game/doll/doll_fixture.h"

namespace rf::testing {
namespace {

// Builds a world with one stick doll for each test and keeps references to the parts the tests
// use. Poses are requested through the doll, which remembers a family and an index, and read back
// from the anima, which names the pose shown. The member order matters: gc, doll and anima are
// references initialised by way of w, so w has to be declared before them.
struct PoseFixture : ::testing::Test {
  DollWorld w;
  GameController& gc = w.addController();
  Doll& doll = w.spawnDoll({0, 1.6f, 0});
  DollAnima& anima = *doll.anima;
};

struct WrapCase {
  const char* name;
  int start;
  int nextSteps;  // positive: nextPose that often; negative: prevPose
  int expected;
};

TEST_F(PoseFixture, NextAndPrevWrapAroundTheFamily) {
  // NoVehicle has poses 0 to 2, so the wrap lies between 2 and 0. Three steps back from 2 pass 1
  // and 0 and come round to 2 again.
  const WrapCase cases[] = {
      {"next from the first", 0, 1, 1},
      {"next from the last wraps to 0", 2, 1, 0},
      {"prev from 0 wraps to the last", 0, -1, 2},
      {"prev from the middle", 1, -1, 0},
      {"a full turn forward", 1, 3, 1},
      {"a full turn back", 2, -3, 2},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    doll.loadPose("NoVehicle", c.start);
    // A wrong start index would make the steps below count from the wrong pose, so the test stops
    // here.
    ASSERT_EQ(doll.currentPose, c.start);
    for (int i = 0; i < std::abs(c.nextSteps); ++i) c.nextSteps > 0 ? doll.nextPose() : doll.prevPose();
    EXPECT_EQ(doll.currentPose, c.expected);
    // A pose is named by its family followed by its index, so this shows that the visible figure
    // followed the remembered index.
    EXPECT_EQ(anima.shownPose(), "NoVehicle" + std::to_string(c.expected));
  }
}

TEST_F(PoseFixture, AnotherFamilyStartsAtZeroAndTheSameOneKeepsTheIndex) {
  // This load makes NoVehicle the remembered family, so that the next one counts as a request
  // within the same family. Its own index is not checked.
  doll.loadPose("NoVehicle", 2);
  doll.loadPose("NoVehicle", 1);
  EXPECT_EQ(doll.currentPose, 1) << "same family keeps the index asked for";
  doll.loadPose("Bicycle", 1);
  EXPECT_EQ(doll.currentPose, 0) << "another family starts at its pose 0";
  EXPECT_EQ(doll.savedPrefix, "Bicycle");
  doll.nextPose();
  EXPECT_EQ(doll.currentPose, 1);
  doll.nextPose();
  EXPECT_EQ(doll.currentPose, 0) << "Bicycle has two poses";

  // The index is already 0 after the wrap above. Setting it to 2 by hand gives the switch to
  // Cannon something to reset.
  doll.currentPose = 2;
  doll.loadPose("Cannon");
  EXPECT_EQ(doll.currentPose, 0);
  doll.prevPose();
  EXPECT_EQ(doll.currentPose, 0) << "Cannon has a single pose";
}

TEST_F(PoseFixture, AFamilyTheTemplateLacksFallsBackWithOneLogLine) {
  // The stick doll rides every vehicle; take one family away to stand for a doll that does not.
  std::erase_if(anima.poses, [](const DollAnima::Pose& p) { return p.name.rfind("Bicycle", 0) == 0; });
  doll.loadPose("NoVehicle", 2);
  // Lines logged earlier are left out by counting from here. The two counts below then show that
  // the request added one line and that it names Bicycle0.
  int before = w.log.count("no pose");
  doll.loadPose("Bicycle", 0);
  EXPECT_EQ(w.log.count("no pose Bicycle0"), 1);
  EXPECT_EQ(w.log.count("no pose"), before + 1);
  EXPECT_EQ(anima.shownPose(), "NoVehicle0");
  EXPECT_EQ(doll.currentPose, 0);
  // The family asked for is remembered even though NoVehicle0 is on show, so the remembered prefix
  // and the shown pose can differ.
  EXPECT_EQ(doll.savedPrefix, "Bicycle");
}

TEST_F(PoseFixture, AnUnknownPrefixSaysSoAndNextFallsBackToZero) {
  doll.loadPose("Hovercraft", 0);
  // Loading the unknown family may log the line too, so only the rise caused by nextPose is
  // checked.
  int said = w.log.count("no pose name!");
  doll.nextPose();
  EXPECT_EQ(doll.currentPose, 0);
  EXPECT_GT(w.log.count("no pose name!"), said);
  EXPECT_EQ(anima.getMaxPose("Hovercraft"), -1);
  EXPECT_FALSE(anima.checkHasPose("NoVehicle", 3));
  EXPECT_TRUE(anima.checkHasPose("NoVehicle", 2));
  EXPECT_FALSE(anima.checkHasPose("NoVehicle", -1));
}

TEST_F(PoseFixture, APoseTurnsEveryListedPartFromTheRestFigure) {
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    doll.loadPose("NoVehicle", index);
    const DollAnima::Pose* pose = anima.findPose("NoVehicle" + std::to_string(index));
    ASSERT_NE(pose, nullptr);
    // Only the parts listed by the pose are compared here. A part the pose leaves out is not
    // looked at, which is why the knee gets its own check at the end.
    for (const DollAnima::JointAngle& ja : pose->angles) {
      DollPart* part = doll.findPart(ja.part);
      ASSERT_NE(part, nullptr) << ja.part;
      EXPECT_NEAR(part->poseAngle(), ja.angle, 1e-3) << ja.part;
    }
  }
  // Back to a pose that leaves a part out puts that part back to rest.
  doll.loadPose("NoVehicle", 1);
  // The knee could still be bent from pose 2, the last one of the loop, if loading a pose set only
  // the parts it lists.
  EXPECT_NEAR(doll.findPart("RightKnee")->poseAngle(), 0, 1e-3);
}

TEST_F(PoseFixture, JointsMeasureFromTheRestFigureAfterALaunchFromAPose) {
  // Makes NoVehicle the remembered family first, so that the next load keeps index 2 instead of
  // starting the family at 0.
  doll.loadPose("NoVehicle");
  doll.loadPose("NoVehicle", 2);
  w.loop.frame();
  // The doll is launched directly and not through the controller's own start, so the controller's
  // state has to be set by hand.
  gc.setState(GAMESTATE::SIMULATING);
  doll.StartSimulate(0, nullptr);
  for (DollPart* p : doll.allParts()) {
    HingeJoint* j = p->partHingeJoint.get();
    if (!j) continue;
    // No frame runs between the launch and this reading, so the limbs have had no time to swing. A
    // joint that took the posed figure as its zero would read about 0 here instead of the pose
    // angle.
    EXPECT_NEAR(j->angle(), p->poseAngle(), 0.05) << p->gameObject().name();
  }
  // Poses are for before the launch only.
  doll.loadPose("NoVehicle", 0);
  EXPECT_EQ(anima.shownPose(), "NoVehicle2");
}

TEST_F(PoseFixture, EditorPosesComeFromTheFamilyTables) {
  for (int i = 0; i < 20; ++i) {
    // The argument alternates between 0 and 1, giving ten calls with each. Every choice must lead
    // to a pose that the template really has.
    doll.nextPoseEditor(i % 2);
    const std::string& shown = anima.shownPose();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(anima.findPose(shown), nullptr) << "a pose of the template, or the fallback: " << shown;
  }
  EXPECT_EQ(doll.currentPose, 0) << "the editor's choice leaves the remembered pose alone";
  EXPECT_TRUE(doll.savedPrefix.empty());
}

}  // namespace
}  // namespace rf::testing

namespace rf::testing {
namespace {

TEST_F(PoseFixture, TheStickDollHasEveryPartWithLimitsThatReachEveryPoseAndPosture) {
  w.loop.frame();  // parts set up
  EXPECT_EQ(doll.parts.size(), std::size(kDollPartNames));
  struct Rule {
    const char* name;
    float multiplier;
    bool left;
    int order;
  };
  const Rule rules[] = {
      {"Hip", 1.25f, false, 5},        {"Spine", 1.25f, false, 5},   {"Chest", 1.25f, false, 5},
      {"Head", 1.25f, false, 5},       {"RightArm", 1, false, 10},   {"RightHand", 1, false, 10},
      {"LeftArm", 1, true, 2},         {"LeftHand", 1, true, 2},     {"RightLeg", 1, false, 10},
      {"RightKnee", 1, false, 10},     {"LeftLeg", 1, true, 2},      {"LeftKnee", 1, true, 2},
      {"RightFoot", 0.75f, false, 10}, {"LeftFoot", 0.75f, true, 2},
  };
  for (const Rule& r : rules) {
    SCOPED_TRACE(r.name);
    DollPart* p = doll.findPart(r.name);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->partDamageMulti, r.multiplier);
    EXPECT_EQ(p->baseColor, r.left ? doll.alterColor : doll.mainColor);
    // The cast gives null when the first sprite is of another renderer type, so it is asserted
    // before the sorting order is read.
    auto* look = dynamic_cast<ShapeRenderer*>(p->listSprite.front().get());
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->sortingOrder, r.order);
    EXPECT_TRUE(p->boneSpite) << "a bone to show";
    EXPECT_TRUE(p->hitAudio && p->boneBreakAudio);
    EXPECT_EQ(p->gameObject().layer(), layers::Doll);

    HingeJoint* j = p->partHingeJoint.get();
    // The hip has no hinge of its own. Leaving the round here skips the joint checks, which need
    // one.
    if (std::string_view(r.name) == "Hip") {
      EXPECT_EQ(j, nullptr);
      continue;
    }
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->connectedBody()->gameObject().getComponent<DollPart>(), p->connected.get());
    EXPECT_FLOAT_EQ(j->breakForce(), static_cast<float>(doll.partJointBreakForce));
    ASSERT_TRUE(j->useLimits());
    // Zero is the rest figure, so it has to lie within the limits even for a part that no pose or
    // posture mentions.
    std::vector<float> wanted = {0};
    for (const DollAnima::Pose& pose : anima.poses)
      for (const DollAnima::JointAngle& ja : pose.angles)
        if (ja.part == r.name) wanted.push_back(ja.angle);
    for (const PostureAngles& row : postureTable())
      if (row.part == r.name)
        wanted.insert(wanted.end(), {row.groundDefend, row.flyUp, row.flyDownFirst, row.flyDownSecond});
    // A limit narrower than one of these angles would stop the joint before it reached that pose
    // or posture.
    for (float a : wanted) {
      EXPECT_GE(a, j->limits().min);
      EXPECT_LE(a, j->limits().max);
    }
  }
  EXPECT_EQ(doll.parts.count("ZOR_Body"), 0u);
}

}  // namespace
}  // namespace rf::testing
