#pragma once
// What the screen will draw: flat vector shapes with dark outlines, sprites by name,
// lines and trails. These hold state only; a backend reads them each frame.

#include <deque>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace rf {

enum class ShapeKind { Box, Circle, Capsule, Polygon };

/// Written in content as "box", "circle", "capsule" or "polygon".
template <>
struct FieldTraits<ShapeKind, void> {
  static void read(ShapeKind& out, const nlohmann::json& v, RefContext& ctx, const std::string& where);
  static void copy(const ShapeKind& s, ShapeKind& d, const RefContext&) { d = s; }
};
const char* shapeKindName(ShapeKind k);

class ShapeRenderer : public Component {
 public:
  ShapeKind shape = ShapeKind::Box;
  /// Box: width and height. Circle: x is the diameter. Capsule: width and height, round
  /// ends on the long axis. Polygon: unused.
  Vec3 size{1, 1, 0};
  /// Polygon corners in local coordinates, counter-clockwise.
  std::vector<Vec3> points;
  /// Local offset of the shape's centre from the transform.
  Vec3 offset;
  Color fillColor{1, 1, 1, 1};
  /// Boxes not turned against the view: when not fully transparent, the fill fades from
  /// `fillColor` at the top edge to this colour at the bottom edge (skies, glows).
  Color bottomColor{0, 0, 0, 0};
  Color outlineColor{0.1f, 0.1f, 0.12f, 1};
  /// World units; 0 draws no outline.
  float outlineWidth = 0.05f;
  int sortingOrder = 0;
  bool visible = true;
  /// Optional sprite drawn inside the shape instead of the flat fill.
  std::string sprite;

  static void describe(Fields<ShapeRenderer>& f);

  /// The shape's outline in local coordinates (circles and capsules as 16-sided arcs).
  std::vector<Vec3> localOutline() const;
  /// The world box around the shape, outline included.
  void worldBounds(Vec3& min, Vec3& max) const;
};

class SpriteRenderer : public Component {
 public:
  std::string sprite;
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;
  /// World size of the drawn sprite before the transform's scale.
  Vec3 size{1, 1, 0};
  bool visible = true;

  static void describe(Fields<SpriteRenderer>& f);
};

class LineRenderer : public Component {
 public:
  std::vector<Vec3> points;
  /// False: points are local to the transform.
  bool useWorldSpace = true;
  float width = 0.1f;
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;
  bool visible = true;

  static void describe(Fields<LineRenderer>& f);

  size_t positionCount() const { return points.size(); }
  void setPositionCount(size_t n) { points.resize(n); }
  /// Logs and does nothing for an index past the end.
  void setPosition(size_t i, Vec3 p);
  /// The points in world coordinates.
  std::vector<Vec3> worldPoints() const;
};

/// Records where its object has been over the last `time` seconds of game time.
class TrailRenderer : public Component {
 public:
  struct Point {
    Vec3 position;
    double stamp;  // scaled game time when recorded
  };

  float time = 1;
  float width = 0.2f;
  Color color{1, 1, 1, 1};
  /// A new point is recorded once the object moved this far from the last one.
  float minVertexDistance = 0.1f;
  bool emitting = true;
  int sortingOrder = 0;

  static void describe(Fields<TrailRenderer>& f);

  void update() override;
  void onEnable() override;
  /// Oldest first.
  const std::deque<Point>& recordedPoints() const { return points_; }
  void clear() { points_.clear(); }

 private:
  std::deque<Point> points_;
};

}  // namespace rf
