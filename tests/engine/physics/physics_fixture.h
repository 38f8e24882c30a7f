/*
 * Lets a test build objects in the engine's scene, advance time in frames and read back the
 * physics callbacks they received. The builders return references to scene objects, which the test
 * adjusts before it calls `steps` or `stepUntil`. `log` attaches a recorder to an object; it has
 * to be there before the frames of interest, since callbacks that came earlier are not in it.
 */
#pragma once
// A headless engine with a physics world and helpers that build bodies the way content
// does: objects with components.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace rf::testing {

/// Writes down every physics callback its object receives.
struct EventLog : Behaviour {
  // `collision` is filled for collision events alone and `force` for "jointBreak" alone. `other`
  // is empty for a joint break, and for a collision that names no object.
  struct Entry {
    std::string kind;  // "collisionEnter", "triggerStay", "jointBreak", ...
    std::string other;
    Collision collision;
    float force = 0;
  };
  std::vector<Entry> entries;

  void onCollisionEnter(const Collision& c) override { add("collisionEnter", c); }
  void onCollisionStay(const Collision& c) override { add("collisionStay", c); }
  void onCollisionExit(const Collision& c) override { add("collisionExit", c); }
  void onTriggerEnter(Collider& o) override { entries.push_back({"triggerEnter", o.gameObject().name(), {}, 0}); }
  void onTriggerStay(Collider& o) override { entries.push_back({"triggerStay", o.gameObject().name(), {}, 0}); }
  void onTriggerExit(Collider& o) override { entries.push_back({"triggerExit", o.gameObject().name(), {}, 0}); }
  void onJointBreak(float f) override { entries.push_back({"jointBreak", "", {}, f}); }

  int count(const std::string& kind) const {
    int n = 0;
    for (auto& e : entries) n += e.kind == kind ? 1 : 0;
    return n;
  }
  // Points into `entries`, so a later callback that grows the vector can leave it dangling; read
  // it before stepping on.
  const Entry* first(const std::string& kind) const {
    for (auto& e : entries)
      if (e.kind == kind) return &e;
    return nullptr;
  }

 private:
  void add(const char* kind, const Collision& c) {
    entries.push_back({kind, c.gameObject ? c.gameObject->name() : "", c, 0});
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Must stay the first member: `physics` and `loop` are built from it, and members are
  // initialised in declaration order.
  Engine engine;
  PhysicsWorld& physics = engine.emplace<PhysicsWorld>(engine);
  HeadlessLoop loop{engine};

  Scene& scene() { return engine.scene(); }

  /// A static box (no body) whose top face is at `top`.
  GameObject& ground(float top = 0, float width = 40, const std::string& name = "ground") {
    auto& g = scene().createObject(name);
    // The box is 1 tall, so its centre lies half a unit below the face: `top` = 0 puts it at y =
    // -0.5.
    g.transform().setPosition({0, top - 0.5f, 0});
    g.addComponent<BoxCollider>().setSize({width, 1, 1});
    return g;
  }

  GameObject& box(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}, float mass = 1) {
    auto& o = scene().createObject(name);
    o.transform().setPosition(position);
    auto& rb = o.addComponent<RigidBody>();
    rb.setMass(mass);
    o.addComponent<BoxCollider>().setSize(size);
    return o;
  }

  GameObject& ball(const std::string& name, Vec3 position, float radius = 0.5f, float mass = 1) {
    auto& o = scene().createObject(name);
    o.transform().setPosition(position);
    o.addComponent<RigidBody>().setMass(mass);
    o.addComponent<SphereCollider>().setRadius(radius);
    return o;
  }

  /// A 1 x 1 box without gravity or angular drag.
  GameObject& floating(float mass) {
    // The position is left at its default; a test that wants the box elsewhere moves it.
    auto& o = scene().createObject("floating");
    auto& rb = o.addComponent<RigidBody>();
    rb.setMass(mass);
    rb.setUseGravity(false);
    rb.setAngularDrag(0);
    o.addComponent<BoxCollider>();
    return o;
  }

  // Dereferences without a check, so the object must already have a body; the same goes for
  // `collider`.
  static RigidBody& body(GameObject& o) { return *o.getComponent<RigidBody>(); }
  static Collider& collider(GameObject& o) { return *o.getComponent<Collider>(); }
  static EventLog& log(GameObject& o) {
    // An existing log is reused, so repeated calls keep the entries gathered so far.
    if (auto* l = o.getComponent<EventLog>()) return *l;
    return o.addComponent<EventLog>();
  }

  /// Runs physics steps (one per frame) until `pred` holds; false after `maxSteps`.
  template <class P>
  bool stepUntil(P pred, int maxSteps) {
    // The test comes before each frame, so a condition that already holds costs no step. The check
    // after the loop covers the last frame.
    for (int i = 0; i < maxSteps; ++i) {
      if (pred()) return true;
      loop.frame();
    }
    return pred();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) loop.frame();
  }
};

}  // namespace rf::testing
