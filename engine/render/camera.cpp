/*
 * Converts between pixels and world units for a camera that may be rolled about z, and answers
 * what it sees. Both conversions pass through a -1..1 range scaled by the half extents;
 * worldToScreen undoes the steps of screenToWorld in reverse order. The view box and the
 * visibility test read the same extents and clip planes from the current transform on each call,
 * so nothing has to be refreshed after a move.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace rf {

void Camera::describe(Fields<Camera>& f) {
  f("orthographicSize", &Camera::orthographicSize)("aspect", &Camera::aspect)("nearClipPlane", &Camera::nearClipPlane)(
      "farClipPlane", &Camera::farClipPlane)("backgroundColor", &Camera::backgroundColor)("depth", &Camera::depth)(
      "cullingMask", &Camera::cullingMask)("renderTarget", &Camera::renderTarget);
}

Camera* Camera::main(const Scene& scene) {
  Camera* best = nullptr;
  for (Camera* c : scene.findComponents<Camera>()) {
    if (!c->enabled()) continue;
    // The tag wins at once, whatever the camera's depth or render target.
    if (c->gameObject().tag() == "MainCamera") return c;
    // The strict comparison keeps the first camera found among equal depths.
    if (c->renderTarget.empty() && (!best || c->depth < best->depth)) best = c;
  }
  return best;
}

Vec3 Camera::screenToWorld(Vec3 screen, float viewportWidth, float viewportHeight) const {
  if (viewportWidth <= 0 || viewportHeight <= 0) return transform().position();
  float nx = screen.x / viewportWidth * 2 - 1;   // -1 left .. 1 right
  // Pixel y grows downwards, so the sign flips: y 180 of 720 gives 1 - 0.5 = 0.5, half-way up from
  // the centre.
  float ny = 1 - screen.y / viewportHeight * 2;  // -1 bottom .. 1 top
  Vec3 local{nx * halfWidth(), ny * orthographicSize, 0};
  Vec3 p = transform().position() + rotateZ(local, transform().rotation());
  p.z = transform().position().z + screen.z;
  return p;
}

Vec3 Camera::worldToScreen(Vec3 world, float viewportWidth, float viewportHeight) const {
  Vec3 local = rotateZ(world - transform().position(), -transform().rotation());
  float hw = halfWidth(), hh = orthographicSize;
  // A zero extent puts the point at the viewport's centre instead of dividing by zero.
  float nx = hw != 0 ? local.x / hw : 0;
  float ny = hh != 0 ? local.y / hh : 0;
  return {(nx + 1) * 0.5f * viewportWidth, (1 - ny) * 0.5f * viewportHeight, local.z};
}

Camera::Bounds Camera::viewBounds() const {
  Vec3 c = transform().position();
  float rot = transform().rotation() * kDeg2Rad;
  // Absolute values give the box around the rolled view: at 90 degrees ex becomes orthographicSize
  // and ey becomes halfWidth().
  float cs = std::fabs(std::cos(rot)), sn = std::fabs(std::sin(rot));
  float ex = halfWidth() * cs + orthographicSize * sn;
  float ey = halfWidth() * sn + orthographicSize * cs;
  return {{c.x - ex, c.y - ey, c.z + nearClipPlane}, {c.x + ex, c.y + ey, c.z + farClipPlane}};
}

bool Camera::isVisible(const Bounds& box) const {
  // Plane test against the view volume: the box is outside as soon as it lies wholly
  // behind one plane. Conservative at the corners, like any plane/box test.
  Vec3 c = transform().position();
  Vec3 right = rotateZ({1, 0, 0}, transform().rotation());
  Vec3 up = rotateZ({0, 1, 0}, transform().rotation());
  Vec3 fwd{0, 0, 1};
  struct Plane {
    Vec3 n;
    float d;  // inside when dot(n, p) + d >= 0
  };
  // Normals point inwards. With the camera at x 2, no roll and a half width of 4, the first plane
  // has d = -2 + 4 = 2 and accepts x >= -2.
  const Plane planes[6] = {
      {right, -dot(right, c) + halfWidth()}, {-right, dot(right, c) + halfWidth()},
      {up, -dot(up, c) + orthographicSize},  {-up, dot(up, c) + orthographicSize},
      {fwd, -(c.z + nearClipPlane)},         {-fwd, c.z + farClipPlane},
  };
  for (const Plane& p : planes) {
    // The box corner farthest along the normal; if even this one is behind the plane, the whole
    // box is.
    Vec3 v{p.n.x >= 0 ? box.max.x : box.min.x, p.n.y >= 0 ? box.max.y : box.min.y, p.n.z >= 0 ? box.max.z : box.min.z};
    if (dot(p.n, v) + p.d < 0) return false;
  }
  return true;
}

}  // namespace rf
