/*
 * Loads templates from JSON, spawns clones from them and checks what is carried over. Described
 * fields are filled by name, and object paths such as "Arm/Hand" become references inside the
 * template; instantiating points these at the matching objects of the clone before awake runs. Bad
 * input yields a result that tests false, with an error naming the file and the place in it, and
 * leaves no template to be found. The last test covers sharing parsed files between the libraries
 * of different engines, which is a process-wide switch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

// Not a component, but its own describe lets it be loaded as a nested object, and unknown members
// inside it are reported with the full path, as in /spring/k.
struct Spring {
  float strength = 1;
  float damper = 0;
  static void describe(Fields<Spring>& f) { f("strength", &Spring::strength)("damper", &Spring::damper); }
};

struct Mover : Behaviour {
  float speed = 1;
  int count = 0;
  std::string label;
  Vec3 offset;
  Color tint;
  Spring spring;
  std::vector<float> steps;
  Ref<GameObject> target;
  Ref<Mover> buddy;
  std::vector<Ref<GameObject>> marks;
  bool awokeWithTarget = false;
  int runtimeOnly = 0;  // not described: starts fresh in clones

  // Recorded here because a later look at target could not tell whether it was set before or after
  // awake.
  void awake() override { awokeWithTarget = static_cast<bool>(target); }
  static void describe(Fields<Mover>& f) {
    f("speed", &Mover::speed)("count", &Mover::count)("label", &Mover::label)("offset", &Mover::offset)(
        "tint", &Mover::tint)("spring", &Mover::spring)("steps", &Mover::steps)("target", &Mover::target)(
        "buddy", &Mover::buddy)("marks", &Mover::marks);
  }
};

struct FastMover : Mover {
  float boost = 2;
  // base<Mover>() brings in the inherited fields; without it the "speed" given to the FastMover in
  // the robot JSON would be an unknown field.
  static void describe(Fields<FastMover>& f) { f.base<Mover>()("boost", &FastMover::boost); }
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The "type" member in the JSON is matched against these names, and one that is not registered
    // makes the load fail.
    engine.components().add<Mover>("Mover");
    engine.components().add<FastMover>("FastMover");
  }
  Engine engine;
};

// buddy is given as the path of an object although the field refers to a Mover: the FastMover on
// Arm fits because it derives from Mover. Paths start at the object that holds the component, so
// Hand is reached as Arm/Hand.
const char* kRobot = R"({
  "name": "Robot", "position": [1, 2, 0], "rotation": 90, "scale": 2,
  "components": [{"type": "Mover", "speed": 3.5, "count": 7, "label": "hi", "offset": {"x": 1, "y": -1},
                  "tint": "#ff000080", "spring": {"strength": 40, "damper": 2}, "steps": [1, 2, 3],
                  "target": "Arm/Hand", "buddy": "Arm", "marks": ["", "Arm"]}],
  "children": [
    {"name": "Arm", "position": [1, 0], "components": [{"type": "FastMover", "boost": 5, "speed": 9}],
     "children": [{"name": "Hand", "layer": 4, "tag": "Grip"}]}
  ]
})";

TEST_F(TemplateTest, LoadsFieldsAndClonesWithReferencesRemapped) {
  auto r = engine.templates().load(nlohmann::json::parse(kRobot), "robot.json");
  ASSERT_TRUE(r) << r.error;
  Mover* tm = r.root->getComponent<Mover>();
  ASSERT_NE(tm, nullptr);
  EXPECT_FALSE(tm->awoken()) << "templates never run";

  // The position and rotation given here replace the template's own [1, 2, 0] and 90, while its
  // scale of 2 is kept.
  GameObject& clone = engine.scene().instantiate(*r.root, {10, 0, 0}, 0);
  auto* m = clone.getComponent<Mover>();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->awoken());
  EXPECT_TRUE(m->awokeWithTarget) << "references are wired before awake";
  EXPECT_FLOAT_EQ(m->speed, 3.5f);
  EXPECT_EQ(m->count, 7);
  EXPECT_EQ(m->label, "hi");
  EXPECT_EQ(m->offset, (Vec3{1, -1, 0}));
  // The last two hex digits of #ff000080 are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(m->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(m->spring.strength, 40);
  EXPECT_EQ(m->steps, (std::vector<float>{1, 2, 3}));
  Transform* hand = clone.transform().find("Arm/Hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(m->target.get(), &hand->gameObject()) << "points into the clone, not the template";
  EXPECT_EQ(hand->gameObject().layer(), 4);
  EXPECT_EQ(hand->gameObject().tag(), "Grip");
  auto* fast = clone.transform().find("Arm")->gameObject().getComponent<FastMover>();
  ASSERT_NE(fast, nullptr);
  EXPECT_EQ(m->buddy.get(), fast);
  EXPECT_FLOAT_EQ(fast->boost, 5);
  EXPECT_FLOAT_EQ(fast->speed, 9);
  ASSERT_EQ(m->marks.size(), 2u);
  EXPECT_EQ(m->marks[0].get(), &clone);
  EXPECT_EQ(clone.transform().position(), (Vec3{10, 0, 0}));
  EXPECT_FLOAT_EQ(clone.transform().localScale().x, 2);

  // A clone of a live clone copies described fields only.
  m->runtimeOnly = 5;
  m->speed = 4;
  GameObject& second = engine.scene().instantiate(clone);
  auto* m2 = second.getComponent<Mover>();
  EXPECT_FLOAT_EQ(m2->speed, 4);
  EXPECT_EQ(m2->runtimeOnly, 0);
  // References are mapped anew when the source is a live object too: this target is the second
  // clone's own Hand, not the first one's.
  EXPECT_EQ(m2->target.get(), &second.transform().find("Arm/Hand")->gameObject());
}

struct BadCase {
  const char* json;
  const char* expectedError;
};

class TemplateErrors : public TemplateTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(TemplateErrors, NameTheFileAndThePath) {
  auto r = engine.templates().load(nlohmann::json::parse(GetParam().json), "content/bad.json");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error, GetParam().expectedError);
  // A failed load must not leave a half-built template behind under its name.
  EXPECT_EQ(engine.templates().find("Bad"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrors,
    ::testing::Values(
        BadCase{R"({"name":"Bad","components":[{"type":"Mover","sped":1}]})",
                "content/bad.json: /components/0/sped: unknown field"},
        BadCase{R"({"name":"Bad","children":[{"name":"A","components":[{"type":"Mover","spring":{"k":1}}]}]})",
                "content/bad.json: /children/0/components/0/spring/k: unknown field"},
        BadCase{R"({"name":"Bad","components":[{"type":"Nope"}]})",
                "content/bad.json: /components/0/type: unknown component type 'Nope'"},
        BadCase{R"({"name":"Bad","components":[{"type":"Mover","target":"Missing"}]})",
                "content/bad.json: /components/0/target: no object at path 'Missing'"},
        BadCase{R"({"name":"Bad","components":[{"type":"Mover","count":"three"}]})",
                "content/bad.json: /components/0/count: expected an integer"},
        BadCase{R"({"name":"Bad","colour":1})", "content/bad.json: /colour: unknown member"},
        BadCase{R"({"name":"Bad","components":[{"type":"Mover","count":4294967296}]})",
                "content/bad.json: /components/0/count: integer out of range for this field"},
        BadCase{R"({"name":"Bad","components":[{"type":"Mover","count":3.3e85}]})",
                "content/bad.json: /components/0/count: expected an integer"},
        BadCase{R"({"name":"Bad","components":[{"type":"Mover","count":18446744073709551615}]})",
                "content/bad.json: /components/0/count: expected an integer in range"},
        BadCase{R"({"name":"Bad","components":[{"type":"N\u001bpe"}]})",
                "content/bad.json: /components/0/type: unknown component type 'N\\x1bpe'"}));

/// An object whose only child has one child ... `depth` objects in all.
std::string nestedChildren(int depth) {
  std::string s;
  // Plain loops write all the opening halves and later the matching closing ones, so building the
  // text takes no recursion however deep it gets.
  for (int i = 0; i < depth; ++i) s += R"({"name":"N","children":[)";
  s += R"({"name":"Leaf"})";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s;
}

TEST_F(TemplateTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  struct Case {
    std::string json;
    bool loads;
  };
  // Puts the depth into a field's value instead of into children, so the limit has to cover the
  // whole document and not just the object tree.
  const std::string deepField = R"({"name":"Bad","components":[{"type":"Mover","steps":)" + std::string(20'000, '[') +
                                std::string(20'000, ']') + "}]}";
  // Each nested object adds two JSON levels, its braces and its children array. Twenty of them
  // plus the leaf make 41, under the limit of 64.
  for (const Case& c : {Case{nestedChildren(20'000), false}, Case{deepField, false}, Case{nestedChildren(20), true}}) {
    auto r = engine.templates().load(nlohmann::json::parse(c.json), "content/deep.json");
    EXPECT_EQ(bool(r), c.loads) << r.error;
    if (!c.loads) {
      EXPECT_EQ(r.error, "content/deep.json: /: nests deeper than 64 levels");
    }
  }
}

TEST_F(TemplateTest, InactiveTemplateRootSpawnsInactive) {
  auto r = engine.templates().load(
      nlohmann::json::parse(R"({"name":"Hidden","active":false,"components":[{"type":"Mover"}]})"), "h.json");
  ASSERT_TRUE(r) << r.error;
  GameObject& clone = engine.scene().instantiate(*r.root);
  // The clone takes over the inactive flag, so its awake waits until setActive(true) runs it
  // within the call.
  EXPECT_FALSE(clone.activeSelf());
  EXPECT_FALSE(clone.getComponent<Mover>()->awoken());
  clone.setActive(true);
  EXPECT_TRUE(clone.getComponent<Mover>()->awoken());
}

TEST(SharedParsedFiles, LibrariesShareAFileParsedOnceUntilItChanges) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / "crate.json";
  auto tagOf = [&] {
    // A new engine on each call has a template library that has loaded nothing yet, so an old tag
    // can only come from the process-wide shared parses.
    Engine engine;
    TemplateResult r = engine.templates().loadFile(file);
    // A failed load returns its error in place of the tag, so the comparison that fails prints the
    // reason.
    return r ? r.root->tag() : std::string("(not loaded: ") + r.error + ")";
  };
  // Rewritten with the same size, then given its old write time back: a library that reads
  // the file sees the new tag, one handed the shared parse the old one.
  auto rewriteKeepingTime = [&](const std::string& bytes) {
    // Read before the write, because putBytes gives the file a new time.
    const auto written = std::filesystem::last_write_time(file);
    testing::putBytes(file, bytes);
    std::filesystem::last_write_time(file, written);
  };
  testing::putBytes(file, R"({"name": "Crate", "tag": "oak"})");

  EXPECT_EQ(tagOf(), "oak") << "off by default";
  rewriteKeepingTime(R"({"name": "Crate", "tag": "elm"})");
  EXPECT_EQ(tagOf(), "elm") << "without sharing every library reads the file";

  TemplateLibrary::shareParsedFiles(true);
  EXPECT_EQ(tagOf(), "elm");
  rewriteKeepingTime(R"({"name": "Crate", "tag": "ash"})");
  EXPECT_EQ(tagOf(), "elm") << "the second library is handed the first one's parse";
  testing::putBytes(file, R"({"name": "Crate", "tag": "pine"})");
  // Moved on by five seconds so that the time differs even on file systems with coarse time
  // stamps.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
  EXPECT_EQ(tagOf(), "pine") << "a file written since is parsed again";
  // The old time is put back, so only the size, one letter more than "pine", tells that the file
  // changed.
  rewriteKeepingTime(R"({"name": "Crate", "tag": "cedar"})");
  EXPECT_EQ(tagOf(), "cedar") << "a file of another size is parsed again";

  // The switch is static and outlasts the engines made here, so it goes back to its default for
  // tests that run later in this process.
  TemplateLibrary::shareParsedFiles(false);
  rewriteKeepingTime(R"({"name": "Crate", "tag": "yew!"})");
  EXPECT_EQ(tagOf(), "yew!") << "switched off, the shared parses are dropped";
}

}  // namespace
}  // namespace rf
