#pragma once
// The doll's headless world with the vehicle and trap behaviours registered, a controller
// for the score, a ground to stand on, and small vehicle templates written for the tests.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/physics/joint.h"
#include "game/base/game_setup.h"
#include "game/props/prop_components.h"
#include "game/vehicles/vehicle.h"
#include "game/vehicles/vehicle_components.h"
#include "game/vehicles/vehicle_part.h"
#include "game/vehicles/vehicle_wheel.h"
#include "tests/game/doll/doll_fixture.h"

namespace rf::testing {

struct VehicleWorld {
  /// Sounds play only with the player's "Sound" setting on; the record outlives the world.
  SoundOnRecord sound;
  DollWorld w;
  bool registered = sound.record.registerInstance(w.engine);
  GameController& gc = w.addController();

  VehicleWorld() {
    GameSetup setup(w.engine);
    registerProps(setup);
    registerVehicles(setup);
    for (const char* clip : {"test_engine", "test_rev", "test_hit", "test_crash", "cannon_shot"})
      AudioClipLibrary::of(w.engine).add(clip, 0.5f);
  }

  Scene& scene() { return w.scene(); }
  HeadlessLoop& loop() { return w.loop; }

  /// Loads `j` as a template and spawns it at `at`.
  GameObject& spawn(const nlohmann::json& j, Vec3 at) {
    TemplateResult t = w.engine.templates().load(j, "test:" + j.value("name", std::string()));
    EXPECT_TRUE(t) << t.error;
    return scene().instantiate(*t.root, at, 0);
  }
  GameObject& spawnFile(const std::string& contentFile, Vec3 at) {
    TemplateResult t = w.engine.templates().loadFile(contentPath(contentFile));
    EXPECT_TRUE(t) << t.error;
    return scene().instantiate(*t.root, at, 0);
  }
  /// A doll far away from everything, for launches that do not need one in the seat.
  Doll& bystander() { return w.spawnDoll({-200, 20, 0}); }

  static nlohmann::json body(const std::string& name, Vec3 pos, float mass, std::vector<nlohmann::json> colliders,
                             nlohmann::json joint = nullptr, nlohmann::json children = nlohmann::json::array()) {
    nlohmann::json comps = nlohmann::json::array();
    comps.push_back({{"type", "RigidBody"}, {"mass", mass}, {"isKinematic", true}});
    for (auto& c : colliders) comps.push_back(c);
    if (!joint.is_null()) comps.push_back(joint);
    return {{"name", name},
            {"layer", layers::Vehicle},
            {"position", {pos.x, pos.y}},
            {"components", comps},
            {"children", children}};
  }
  static nlohmann::json boxCollider(float w, float h) { return {{"type", "BoxCollider"}, {"size", {w, h, 1}}}; }
  static nlohmann::json ball(float r) { return {{"type", "SphereCollider"}, {"radius", r}}; }
  static nlohmann::json soundRig() {
    return {{"name", "SoundRig"},
            {"active", false},
            {"children",
             {{{"name", "Hit"}, {"components", {{{"type", "AudioSource"}, {"clip", "test_hit"}}}}},
              {{"name", "Crash"}, {"components", {{{"type", "AudioSource"}, {"clip", "test_crash"}}}}}}}};
  }

  /// A cart: a chassis (no joint), a mast fixed to it, a flag hinged to the mast, and two
  /// motor wheels hinged to the chassis, standing on the ground at y = 0 with its wheels.
  static nlohmann::json cart(int id = 5) {
    using nlohmann::json;
    json flag = body("Flag", {0, 1.2f}, 1, {boxCollider(0.6f, 0.3f)},
                     {{"type", "HingeJoint"}, {"connectedBody", "Chassis/Mast"}});
    json mast = body("Mast", {0, 1.0f}, 4, {boxCollider(0.2f, 1.2f)},
                     {{"type", "FixedJoint"}, {"connectedBody", "Chassis"}}, json::array({flag}));
    json wheelA =
        body("WheelA", {-1.5f, -0.4f}, 5, {ball(0.5f)}, {{"type", "HingeJoint"}, {"connectedBody", "Chassis"}});
    json wheelB =
        body("WheelB", {1.5f, -0.4f}, 5, {ball(0.5f)}, {{"type", "HingeJoint"}, {"connectedBody", "Chassis"}});
    json chassis = body("Chassis", {0, 0.9f}, 30, {boxCollider(4, 0.5f)}, nullptr, json::array({mast, wheelA, wheelB}));
    return {{"name", "TestCart" + std::to_string(id)},
            {"components",
             {{{"type", "Vehicle"},
               {"id", id},
               {"itemName", "Test Cart"},
               {"breakForce", 1e7},
               {"breakTorque", 1e7},
               {"targetVelocity", -600},
               {"force", 300},
               {"prefix", "Car"},
               {"vehicleEngine", "test_engine"},
               {"vehicleRev", "test_rev"},
               {"soundRig", "SoundRig"}},
              {{"type", "AudioSource"}}}},
            {"children", {chassis, soundRig()}}};
  }

  static VehiclePart& part(Vehicle& v, const std::string& name) {
    for (auto& p : v.parts)
      if (p && p->gameObject().name() == name) return *p;
    ADD_FAILURE() << "no part " << name;
    return *v.parts.front();
  }
};

}  // namespace rf::testing
