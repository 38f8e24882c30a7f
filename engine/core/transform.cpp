/*
 * Stores each pose relative to the parent and works out world values on demand by walking up the
 * parents, with nothing cached. The world setters go the other way and turn their argument into a
 * local pose through the parent's inverse. A version number counts changes to a transform's own
 * pose or parent, so moving an ancestor changes the world pose but not the version.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace rf {

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->isChildOf(*this))) return;  // no cycles
  Vec3 wp{};
  float wr = 0;
  Vec3 ws{};
  // Read before the links change, because these values still depend on the old parent.
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  owner_->engine().hierarchyChanged();
  if (worldPositionStays) {
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // Divides the parent's scale out again: world scale 6 under a parent of 2 becomes local 3. On
    // an axis where the parent's scale is 0, the world value is used as it is.
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    setPositionAndRotation(wp, wr);
  }
  touch();
}

Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty and "." parts are skipped, so "Hip//Spine" equals "Hip/Spine" and an empty path
    // returns this transform.
    if (part.empty() || part == ".") continue;
    const Transform* next = nullptr;
    // The first child of that name is taken, without going back: a later sibling with the same
    // name is not searched, even if the rest of the path fits only there.
    for (auto* c : cur->children_)
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = parent_; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return parent_->transformPoint(localPosition_);
}

void Transform::setPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
  touch();
}

// A plain sum that is not wrapped: 350 under a parent at 20 gives 370.
float Transform::rotation() const { return parent_ ? parent_->rotation() + localRotation_ : localRotation_; }

void Transform::setRotation(float worldDegrees) {
  localRotation_ = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
  touch();
}

void Transform::setPositionAndRotation(Vec3 world, float worldDegrees) {
  if (parent_) {
    localPosition_ = parent_->inverseTransformPoint(world);
    localRotation_ = worldDegrees - parent_->rotation();
  } else {
    localPosition_ = world;
    localRotation_ = worldDegrees;
  }
  touch();
}

Vec3 Transform::lossyScale() const { return parent_ ? scale(parent_->lossyScale(), localScale_) : localScale_; }

Vec3 Transform::transformPoint(Vec3 local) const {
  Vec3 p = rotateZ(scale(local, localScale_), localRotation_) + localPosition_;
  return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes transformPoint() in reverse, outermost parent first, then offset, rotation and scale.
// With offset 1, scale 2 and no rotation, local 3 maps to 7, and (7 - 1) / 2 gives 3 again. An
// axis scaled to 0 cannot be undone and yields 0.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
  p = rotateZ(p - localPosition_, -localRotation_);
  return {localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0,
          localScale_.z != 0 ? p.z / localScale_.z : 0};
}

Vec3 Transform::transformDirection(Vec3 localDir) const { return rotateZ(localDir, rotation()); }

Vec3 Transform::inverseTransformDirection(Vec3 worldDir) const { return rotateZ(worldDir, -rotation()); }

}  // namespace rf
