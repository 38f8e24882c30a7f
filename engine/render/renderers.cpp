/*
 * Supplies the geometry and point data of the drawing components; no drawing happens here.
 * ShapeRenderer builds its outline in local units and worldBounds carries that outline through the
 * transform, while LineRenderer transforms its points only when they are not already in world
 * space. TrailRenderer instead records world positions as its object moves and forgets them by
 * age.
 */
#include "engine/render/renderers.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace rf {

void FieldTraits<ShapeKind, void>::read(ShapeKind& out, const nlohmann::json& v, RefContext& ctx,
                                        const std::string& where) {
  std::string s;
  fielddetail::readString(s, v, ctx, where);
  if (!v.is_string()) return;
  // Matching goes through shapeKindName, so both directions share one spelling, and it is
  // case-sensitive. A new kind must be added to this list as well as to the switch there.
  for (ShapeKind k : {ShapeKind::Box, ShapeKind::Circle, ShapeKind::Capsule, ShapeKind::Polygon})
    if (s == shapeKindName(k)) {
      out = k;
      return;
    }
  ctx.fail(where, "unknown shape '" + s + "' (box, circle, capsule or polygon)");
}

const char* shapeKindName(ShapeKind k) {
  switch (k) {
    case ShapeKind::Box: return "box";
    case ShapeKind::Circle: return "circle";
    case ShapeKind::Capsule: return "capsule";
    case ShapeKind::Polygon: return "polygon";
  }
  // Reached only by a value outside the enumerators.
  return "box";
}

void ShapeRenderer::describe(Fields<ShapeRenderer>& f) {
  f("shape", &ShapeRenderer::shape)("size", &ShapeRenderer::size)("points", &ShapeRenderer::points)(
      "offset", &ShapeRenderer::offset)("fillColor", &ShapeRenderer::fillColor)("bottomColor", &ShapeRenderer::bottomColor)(
      "outlineColor", &ShapeRenderer::outlineColor)("outlineWidth", &ShapeRenderer::outlineWidth)(
      "sortingOrder", &ShapeRenderer::sortingOrder)("visible", &ShapeRenderer::visible)("sprite",
                                                                                        &ShapeRenderer::sprite);
}

std::vector<Vec3> ShapeRenderer::localOutline() const {
  std::vector<Vec3> out;
  // Segments in a full turn: a circle gets 16 points 22.5 degrees apart, a capsule 9 on each half,
  // 18 in all.
  constexpr int kArc = 16;
  switch (shape) {
    case ShapeKind::Box: {
      float hx = size.x * 0.5f, hy = size.y * 0.5f;
      out = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
      break;
    }
    case ShapeKind::Circle: {
      // Only size.x counts for a circle; size.y is ignored.
      float r = size.x * 0.5f;
      for (int i = 0; i < kArc; ++i) out.push_back(rotateZ({r, 0}, 360.0f * i / kArc));
      break;
    }
    case ShapeKind::Capsule: {
      bool vertical = size.y >= size.x;
      float r = (vertical ? size.x : size.y) * 0.5f;
      // Distance from the middle to each arc's centre. Size 1 x 3 gives r = 0.5 and half = 1.5 -
      // 0.5 = 1, so the ends reach y = 1.5 and -1.5.
      float half = std::max(0.0f, (vertical ? size.y : size.x) * 0.5f - r);
      // Two half circles joined by straight sides, along y (vertical) or x.
      Vec3 a = vertical ? Vec3{0, half} : Vec3{half, 0};
      float start = vertical ? 0.0f : -90.0f;
      for (int i = 0; i <= kArc / 2; ++i) out.push_back(a + rotateZ({r, 0}, start + 180.0f * i / (kArc / 2)));
      // Starts 180 degrees further on, around the opposite centre, so the ring continues
      // counter-clockwise and its straight sides do not cross.
      for (int i = 0; i <= kArc / 2; ++i) out.push_back(-a + rotateZ({r, 0}, start + 180.0f + 180.0f * i / (kArc / 2)));
      break;
    }
    case ShapeKind::Polygon: out = points; break;
  }
  // Added before any transform, so the offset turns and scales with the object.
  for (auto& p : out) p += offset;
  return out;
}

void ShapeRenderer::worldBounds(Vec3& min, Vec3& max) const {
  auto local = localOutline();
  Vec3 c = transform().position();
  // A polygon without points collapses to the object's position, with no outline margin.
  if (local.empty()) {
    min = max = c;
    return;
  }
  // Starting from a real point matters: starting from zero would stretch the box to the world
  // origin.
  min = max = transform().transformPoint(local[0]);
  for (auto& p : local) {
    Vec3 w = transform().transformPoint(p);
    min = {std::min(min.x, w.x), std::min(min.y, w.y), std::min(min.z, w.z)};
    max = {std::max(max.x, w.x), std::max(max.y, w.y), std::max(max.z, w.z)};
  }
  // Half the outline width is added on each side after the transform, so it counts in world units
  // and the object's scale does not affect it.
  float o = outlineWidth * 0.5f;
  min -= Vec3{o, o, 0};
  max += Vec3{o, o, 0};
}

void SpriteRenderer::describe(Fields<SpriteRenderer>& f) {
  f("sprite", &SpriteRenderer::sprite)("color", &SpriteRenderer::color)("sortingOrder", &SpriteRenderer::sortingOrder)(
      "flipX", &SpriteRenderer::flipX)("flipY", &SpriteRenderer::flipY)("size", &SpriteRenderer::size)(
      "visible", &SpriteRenderer::visible);
}

void LineRenderer::describe(Fields<LineRenderer>& f) {
  f("points", &LineRenderer::points)("useWorldSpace", &LineRenderer::useWorldSpace)("width", &LineRenderer::width)(
      "color", &LineRenderer::color)("sortingOrder", &LineRenderer::sortingOrder)("visible", &LineRenderer::visible);
}

void LineRenderer::setPosition(size_t i, Vec3 p) {
  if (i >= points.size()) {
    log::error("LineRenderer on '{}': point {} past the end ({} points)", gameObject().name(), i, points.size());
    return;
  }
  points[i] = p;
}

std::vector<Vec3> LineRenderer::worldPoints() const {
  if (useWorldSpace) return points;
  std::vector<Vec3> out;
  out.reserve(points.size());
  for (auto& p : points) out.push_back(transform().transformPoint(p));
  return out;
}

void TrailRenderer::describe(Fields<TrailRenderer>& f) {
  f("time", &TrailRenderer::time)("width", &TrailRenderer::width)("color", &TrailRenderer::color)(
      "minVertexDistance", &TrailRenderer::minVertexDistance)("emitting", &TrailRenderer::emitting)(
      "sortingOrder", &TrailRenderer::sortingOrder);
}

// Without this, a trail enabled again could join its old points to the new position.
void TrailRenderer::onEnable() { points_.clear(); }

void TrailRenderer::update() {
  // Points are appended in time order, so expiry only has to look at the front. It runs before the
  // emitting check, so a trail that stopped emitting still fades away.
  double now = engine().time().time();
  while (!points_.empty() && now - points_.front().stamp > time) points_.pop_front();
  if (!emitting) return;
  Vec3 p = transform().position();
  // A resting object adds nothing until its last point expires; the empty list then takes a fresh
  // one at the same place.
  if (points_.empty() || distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

}  // namespace rf
