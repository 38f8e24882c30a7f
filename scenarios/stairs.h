#pragma once
// The shared "stairs" scenario: one rag doll of 11 bodies joined by 10 breakable hinges
// is pushed off the top of a flight of 20 stairs and tumbles down to the floor below.
// Tests, benchmarks and the headless tool build it through the engine; the layout is
// public so a benchmark can build the very same scene on bare Bullet.
//
//   Engine engine;
//   auto scenario = StairsScenario::build(engine, seed);
//   scenario.run(engine, StairsScenario::kSteps);
//   scenario.finalHash();

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace rf {

class Engine;
class GameObject;
class HingeJoint;
class RigidBody;

namespace stairs {

enum class Shape { Box, Capsule };

struct PartSpec {
  const char* name;
  Shape shape;
  Vec3 position;  // centre, standing at the top of the stairs
  Vec3 size;      // Box: full size
  float radius;   // Capsule (upright)
  float height;   // Capsule: full height, caps included
  float mass;
};

struct HingeSpec {
  int part;     // index into parts: the body that carries the joint
  int parent;   // index into parts: its connected body
  Vec3 anchor;  // world position of the pivot, standing
  float minDegrees, maxDegrees;
};

struct BoxSpec {
  Vec3 center, size;
};

struct Layout {
  std::vector<PartSpec> parts;
  std::vector<HingeSpec> hinges;
  std::vector<BoxSpec> stairs;  // the 20 steps, top first, then the floor
  int dollLayer = 2;
  int groundLayer = 1;
  float breakForce = 0;  // and break torque, of every hinge
  Vec3 push;             // velocity given to every part at the start (before the seed's jitter)
  float pushJitter = 0;  // the seed moves the push's x by up to this either way
};

/// The one layout every user of the scenario builds.
const Layout& layout();

}  // namespace stairs

/// Counts what happens to one part: the behaviour the scenario runs on every body.
class StairsPart : public Behaviour {
 public:
  static void describe(Fields<StairsPart>&) {}
  int hits() const { return hits_; }
  int breaks() const { return breaks_; }
  float hardestHit() const { return hardestHit_; }

  void onCollisionEnter(const Collision& c) override;
  void onJointBreak(float force) override;

 private:
  int hits_ = 0;
  int breaks_ = 0;
  float hardestHit_ = 0;
};

class StairsScenario {
 public:
  static constexpr int kSteps = 5400;
  static constexpr float kStepSeconds = 1.0f / 60.0f;

  /// Builds the scene into the engine's active scene (adding a PhysicsWorld when the
  /// engine has none). The seed reseeds engine.random() and varies the push slightly.
  static StairsScenario build(Engine& engine, uint64_t seed);

  /// Runs `steps` frames of one physics step each.
  void run(Engine& engine, int steps) const;

  /// Hex digest of the bit patterns of every body's position and rotation.
  std::string finalHash() const;
  /// Hinges broken so far.
  int jointsBroken() const;
  const std::vector<Ref<RigidBody>>& bodies() const { return bodies_; }
  const std::vector<Ref<HingeJoint>>& joints() const { return joints_; }
  GameObject* doll() const { return doll_.get(); }

 private:
  Ref<GameObject> doll_;
  std::vector<Ref<RigidBody>> bodies_;
  std::vector<Ref<HingeJoint>> joints_;
  std::vector<Ref<StairsPart>> parts_;
};

}  // namespace rf
