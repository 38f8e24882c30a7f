#pragma once
// What sprite recipes draw with: outlined contours in pixels of the sprite's own image,
// and shapes given by how far they are pulled in, so a union of parts can be outlined as
// one silhouette.
//
//   pen.unite({capsulePart({30, 32}, {98, 32}, 10), circlePart({22, 21}, 13)}, fill, 5);

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sdl/geometry_batch.h"
#include "engine/ui/geometry.h"

struct SDL_Renderer;

namespace rf::pen {

using ui::Vec2;
using Contour = std::vector<Vec2>;

Contour circle(Vec2 c, float r);
Contour roundRect(float x, float y, float w, float h, float r);
/// A star of `points` points between two radii, the first pointing up.
Contour star(Vec2 c, float outer, float inner, int points);
/// A stadium around the segment a-b.
Contour capsule(Vec2 a, Vec2 b, float r);
/// Part of a ring between two radii, from angle a0 to a1 (degrees, clockwise on screen).
Contour arcBand(Vec2 c, float r0, float r1, float a0, float a1);

/// A shape given by how far it is pulled in (so the outline of a union can be laid first
/// and the fills, pulled in by half the outline, over it).
using Part = std::function<Contour(float inset)>;

Part circlePart(Vec2 c, float r);
Part capsulePart(Vec2 a, Vec2 b, float r);
Part roundRectPart(float x, float y, float w, float h, float r);
Part arcPart(Vec2 c, float r0, float r1, float a0, float a1);

}  // namespace rf::pen

namespace rf {

class SpritePen {
 public:
  /// Draws into the current target of `r`; outlines are `ink` unless a call says otherwise.
  SpritePen(SDL_Renderer* r, Color ink);
  ~SpritePen();
  SpritePen(const SpritePen&) = delete;
  SpritePen& operator=(const SpritePen&) = delete;

  Color ink() const { return ink_; }
  void shape(const pen::Contour& c, Color fill, float outline) { shape(c, fill, outline, ink_); }
  void shape(const pen::Contour& c, Color fill, float outline, Color ink);
  void fill(const pen::Contour& c, Color col);
  void outline(const pen::Contour& c, Color ink, float w);
  /// Several parts outlined as one silhouette.
  void unite(const std::vector<pen::Part>& parts, Color fillColor, float w) { unite(parts, fillColor, w, ink_); }
  void unite(const std::vector<pen::Part>& parts, Color fillColor, float w, Color ink);
  GeometryBatch& batch() { return batch_; }

 private:
  GeometryBatch batch_;
  Color ink_;
};

}  // namespace rf
