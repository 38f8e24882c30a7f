#pragma once
// Position, z rotation and scale of a scene object, local to its parent.

#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace rf {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
  void setParent(Transform* newParent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  /// Finds a descendant by a "/"-separated path of names ("Hip/Spine"); nullptr if none.
  Transform* find(std::string_view path) const;
  Transform* root();
  bool isChildOf(const Transform& ancestor) const;
  int siblingIndex() const;

  // Local pose.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
  }
  /// Rotation about the view (z) axis in degrees.
  float localRotation() const { return localRotation_; }
  void setLocalRotation(float degrees) {
    localRotation_ = degrees;
    touch();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
  }

  // World pose.
  Vec3 position() const;
  void setPosition(Vec3 world);
  float rotation() const;
  void setRotation(float worldDegrees);
  void setPositionAndRotation(Vec3 world, float worldDegrees);
  /// Product of the scales up the hierarchy.
  Vec3 lossyScale() const;

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 localDir) const;
  Vec3 inverseTransformDirection(Vec3 worldDir) const;
  Vec3 right() const { return transformDirection({1, 0, 0}); }
  Vec3 up() const { return transformDirection({0, 1, 0}); }

  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
  void rotate(float degrees) { setLocalRotation(localRotation_ + degrees); }

  /// Grows on every change of this transform's local pose or parent.
  uint64_t version() const { return version_; }

 private:
  void touch() { ++version_; }

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  uint64_t version_ = 0;
};

}  // namespace rf
