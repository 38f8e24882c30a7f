#pragma once
// Plane geometry of the interface: reference units, x to the right, y down, origin at
// the top-left corner of the 720x1280 portrait reference.

#include <cmath>

namespace rf::ui {

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
/// Component-wise product.
constexpr Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;

  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + w, y + h}; }
  constexpr Vec2 size() const { return {w, h}; }
  constexpr Vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
  /// Half-open on the far edges, so neighbouring rectangles never both contain a point.
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  constexpr bool operator==(const Rect&) const = default;
};

/// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr Affine translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static constexpr Affine scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  /// Positive degrees turn counter-clockwise as seen on the screen (y points down).
  static Affine rotate(float degrees) {
    float r = degrees * 3.14159265358979323846f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    return {cs, -sn, sn, cs, 0, 0};
  }

  /// This map after `o`: (A * B)(p) = A(B(p)).
  constexpr Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// Applies only the linear part (for directions and lengths).
  constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  constexpr float determinant() const { return a * d - b * c; }
  /// The inverse map; a degenerate map (zero scale) inverts to one that sends every point far away.
  Affine inverse() const {
    float det = determinant();
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 1e30f, 1e30f};
    float id = 1.0f / det;
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
  /// Uniform scale factor of the map (for sizing text and hairlines).
  float uniformScale() const { return std::sqrt(std::fabs(determinant())); }
  /// No rotation or shear: rectangles stay axis-aligned.
  bool axisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }
};

}  // namespace rf::ui
