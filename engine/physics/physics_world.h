#pragma once
// The physics system: one Bullet world per engine, stepped once per fixed step.
//
//   auto& physics = engine.emplace<PhysicsWorld>(engine);
//
// Each step: transforms moved by hand are taken over (dynamic bodies keep their
// velocity, kinematic ones move with the velocity the move implies), joint drives are
// applied, the world advances by one step, dynamic bodies write their poses back to
// their Transforms, joints over their limits break, and the step's joint, trigger and
// collision events are raised, each kind in order of the objects' serials.
//
// Events go to the enabled components of the collider's object and, when that differs,
// of its body's object. Enter, stay and exit of collisions need at least one dynamic body
// in the pair; triggers need a body (dynamic or kinematic) on either side. A pair that
// ends because one side was disabled or stopped colliding raises exit; a side that was
// destroyed ends its pairs silently.
//
// Queries see bodies where the last step, or a RigidBody setter, left them.

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace rf {

class Collider;
class ComponentRegistry;
class HingeJoint;
class Joint;
class RigidBody;
namespace physics {
struct WorldImpl;
}

class PhysicsWorld : public System {
 public:
  static constexpr int kLayerCount = 32;

  /// Also registers the physics components with the engine's registry.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Engine& engine() const { return *engine_; }

  Vec3 gravity() const;
  void setGravity(Vec3 g);
  /// Velocity iterations of the constraint solver (10 by default).
  int solverIterations() const;
  void setSolverIterations(int n);

  // Layers: 0 is "Default"; the others are unnamed until named.
  const std::string& layerName(int layer) const;
  void setLayerName(int layer, std::string name);
  /// The layer with this name, or -1.
  int layerNamed(std::string_view name) const;
  /// A mask of the named layers; unknown names log and add nothing.
  uint32_t layerMask(std::initializer_list<std::string_view> names) const;
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;

  /// Stops (or restarts) collisions between two colliders, also when they touch already.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isIgnoringCollision(const Collider& a, const Collider& b) const;

  // Queries. Rays report the surfaces they enter; a ray starting inside a shape does not
  // hit that shape.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                    uint32_t layerMask = kAllLayers, bool hitTriggers = true);
  /// Every collider along the ray, nearest first (ties by serial).
  std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                     uint32_t layerMask = kAllLayers, bool hitTriggers = true);
  /// Colliders touching or inside the sphere, by serial, measured on the shapes as declared
  /// (a box's corners are sharp; a hull includes its thin collision margin).
  std::vector<Collider*> overlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                       bool hitTriggers = true);

  /// Raises onTriggerEnter(other) on the trigger's side as the world would.
  void deliverTriggerEnter(Collider& trigger, Collider& other);

  // Counters, mostly for tests.
  size_t bodyCount() const;
  size_t jointCount() const;  // joints in the simulation
  uint64_t stepCount() const;
  /// Bodies in the simulation that are not sleeping, kinematic ones included.
  size_t awakeBodyCount() const;
  /// The collider pairs that touched in the last step, triggers included, by serial.
  std::vector<std::pair<Collider*, Collider*>> touchingPairs() const;

  // System.
  void physicsStep(float dt) override;
  void sceneUnloading(Scene& scene) override;

 private:
  friend class Collider;
  friend class HingeJoint;
  friend class Joint;
  friend class RigidBody;
  physics::WorldImpl& impl() { return *impl_; }

  Engine* engine_;
  std::unique_ptr<physics::WorldImpl> impl_;
};

/// Registers RigidBody, BoxCollider, SphereCollider, CapsuleCollider, ConvexCollider,
/// HingeJoint and FixedJoint under those names.
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace rf
