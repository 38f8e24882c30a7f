/*
 * Connects collider components to the physics world and turns their settings into scaled shape
 * descriptions. Enabling a collider registers it with the world's implementation, and disabling or
 * destroying it takes it out again. While it is registered, setters report changes there;
 * otherwise they only store the value. Each shape type fills in a ShapeSpec from its own fields
 * and the world scale, and returns false when the result would have no usable size.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace rf {

namespace {

Vec3 absolute(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }
float component(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

// --- Collider ---

void Collider::describe(Fields<Collider>& f) {
  f("isTrigger", &Collider::isTrigger_)("center", &Collider::center_)("material", &Collider::material_);
}

Collider::~Collider() {
  // onDisable() clears world_, so a collider that was disabled first is not removed a second time.
  // The code here relies on state_ being set only while world_ is.
  if (world_ && state_) world_->impl().removeCollider(*this);
}

void Collider::onEnable() {
  PhysicsWorld* w = engine().get<PhysicsWorld>();
  if (!w) {
    log::error("collider on '{}': the engine has no PhysicsWorld", gameObject().name());
    return;
  }
  world_ = w;
  w->impl().addCollider(*this);
}

void Collider::onDisable() {
  if (world_ && state_) world_->impl().removeCollider(*this);
  world_ = nullptr;
}

void Collider::setIsTrigger(bool t) {
  if (isTrigger_ == t) return;
  isTrigger_ = t;
  // Both the trigger flag and the shape can change at run time, but they are reported separately:
  // this one concerns the collider's role, not its geometry.
  if (state_) world_->impl().colliderRoleChanged();
}

void Collider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}

void Collider::setMaterial(const PhysicsMaterial& m) {
  material_ = m;
  shapeChanged();
}

void Collider::shapeChanged() {
  if (state_) world_->impl().colliderShapeChanged(*state_);
}

RigidBody* Collider::attachedRigidbody() const {
  if (!state_) return nullptr;
  auto& w = world_->impl();
  // While the structure is dirty, the stored owner may be out of date, so the body is looked up
  // from the transform instead. This gives a current answer without calling prepare().
  if (w.structureDirty) {
    physics::BodyState* b = w.findBodyFor(transform());
    return b ? b->rb : nullptr;
  }
  return state_->owner ? state_->owner->rb : nullptr;
}

Bounds Collider::bounds() const {
  // The fallback for a collider that is not registered or has no shape: the world position of its
  // center with zero extents.
  Bounds out{transform().transformPoint(center_), {}};
  if (!state_) return out;
  auto& w = world_->impl();
  // Must run before the state is read, so that shape, role and owner reflect the pending changes.
  w.prepare();
  const physics::ColliderState& s = *state_;
  if (!s.shape) return out;
  btTransform pose;
  // A part of a body has its pose relative to that body, so the two are multiplied; otherwise the
  // collider's own collision object holds the world pose.
  if (s.role == physics::ColliderState::Role::Part && s.owner) {
    pose = w.bodyObjectPose(*s.owner) * s.local;
  } else if (s.object) {
    pose = s.object->getWorldTransform();
  } else {
    return out;
  }
  btVector3 mn, mx;
  s.shape->getAabb(pose, mn, mx);
  // Extents are half sizes: a box from 1 to 5 on an axis has center 3 and extent 2.
  out.center = physics::fromBt((mn + mx) * 0.5f);
  out.extents = physics::fromBt((mx - mn) * 0.5f);
  return out;
}

// --- shapes ---

void BoxCollider::describe(Fields<BoxCollider>& f) { f.base<Collider>()("size", &BoxCollider::size_); }

void BoxCollider::setSize(Vec3 s) {
  size_ = s;
  shapeChanged();
}

bool BoxCollider::shapeSpec(Vec3 lossyScale, ShapeSpec& out) const {
  out.kind = ShapeSpec::Kind::Box;
  // The absolute value lets a mirrored object keep a valid box: size 2 at scale -3 gives a half
  // extent of 3.
  out.halfExtents = absolute(scale(size_, lossyScale)) * 0.5f;
  return out.halfExtents.x > 0 && out.halfExtents.y > 0 && out.halfExtents.z > 0;
}

void SphereCollider::describe(Fields<SphereCollider>& f) { f.base<Collider>()("radius", &SphereCollider::radius_); }

void SphereCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

bool SphereCollider::shapeSpec(Vec3 lossyScale, ShapeSpec& out) const {
  Vec3 s = absolute(lossyScale);
  out.kind = ShapeSpec::Kind::Sphere;
  // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) becomes
  // 1.5.
  out.radius = std::abs(radius_) * std::max({s.x, s.y, s.z});
  return out.radius > 0;
}

void CapsuleCollider::describe(Fields<CapsuleCollider>& f) {
  f.base<Collider>()("radius", &CapsuleCollider::radius_)("height", &CapsuleCollider::height_)(
      "direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  height_ = h;
  shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  if (axis < 0 || axis > 2) {
    log::error("capsule on '{}': direction {} is not 0, 1 or 2", gameObject().name(), axis);
    return;
  }
  direction_ = axis;
  shapeChanged();
}

bool CapsuleCollider::shapeSpec(Vec3 lossyScale, ShapeSpec& out) const {
  Vec3 s = absolute(lossyScale);
  // describe() binds direction_ itself rather than setDirection(), so a value outside 0 to 2 can
  // still arrive here; it is treated as the y axis.
  int axis = direction_ < 0 || direction_ > 2 ? 1 : direction_;
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) across = std::max(across, component(s, i));
  out.kind = ShapeSpec::Kind::Capsule;
  out.direction = axis;
  out.radius = std::abs(radius_) * across;
  // The height includes both round ends and so is never below twice the radius. Radius 0.5 and
  // height 2 along y at scale (2, 1, 3) give radius 1.5, and the height rises from 2 to 3.
  out.height = std::max(std::abs(height_) * component(s, axis), 2 * out.radius);
  return out.radius > 0;
}

void ConvexCollider::describe(Fields<ConvexCollider>& f) { f.base<Collider>()("points", &ConvexCollider::points_); }

void ConvexCollider::setPoints(std::vector<Vec3> p) {
  points_ = std::move(p);
  shapeChanged();
}

bool ConvexCollider::shapeSpec(Vec3 lossyScale, ShapeSpec& out) const {
  out.kind = ShapeSpec::Kind::Convex;
  out.points.clear();
  // Also guarantees that out.points[0] exists below.
  if (points_.size() < 3) return false;
  // Points that share one z are an outline without volume. Each is doubled half a unit to either
  // side, times the z scale, so a square at z 0 with z scale 2 becomes eight points at -1 and 1.
  bool flat = std::all_of(points_.begin(), points_.end(), [&](Vec3 p) { return p.z == points_[0].z; });
  for (Vec3 p : points_) {
    Vec3 q = scale(p, lossyScale);
    if (flat) {
      out.points.push_back({q.x, q.y, q.z - 0.5f * std::abs(lossyScale.z)});
      out.points.push_back({q.x, q.y, q.z + 0.5f * std::abs(lossyScale.z)});
    } else {
      out.points.push_back(q);
    }
  }
  Vec3 mn = out.points[0], mx = out.points[0];
  for (Vec3 p : out.points) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
  }
  Vec3 ext = mx - mn;
  // Refuses a hull with almost no extent on some axis, for instance when a scale of 0 has
  // flattened it.
  return ext.x > 1e-6f && ext.y > 1e-6f && ext.z > 1e-6f;
}

}  // namespace rf
