#pragma once
// Collision shapes. A collider belongs to the nearest RigidBody on its object or up its
// parents; without one it is static. Sizes are in the object's local units and scale
// with Transform::lossyScale. Triggers report overlaps instead of colliding.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/physics/physics_types.h"

namespace rf {

class PhysicsWorld;
namespace physics {
struct ColliderState;
struct WorldImpl;
}  // namespace physics

/// The shape parameters a collider hands to the world, already in world units.
struct ShapeSpec {
  enum class Kind { Box, Sphere, Capsule, Convex } kind = Kind::Box;
  Vec3 halfExtents;          // Box
  float radius = 0;          // Sphere, Capsule
  float height = 0;          // Capsule: full height, caps included
  int direction = 1;         // Capsule: 0 = x, 1 = y, 2 = z
  std::vector<Vec3> points;  // Convex
};

class Collider : public Component {
 public:
  ~Collider() override;
  static void describe(Fields<Collider>& f);

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool t);
  /// Offset of the shape in the object's local space.
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  const PhysicsMaterial& material() const { return material_; }
  /// On a body with several colliders the first one's material is used for all.
  void setMaterial(const PhysicsMaterial& m);

  /// The body this collider moves with, or null when static (or not in a world).
  RigidBody* attachedRigidbody() const;
  /// World-space bounding box of the shape.
  Bounds bounds() const;
  PhysicsWorld* world() const { return world_; }

  /// The shape at the given world scale; false when it is degenerate.
  virtual bool shapeSpec(Vec3 lossyScale, ShapeSpec& out) const = 0;

  void onEnable() override;
  void onDisable() override;

 protected:
  /// Derived setters call this so the world rebuilds the shape.
  void shapeChanged();

 private:
  friend struct physics::WorldImpl;
  friend class PhysicsWorld;

  bool isTrigger_ = false;
  Vec3 center_{};
  PhysicsMaterial material_;

  PhysicsWorld* world_ = nullptr;
  physics::ColliderState* state_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  static void describe(Fields<BoxCollider>& f);
  Vec3 size() const { return size_; }
  void setSize(Vec3 s);
  bool shapeSpec(Vec3 lossyScale, ShapeSpec& out) const override;

 private:
  Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  static void describe(Fields<SphereCollider>& f);
  float radius() const { return radius_; }
  void setRadius(float r);
  bool shapeSpec(Vec3 lossyScale, ShapeSpec& out) const override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  static void describe(Fields<CapsuleCollider>& f);
  float radius() const { return radius_; }
  void setRadius(float r);
  /// Full length along `direction`, caps included.
  float height() const { return height_; }
  void setHeight(float h);
  /// 0 = along x, 1 = along y, 2 = along z.
  int direction() const { return direction_; }
  void setDirection(int axis);
  bool shapeSpec(Vec3 lossyScale, ShapeSpec& out) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

/// The convex hull of a point cloud, in local space around `center`. Points that all
/// share one z (an outline drawn in the plane) are given a depth of 1, like the default box.
class ConvexCollider : public Collider {
 public:
  static void describe(Fields<ConvexCollider>& f);
  const std::vector<Vec3>& points() const { return points_; }
  void setPoints(std::vector<Vec3> p);
  bool shapeSpec(Vec3 lossyScale, ShapeSpec& out) const override;

 private:
  std::vector<Vec3> points_;
};

}  // namespace rf
