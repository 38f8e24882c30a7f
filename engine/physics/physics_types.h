#pragma once
// Plain value types shared by the physics components and the world: force modes, body
// constraints, materials, collision records and query results.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace rf {

class Collider;
class GameObject;
class RigidBody;

namespace physics {
/// Kinetic energy per kilogram (J/kg, rotation included) under which a body at rest may
/// sleep, measured on its velocities summed over a fifth of a second (world_impl.h). The
/// usual figure of game physics: a doll that lies still or trembles on the spot sleeps
/// within half a second; one that still creeps at a few centimetres a second does not.
inline constexpr float kDefaultSleepThreshold = 0.005f;
}  // namespace physics

/// How addForce and friends interpret their vector.
enum class ForceMode {
  Force,          // mass-dependent, spread over the step (N)
  Acceleration,   // mass-independent, spread over the step (m/s^2)
  Impulse,        // mass-dependent, at once (N s)
  VelocityChange  // mass-independent, at once (m/s)
};

/// Frozen axes of a rigid body as bit flags; the numbers are stable so content can
/// write them as integers (10 + 16 + 32 = the plane of play).
enum class RigidBodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
  return static_cast<RigidBodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidBodyConstraints operator&(RigidBodyConstraints a, RigidBodyConstraints b) {
  return static_cast<RigidBodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidBodyConstraints operator~(RigidBodyConstraints a) {
  return static_cast<RigidBodyConstraints>(~static_cast<int>(a) & static_cast<int>(RigidBodyConstraints::FreezeAll));
}
constexpr bool any(RigidBodyConstraints a) { return static_cast<int>(a) != 0; }

/// Surface response of a collider. Pairs combine by averaging, both friction and bounce.
struct PhysicsMaterial {
  float friction = 0.6f;
  float bounciness = 0.0f;
  static void describe(Fields<PhysicsMaterial>& f) {
    f("friction", &PhysicsMaterial::friction)("bounciness", &PhysicsMaterial::bounciness);
  }
  bool operator==(const PhysicsMaterial&) const = default;
};

struct ContactPoint {
  Vec3 point;            // on the other collider's surface
  Vec3 normal;           // points from the other collider towards this one
  float separation = 0;  // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

/// What a collision callback receives, seen from the receiving side. The pointers are
/// valid for the duration of the callback only.
struct Collision {
  RigidBody* rigidbody = nullptr;    // the other body; null for a static collider
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  /// The other body's velocity minus this one's, both taken before the step's solver ran.
  Vec3 relativeVelocity;
  std::vector<ContactPoint> contacts;
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  RigidBody* rigidbody = nullptr;  // the body the collider belongs to, if any
};

/// An axis-aligned box in world space.
struct Bounds {
  Vec3 center;
  Vec3 extents;  // half sizes
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
};

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace rf
