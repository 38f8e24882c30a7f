#pragma once
// Small vector maths for a game played in the x/y plane of a 3D world.

#include <cmath>
#include <limits>

namespace rf {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrLength() const { return x * x + y * y + z * z; }
  /// Unit vector, or zero when shorter than 1e-5.
  Vec3 normalized() const {
    float l = length();
    return l > 1e-5f ? *this / l : Vec3{};
  }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
/// `current` moved in a straight line toward `target` by at most `maxStep`.
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep) {
  Vec3 d = target - current;
  float len = d.length();
  if (len <= maxStep || len == 0) return target;
  return current + d * (maxStep / len);
}

/// Rotates v about the z axis by `degrees` (counter-clockwise).
inline Vec3 rotateZ(Vec3 v, float degrees) {
  float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float lerpf(float a, float b, float t) { return a + (b - a) * t; }
/// Signed shortest difference b - a in degrees, in (-180, 180].
inline float deltaAngle(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

/// Critically damped ease toward `target`; `velocity` carries the ease's state between
/// calls. The change is limited to `maxSpeed` x `smoothTime`; a result past the target lands
/// on it.
inline float smoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed = std::numeric_limits<float>::infinity(), float dt = 1.0f / 60.0f) {
  smoothTime = smoothTime < 0.0001f ? 0.0001f : smoothTime;
  const float omega = 2 / smoothTime, x = omega * dt;
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = maxSpeed * smoothTime;
  const float change = clamp(current - target, -maxChange, maxChange);
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float result = (current - change) + (change + temp) * e;
  if ((target - current > 0) == (result > target)) {
    result = target;
    velocity = 0;
  }
  return result;
}
/// The same on vectors: the change's length is limited, and a result past the target
/// (seen from `current`) lands on it.
inline Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime,
                       float maxSpeed = std::numeric_limits<float>::infinity(), float dt = 1.0f / 60.0f) {
  smoothTime = smoothTime < 0.0001f ? 0.0001f : smoothTime;
  const float omega = 2 / smoothTime, x = omega * dt;
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  const float maxChange = maxSpeed * smoothTime, len = change.length();
  if (len > maxChange) change = change * (maxChange / len);
  const Vec3 temp = (velocity + change * omega) * dt;
  velocity = (velocity - temp * omega) * e;
  Vec3 result = (current - change) + (change + temp) * e;
  if (dot(target - current, result - target) > 0) {
    result = target;
    velocity = {};
  }
  return result;
}

}  // namespace rf
