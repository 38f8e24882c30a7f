/*
 * Builds closed outlines of simple shapes as point lists, in pixels with y downwards, and hands
 * them to a GeometryBatch to be drawn. The part functions wrap the same shapes in closures that
 * rebuild them for a given inset, which is what lets unite put one outline round overlapping
 * parts. A pen draws through its own batch, which is flushed when the pen is destroyed.
 */
#include "engine/render/sdl/sprite_pen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace rf::pen {
namespace {

float rad(float deg) { return deg * kDeg2Rad; }

}  // namespace

Contour circle(Vec2 c, float r) {
  Contour out;
  int n = arcSegments(r);
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
  }
  return out;
}

Contour roundRect(float x, float y, float w, float h, float r) {
  // Half the shorter side is the most a corner can take. roundRectPart can pass a negative radius
  // after a deep inset, and that becomes a square corner.
  r = std::clamp(r, 0.0f, std::min(w, h) * 0.5f);
  Contour out;
  const Vec2 centres[4] = {{x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}, {x + w - r, y + r}};
  const int n = std::max(2, arcSegments(r) / 4);
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= n; ++i) {
      float a = 0.5f * kPi * (static_cast<float>(k) + static_cast<float>(i) / static_cast<float>(n));
      out.push_back(centres[k] + Vec2{std::cos(a), std::sin(a)} * r);
    }
  return out;
}

Contour star(Vec2 c, float outer, float inner, int points) {
  Contour out;
  for (int i = 0; i < points * 2; ++i) {
    // With y running down, -90 degrees points up. Five points give ten corners 36 degrees apart,
    // the even ones on outer and the odd ones on inner.
    float a = rad(-90) + kPi * static_cast<float>(i) / static_cast<float>(points);
    out.push_back(c + Vec2{std::cos(a), std::sin(a)} * (i % 2 ? inner : outer));
  }
  return out;
}

/// A stadium around the segment a-b.
Contour capsule(Vec2 a, Vec2 b, float r) {
  Vec2 d = b - a;
  float base = std::atan2(d.y, d.x);
  int n = std::max(4, arcSegments(r) / 2);
  Contour out;
  for (int i = 0; i <= n; ++i) {
    float t = base - 0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(b + Vec2{std::cos(t), std::sin(t)} * r);
  }
  for (int i = 0; i <= n; ++i) {
    float t = base + 0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(a + Vec2{std::cos(t), std::sin(t)} * r);
  }
  return out;
}

/// Part of a ring between two radii, from angle a0 to a1 (degrees, clockwise on screen).
Contour arcBand(Vec2 c, float r0, float r1, float a0, float a1) {
  Contour out;
  int n = std::max(6, static_cast<int>(arcSegments(r1) * std::fabs(a1 - a0) / 360.0f));
  for (int i = 0; i <= n; ++i) {
    float a = rad(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n));
    out.push_back(c + Vec2{std::cos(a), std::sin(a)} * r1);
  }
  // Walking back along the inner radius closes the band as one loop; going forward again would
  // make its sides cross.
  for (int i = n; i >= 0; --i) {
    float a = rad(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n));
    out.push_back(c + Vec2{std::cos(a), std::sin(a)} * r0);
  }
  return out;
}

Part circlePart(Vec2 c, float r) {
  return [=](float t) { return circle(c, r - t); };
}
Part capsulePart(Vec2 a, Vec2 b, float r) {
  return [=](float t) { return capsule(a, b, r - t); };
}
Part roundRectPart(float x, float y, float w, float h, float r) {
  return [=](float t) { return roundRect(x + t, y + t, w - 2 * t, h - 2 * t, r - t); };
}
Part arcPart(Vec2 c, float r0, float r1, float a0, float a1) {
  return [=](float t) { return arcBand(c, r0 + t, r1 - t, a0, a1); };
}

}  // namespace rf::pen

namespace rf {

SpritePen::SpritePen(SDL_Renderer* r, Color ink) : batch_(r), ink_(ink) {
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

// Shapes still batched land in the target that is current now, so the pen must be gone before the
// caller switches targets.
SpritePen::~SpritePen() { batch_.flush(); }

void SpritePen::shape(const pen::Contour& c, Color fill, float outline, Color ink) {
  batch_.outlinedShape(c, fill, ink, outline);
}

void SpritePen::fill(const pen::Contour& c, Color col) { batch_.outlinedShape(c, col, {}, 0); }

void SpritePen::outline(const pen::Contour& c, Color ink, float w) { batch_.outlineOnly(c, {}, ink, w); }

void SpritePen::unite(const std::vector<pen::Part>& parts, Color fillColor, float w, Color ink) {
  // Ink goes down for every part before any fill, or a later part's ink would cut across an
  // earlier fill. With w = 5 the ink shapes grow by 2.5 and the fills shrink by 2.5, leaving a
  // 5-pixel line centred on the joint edge.
  for (const pen::Part& p : parts) batch_.outlinedShape(p(-w * 0.5f), ink, {}, 0);
  for (const pen::Part& p : parts) batch_.outlinedShape(p(w * 0.5f), fillColor, {}, 0);
}

}  // namespace rf
