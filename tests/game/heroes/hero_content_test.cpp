// The hero dolls are the stick doll with their own look and gear: the same body parts,
// joints and poses (so every pose family and every tuning of the stick doll holds for
// them), their own colours, name and sounds.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "game/heroes/try_doll.h"

namespace rf::testing {
namespace {

using nlohmann::json;

json load(const std::string& file) {
  std::ifstream in(std::string(RAGFALL_SOURCE_DIR) + "/content/dolls/" + file);
  EXPECT_TRUE(in.good()) << file;
  return json::parse(in, nullptr, false);
}

/// The body as physics sees it: every object that is not a hero's addition, with its
/// pose and its bodies, colliders and joints, colours and looks left out.
json skeleton(const json& o) {
  json out = json::object();
  out["name"] = o["name"];
  for (const char* k : {"position", "rotation", "layer", "active"})
    if (o.contains(k)) out[k] = o[k];
  json comps = json::array();
  for (const json& c : o.value("components", json::array())) {
    const std::string t = c["type"];
    if (t == "RigidBody" || t == "BoxCollider" || t == "SphereCollider" || t == "CapsuleCollider" || t == "HingeJoint")
      comps.push_back(c);
  }
  out["components"] = comps;
  json kids = json::array();
  for (const json& ch : o.value("children", json::array())) {
    if (ch.value("tag", "") == "SpecialPart") continue;  // a hero's accessory
    kids.push_back(skeleton(ch));
  }
  out["children"] = kids;
  return out;
}

/// The hero's gear objects (showers, ropes, the skill sound) are not part of the body.
json withoutGear(json s) {
  static const std::set<std::string> gear = {"SwingRope",   "HookRope",    "Skill",
                                             "BladeShower", "SpearShower", "ShieldShower"};
  std::function<void(json&)> strip = [&](json& o) {
    json kept = json::array();
    for (json& ch : o["children"])
      if (!gear.count(ch["name"].get<std::string>())) {
        strip(ch);
        kept.push_back(ch);
      }
    o["children"] = kept;
  };
  strip(s);
  return s;
}

json field(const json& doll, const char* type, const char* name) {
  for (const json& c : doll["components"])
    if (c["type"] == type) return c.value(name, json());
  return json();
}

class HeroContent : public ::testing::TestWithParam<int> {};

TEST_P(HeroContent, SameBodyAndPosesAsTheStickDollWithItsOwnLook) {
  const int id = GetParam();
  const json stick = load("doll0.json");
  const json hero = load("doll" + std::to_string(id) + ".json");
  ASSERT_FALSE(hero.is_discarded());
  json a = withoutGear(skeleton(stick)), b = withoutGear(skeleton(hero));
  a.erase("name");
  b.erase("name");
  // Compared whole, reported briefly: the bodies are long.
  EXPECT_TRUE(a == b) << "the body differs from the stick doll's; run scripts/make_hero_dolls.py";
  const json stickPoses = field(stick, "DollAnima", "poses"), heroPoses = field(hero, "DollAnima", "poses");
  EXPECT_TRUE(stickPoses == heroPoses) << "pose table: the stick doll has " << stickPoses.size() << " poses, the hero "
                                       << heroPoses.size();
  for (const char* tuning : {"partBreakForce", "partJointBreakForce", "minDamage", "pushForce", "Holders",
                             "springForce", "holderBreakForce", "pushStart", "pushEnd"})
    EXPECT_EQ(field(stick, "Doll", tuning), field(hero, "Doll", tuning)) << tuning;

  EXPECT_EQ(field(hero, "Doll", "id"), id);
  Engine noGame;
  EXPECT_EQ(field(hero, "Doll", "itemName"), TryDoll::heroName(noGame, id)) << "the name shown is the hero's own";
  EXPECT_NE(field(hero, "Doll", "mainColor"), field(stick, "Doll", "mainColor"));
  EXPECT_FALSE(field(hero, "Doll", "skillClip").get<std::string>().empty());
  for (int other = 1; other <= 6; ++other) {
    if (other == id) continue;
    EXPECT_NE(field(hero, "Doll", "mainColor"),
              field(load("doll" + std::to_string(other) + ".json"), "Doll", "mainColor"))
        << "heroes " << id << " and " << other << " look alike";
  }
}

INSTANTIATE_TEST_SUITE_P(Heroes, HeroContent, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int>& i) { return "doll" + std::to_string(i.param); });

}  // namespace
}  // namespace rf::testing
