#pragma once
// The orthographic camera: the game looks along +z at the x/y plane. Screen coordinates
// are pixels with the origin at the top-left corner and y growing downwards, as the
// window and touch input report them.

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/reference_layout.h"

namespace rf {

class Camera : public Component {
 public:
  /// An axis-aligned box in world units.
  struct Bounds {
    Vec3 min, max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
  };

  /// Half the view height in world units.
  float orthographicSize = 5;
  /// View width over view height.
  float aspect = kReferenceAspect;
  /// Distances in front of the camera between which objects are seen.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.53f, 0.74f, 0.86f, 1};
  /// Cameras draw in ascending depth; equal depths in creation order.
  float depth = 0;
  /// Layers drawn, one bit per physics layer.
  int cullingMask = -1;
  /// Empty: the screen. Otherwise the name of the off-screen image this camera fills.
  std::string renderTarget;

  static void describe(Fields<Camera>& f);

  /// The camera tagged "MainCamera", else the on-screen camera of lowest depth; nullptr if none.
  static Camera* main(const Scene& scene);

  float halfWidth() const { return orthographicSize * aspect; }
  /// `screen.z` is the distance in front of the camera of the answered point.
  Vec3 screenToWorld(Vec3 screen, float viewportWidth, float viewportHeight) const;
  /// The answer's z is the point's distance in front of the camera.
  Vec3 worldToScreen(Vec3 world, float viewportWidth, float viewportHeight) const;
  /// The world box covered by the view in x/y, between the clip planes in z.
  Bounds viewBounds() const;
  /// Whether the box touches the view volume (its six planes).
  bool isVisible(const Bounds& box) const;
};

}  // namespace rf
