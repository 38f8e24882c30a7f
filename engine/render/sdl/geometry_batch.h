#pragma once
// Triangles for SDL_RenderGeometry, built in pixel space and sent in as few calls as the
// textures allow. Edges look smooth without multisampling: every filled shape gets thin
// bands whose colour fades to transparent over about a pixel.

#include <SDL_render.h>

#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/geometry.h"

namespace rf {

/// One step of a band profile across an edge: at `offset` pixels from the edge (positive
/// outward for rings, to the left of the direction of travel for strips) the colour is `color`.
struct EdgeBand {
  float offset;
  Color color;
};

class GeometryBatch {
 public:
  explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

  SDL_Renderer* renderer() const { return renderer_; }
  /// Fills fully opaque untextured shapes as runs of pixel rows through the renderer's
  /// rectangle fill instead of triangles: many times cheaper on SDL's software renderer,
  /// whose triangles cost per pixel whatever the blending.
  void setOpaqueFastPath(bool on) { opaqueFast_ = on; }
  bool opaqueFastPath() const { return opaqueFast_; }
  /// Texture of what is added next; a change sends what was gathered so far.
  void setTexture(SDL_Texture* texture);
  /// Sends the gathered triangles.
  void flush();

  /// Any simple polygon (convex ones as a fan, others cut into ears).
  void fillPolygon(const std::vector<ui::Vec2>& points, Color c);
  /// A convex polygon with a texture coordinate per corner (normalised).
  void fillTexturedConvex(const std::vector<ui::Vec2>& points, const std::vector<ui::Vec2>& uvs, Color c);
  /// Bands around a closed contour, outward offsets growing along `bands`.
  void ring(const std::vector<ui::Vec2>& contour, const EdgeBand* bands, int count);
  /// Bands along an open path (flat ends). `widthScale` and `alphaScale` (one per point,
  /// may be null) shrink the offsets and fade the colours along the path.
  void strip(const std::vector<ui::Vec2>& path, const EdgeBand* bands, int count, const float* widthScale = nullptr,
             const float* alphaScale = nullptr);
  /// A filled shape with a dark outline of `outlinePixels` centred on its edge and soft
  /// edges; 0 draws the fill with a soft edge only.
  void outlinedShape(const std::vector<ui::Vec2>& contour, Color fill, Color outline, float outlinePixels);
  /// The outline bands only (for shapes whose inside is a texture).
  void outlineOnly(const std::vector<ui::Vec2>& contour, Color fill, Color outline, float outlinePixels);
  void fillDisc(ui::Vec2 centre, float radius, Color c, int segments);
  /// Rows outside [top, bottom) are never filled by the fast path (the target's height).
  void setRowLimits(float top, float bottom) {
    rowTop_ = top;
    rowBottom_ = bottom;
  }
  /// An axis-aligned rectangle through the renderer's own rectangle fill (far cheaper than
  /// triangles in software), edges on whole pixels.
  void fillRect(const ui::Rect& r, Color c);
  /// An axis-aligned rectangle whose colour runs from `top` at its upper edge to `bottom`
  /// at its lower edge, as rows of rectangle fills inside the row limits.
  void fillVerticalGradient(const ui::Rect& r, Color top, Color bottom);

  /// Triangles gathered since construction (or the last resetCounters), sent calls.
  size_t triangles() const { return triangles_; }
  size_t vertices() const { return vertices_; }
  int calls() const { return calls_; }
  void resetCounters() {
    triangles_ = vertices_ = 0;
    calls_ = 0;
  }

 private:
  int addVertex(ui::Vec2 p, SDL_Color c, ui::Vec2 uv = {});
  /// Row runs of a convex polygon, pixel centres inside, within the clip rows.
  void spanFillConvex(const std::vector<ui::Vec2>& points, Color c);
  void flushSpans();
  void addTriangle(int a, int b, int c);

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  bool opaqueFast_ = false;
  float rowTop_ = 0, rowBottom_ = 1e9f;
  std::vector<SDL_FRect> spans_;
  SDL_Color spanColor_{};
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  // Scratch kept between calls so a frame allocates nothing once warmed up.
  std::vector<ui::Vec2> clean_, normals_, subdivided_, path_;
  std::vector<float> widths_, alphas_;
  std::vector<int> ear_;
  size_t triangles_ = 0, vertices_ = 0;
  int calls_ = 0;
};

/// Colour as SDL bytes.
SDL_Color toSdlColor(Color c);
/// Number of segments that keep an arc of this pixel radius round to the eye.
int arcSegments(float radiusPixels);
/// `c` darkened (t < 0) or lightened (t > 0) by the fraction |t|.
Color shade(Color c, float t);

}  // namespace rf
