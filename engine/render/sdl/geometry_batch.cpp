/*
 * Turns polygons, discs, outlines and open paths given in pixels into SDL draw calls, gathering
 * consecutive shapes that share a texture. Work collects in one of two stores: indexed triangles,
 * or one-pixel-high spans of a single colour for convex untextured fills when the fast path is on.
 * Adding to one store first sends what waits in the other, so shapes land in the order they were
 * added. Rectangles and gradients flush both and draw at once. The scratch vectors are shared
 * between methods and hold nothing useful after a call; a last flush() must send what remains.
 */
#include "engine/render/sdl/geometry_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ui/convex_spans.h"

namespace rf {
namespace {

using ui::Vec2;

/// Past this many vertices a batch is sent at the next shape boundary.
constexpr size_t kFlushVertices = 1 << 16;
/// Sharp corners are cut back to this many band widths so thin spikes stay thin.
constexpr float kMiterLimit = 2.5f;
/// Half the width of the soft edge, in pixels.
constexpr float kSoft = 0.6f;

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Shoelace sum, used here for its sign: the unit square (0,0), (1,0), (1,1), (0,1) gives +1 and
// the reverse order gives -1. Callers use that sign to handle contours of either winding.
float signedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) a += cross(p[i], p[(i + 1) % n]);
  return a * 0.5f;
}

/// Drops repeated points (and a closing copy of the first one for closed contours).
void clean(const std::vector<Vec2>& in, std::vector<Vec2>& out, bool closed) {
  out.clear();
  for (Vec2 p : in) {
    // One NaN or infinite corner would spread through the areas and normals, so such points are
    // dropped before anything is measured.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    // The distance runs from the last point kept, not the last one read, so a long curve made of
    // tiny steps still keeps a point every 0.01 pixel or so.
    if (out.empty() || (p - out.back()).length() > 0.01f) out.push_back(p);
  }
  if (closed)
    while (out.size() > 1 && (out.front() - out.back()).length() <= 0.01f) out.pop_back();
}

// With sign 1 and a contour of positive area the normal points outward: the edge (0,0) to (1,0) of
// the unit square gives (0,-1). An edge too short to have a direction gives the zero vector.
Vec2 edgeNormal(Vec2 a, Vec2 b, float sign) {
  Vec2 d = b - a;
  float l = d.length();
  if (l < 1e-6f) return {};
  return Vec2{d.y, -d.x} * (sign / l);
}

/// The offset direction at a corner between two edges with unit normals n0 and n1, long
/// enough that both edges move by one unit.
Vec2 miter(Vec2 n0, Vec2 n1) {
  Vec2 m = n0 + n1;
  float l = m.length();
  // Edges that double back have opposite normals and no usable average, so the first normal stands
  // in.
  if (l < 1e-3f) return n0;
  m = m / l;
  // Normals (1,0) and (0,1) have a dot of 0.707 with their average direction, giving (1,1), which
  // moves both edges by exactly one. The floor of 1 / 2.5 = 0.4 caps the length at 2.5.
  float s = std::max(dot2(m, n0), 1.0f / kMiterLimit);
  return m / s;
}

bool isConvex(const std::vector<Vec2>& p) {
  size_t n = p.size();
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    float c = cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]);
    // Corners on a straight line turn neither way and must not decide the sign.
    if (std::fabs(c) < 1e-6f) continue;
    int s = c > 0 ? 1 : -1;
    if (sign == 0)
      sign = s;
    else if (s != sign)
      return false;
  }
  return true;
}

bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Signs that do not conflict mean inside, whichever way the triangle winds. Zero counts for
  // neither side, so a point on an edge is inside and blocks an ear that touches it.
  float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
  bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

/// How many extra points a slanted edge needs. The software rasteriser walks a triangle's
/// whole bounding box, so a long slanted band made of two triangles would cost a screenful;
/// an edge along an axis has a tight box and is left whole.
int splitsFor(Vec2 a, Vec2 b, float maxWaste) {
  Vec2 d = b - a;
  float l = d.length();
  // An edge 300 across and 400 down is 500 long; with maxWaste 16 that is 120000 / 8000 = 15 extra
  // points, so 16 pieces.
  return l > 0 ? static_cast<int>(std::fabs(d.x) * std::fabs(d.y) / (l * maxWaste)) : 0;
}

void subdivide(std::vector<Vec2>& pts, bool closed, float maxWaste, std::vector<Vec2>& scratch) {
  scratch.clear();
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    scratch.push_back(pts[i]);
    // An open path has no edge from its last point back to the first.
    if (!closed && i + 1 == n) break;
    Vec2 a = pts[i], b = pts[(i + 1) % n];
    int parts = splitsFor(a, b, maxWaste);
    // Dividing by parts + 1 keeps the pieces equal: a single extra point lands at one half. The
    // far end is added by its own round.
    for (int k = 1; k <= parts; ++k) scratch.push_back(a + (b - a) * (static_cast<float>(k) / (parts + 1)));
  }
  pts.swap(scratch);
}

/// Pixels a slanted band piece may reach across its bounding box.
constexpr float kSoftwareSegment = 16;

}  // namespace

SDL_Color toSdlColor(Color c) {
  auto u8 = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); };
  return SDL_Color{u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

// A radius of 50 pixels gives 30 + 8 = 38 segments; tiny arcs get 10 and large ones stop at 72.
int arcSegments(float radiusPixels) { return std::clamp(static_cast<int>(radiusPixels * 0.6f) + 8, 10, 72); }

// Moves each channel a fraction of the way to black or white: 0.8 at t = -0.25 becomes 0.6, and
// 0.2 at t = 0.5 becomes 0.6. Alpha is kept.
Color shade(Color c, float t) {
  if (t < 0) return {c.r * (1 + t), c.g * (1 + t), c.b * (1 + t), c.a};
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

void GeometryBatch::setTexture(SDL_Texture* texture) {
  if (texture == texture_) return;
  // Gathered triangles are all drawn with the current texture_, so they must go out before it
  // changes.
  flush();
  texture_ = texture;
}

void GeometryBatch::flushSpans() {
  if (spans_.empty()) return;
  // A fully opaque colour can overwrite the target, which saves the blend; a translucent one still
  // has to mix.
  SDL_SetRenderDrawBlendMode(renderer_, spanColor_.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, spanColor_.r, spanColor_.g, spanColor_.b, spanColor_.a);
  SDL_RenderFillRectsF(renderer_, spans_.data(), static_cast<int>(spans_.size()));
  spans_.clear();
  ++calls_;
}

// Needs at least three corners, which both callers ensure; n - 2 below is unsigned and would wrap
// otherwise.
void GeometryBatch::spanFillConvex(const std::vector<Vec2>& p, Color c) {
  // Triangles gathered before must land first: they may lie under this fill.
  if (!indices_.empty()) flush();
  SDL_Color col = toSdlColor(c);
  // All waiting spans are drawn with the one spanColor_, so a new colour sends them first.
  // Comparing the rounded bytes lets colours that look the same share a call.
  if (!spans_.empty() && std::memcmp(&col, &spanColor_, sizeof col) != 0) flushSpans();
  spanColor_ = col;
  ui::convexSpans(p, rowTop_, rowBottom_, [this](float x0, float y, float x1) {
    spans_.push_back(SDL_FRect{x0, y, x1 - x0, 1});
  });
  const size_t n = p.size();
  // Counts what a triangle fan would have used, so the counters do not depend on which path drew
  // the shape.
  triangles_ += n - 2;
  vertices_ += n;
}

void GeometryBatch::flush() {
  flushSpans();
  // Vertices can be present without triangles, when ring() skips bands that are fully transparent;
  // they are simply dropped below.
  if (!indices_.empty()) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++calls_;
  }
  verts_.clear();
  indices_.clear();
}

// The returned index is valid only until the next flush(), which empties verts_. That is why the
// shape methods check for a full batch before taking their base index, never in the middle of a
// shape.
int GeometryBatch::addVertex(Vec2 p, SDL_Color c, Vec2 uv) {
  verts_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{uv.x, uv.y}});
  ++vertices_;
  return static_cast<int>(verts_.size()) - 1;
}

void GeometryBatch::addTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
  ++triangles_;
}

void GeometryBatch::fillPolygon(const std::vector<Vec2>& points, Color c) {
  if (c.a <= 0) return;
  clean(points, clean_, true);
  size_t n = clean_.size();
  if (n < 3) return;
  const bool convex = isConvex(clean_);
  // Translucent fills come this way too; flushSpans() chooses the blend mode from the alpha.
  if (opaqueFast_ && !texture_ && convex) {
    spanFillConvex(clean_, c);
    return;
  }
  flushSpans();
  if (verts_.size() > kFlushVertices) flush();
  SDL_Color col = toSdlColor(c);
  int base = static_cast<int>(verts_.size());
  for (Vec2 p : clean_) addVertex(p, col);
  if (convex) {
    for (size_t i = 1; i + 1 < n; ++i) addTriangle(base, base + static_cast<int>(i), base + static_cast<int>(i) + 1);
    return;
  }
  // Ear cutting: fine for the few dozen corners a drawn polygon has.
  float orient = signedArea(clean_) >= 0 ? 1.0f : -1.0f;
  ear_.resize(n);
  for (size_t i = 0; i < n; ++i) ear_[i] = static_cast<int>(i);
  size_t guard = 0;
  // Each pass cuts one ear or leaves the loop. An L shape of six corners loses three ears here and
  // the last triangle comes from the fan below, 6 - 2 = 4 in all.
  while (ear_.size() > 3 && guard++ < n * n) {
    bool cut = false;
    for (size_t i = 0, m = ear_.size(); i < m; ++i) {
      int ia = ear_[(i + m - 1) % m], ib = ear_[i], ic = ear_[(i + 1) % m];
      Vec2 a = clean_[ia], b = clean_[ib], cc = clean_[ic];
      if (cross(b - a, cc - b) * orient <= 0) continue;  // reflex corner
      bool empty = true;
      for (int k : ear_)
        if (k != ia && k != ib && k != ic && inTriangle(clean_[k], a, b, cc)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      addTriangle(base + ia, base + ib, base + ic);
      // Only the ear's tip leaves the working list; its vertex stays, since other triangles may
      // share it.
      ear_.erase(ear_.begin() + static_cast<long>(i));
      cut = true;
      break;
    }
    if (!cut) break;  // degenerate outline: fan what is left
  }
  for (size_t i = 1; i + 1 < ear_.size(); ++i) addTriangle(base + ear_[0], base + ear_[i], base + ear_[i + 1]);
}

void GeometryBatch::fillTexturedConvex(const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, Color c) {
  // The points are not cleaned, because dropping one would shift every later corner onto the wrong
  // texture coordinate. Surplus entries in the longer list are ignored.
  size_t n = std::min(points.size(), uvs.size());
  if (n < 3 || c.a <= 0) return;
  flushSpans();
  if (verts_.size() > kFlushVertices) flush();
  SDL_Color col = toSdlColor(c);
  int base = static_cast<int>(verts_.size());
  for (size_t i = 0; i < n; ++i) addVertex(points[i], col, uvs[i]);
  for (size_t i = 1; i + 1 < n; ++i) addTriangle(base, base + static_cast<int>(i), base + static_cast<int>(i) + 1);
}

void GeometryBatch::ring(const std::vector<Vec2>& contour, const EdgeBand* bands, int count) {
  if (count < 2) return;
  clean(contour, clean_, true);
  if (clean_.size() < 3) return;
  // Must happen before n is read, since it adds points to clean_.
  if (opaqueFast_) subdivide(clean_, true, kSoftwareSegment, subdivided_);
  size_t n = clean_.size();
  flushSpans();
  if (verts_.size() > kFlushVertices) flush();
  float sign = signedArea(clean_) >= 0 ? 1.0f : -1.0f;
  normals_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 n0 = edgeNormal(clean_[(i + n - 1) % n], clean_[i], sign);
    Vec2 n1 = edgeNormal(clean_[i], clean_[(i + 1) % n], sign);
    normals_[i] = miter(n0, n1);
  }
  int base = static_cast<int>(verts_.size());
  // Lays down one full copy of the contour per band, so point i of band j sits at base + j * n +
  // i.
  for (int j = 0; j < count; ++j) {
    SDL_Color col = toSdlColor(bands[j].color);
    for (size_t i = 0; i < n; ++i) addVertex(clean_[i] + normals_[i] * bands[j].offset, col);
  }
  const int N = static_cast<int>(n);
  for (int j = 0; j + 1 < count; ++j) {
    if (bands[j].color.a <= 0 && bands[j + 1].color.a <= 0) continue;
    for (int i = 0; i < N; ++i) {
      // The modulo closes the ring: with four points, base 0 and i = 3 in the first band, the
      // corners are a = 3, b = 0, c = 4, d = 7.
      int a = base + j * N + i, b = base + j * N + (i + 1) % N;
      int c = b + N, d = a + N;
      addTriangle(a, b, c);
      addTriangle(a, c, d);
    }
  }
}

void GeometryBatch::strip(const std::vector<Vec2>& input, const EdgeBand* bands, int count, const float* widthIn,
                          const float* alphaIn) {
  if (count < 2 || input.size() < 2) return;
  // The per-point scales follow the input points, so repeated points are kept here.
  path_.clear();
  widths_.clear();
  alphas_.clear();
  for (size_t i = 0; i < input.size(); ++i) {
    const float w = widthIn ? widthIn[i] : 1.0f, a = alphaIn ? alphaIn[i] : 1.0f;
    if (opaqueFast_ && i > 0) {
      const Vec2 p0 = input[i - 1];
      // The last entries always belong to the previous input point, because each round ends by
      // pushing its own values. Inserted points blend from there: widths 1 and 0 with one extra
      // point give 0.5 between them.
      const float w0 = widths_.back(), a0 = alphas_.back();
      int parts = splitsFor(p0, input[i], kSoftwareSegment);
      for (int k = 1; k <= parts; ++k) {
        float t = static_cast<float>(k) / (parts + 1);
        path_.push_back(p0 + (input[i] - p0) * t);
        widths_.push_back(lerpf(w0, w, t));
        alphas_.push_back(lerpf(a0, a, t));
      }
    }
    path_.push_back(input[i]);
    widths_.push_back(w);
    alphas_.push_back(a);
  }
  const std::vector<Vec2>& path = path_;
  const size_t n = path.size();
  flushSpans();
  if (verts_.size() > kFlushVertices) flush();
  normals_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 n0 = i > 0 ? edgeNormal(path[i - 1], path[i], 1) : Vec2{};
    Vec2 n1 = i + 1 < n ? edgeNormal(path[i], path[i + 1], 1) : Vec2{};
    // The path's ends and repeated points have an edge without a normal on one side; borrowing the
    // other side's gives flat ends instead of a collapsed band.
    if (n0.length() < 0.5f) n0 = n1;
    if (n1.length() < 0.5f) n1 = n0;
    normals_[i] = miter(n0, n1);
  }
  int base = static_cast<int>(verts_.size());
  for (int j = 0; j < count; ++j)
    for (size_t i = 0; i < n; ++i) {
      Color c = bands[j].color;
      c.a *= alphas_[i];
      addVertex(path[i] + normals_[i] * (bands[j].offset * widths_[i]), toSdlColor(c));
    }
  const int N = static_cast<int>(n);
  // Stops one point short, as an open path has no closing piece.
  for (int j = 0; j + 1 < count; ++j)
    for (int i = 0; i + 1 < N; ++i) {
      int a = base + j * N + i, b = a + 1, c = b + N, d = a + N;
      addTriangle(a, b, c);
      addTriangle(a, c, d);
    }
}

namespace {
/// The bands of an outline `w` pixels wide centred on the edge, soft on both sides.
int outlineBands(Color outline, float w, EdgeBand* out) {
  Color clear{outline.r, outline.g, outline.b, 0};
  // From 1.4 pixels up there is room for a solid core between the soft edges. A width of 4 puts
  // the bands at -2.6, -1.4, 1.4 and 2.6.
  if (w >= 2 * kSoft + 0.2f) {
    out[0] = {-w * 0.5f - kSoft, clear};
    out[1] = {-w * 0.5f + kSoft, outline};
    out[2] = {w * 0.5f - kSoft, outline};
    out[3] = {w * 0.5f + kSoft, clear};
    return 4;
  }
  // Thinner than the soft edge itself: a faint hairline.
  Color faint = outline;
  // Fades the line instead of thinning it further: 0.6 pixels gives half the alpha, and the floor
  // of 0.35 keeps the finest lines visible.
  faint.a *= std::clamp(w / (2 * kSoft), 0.35f, 1.0f);
  out[0] = {-kSoft, clear};
  out[1] = {0, faint};
  out[2] = {kSoft + 0.2f, clear};
  return 3;
}
}  // namespace

void GeometryBatch::outlinedShape(const std::vector<Vec2>& contour, Color fill, Color outline, float outlinePixels) {
  // The fill goes first so that the outline, centred on the edge, covers its hard border.
  fillPolygon(contour, fill);
  outlineOnly(contour, fill, outline, outlinePixels);
}

void GeometryBatch::outlineOnly(const std::vector<Vec2>& contour, Color fill, Color outline, float outlinePixels) {
  EdgeBand bands[4];
  if (outlinePixels > 0 && outline.a > 0) {
    ring(contour, bands, outlineBands(outline, outlinePixels, bands));
    return;
  }
  if (fill.a <= 0) return;
  // Without an outline the fill colour fades outward from the edge over 1.2 pixels, so the shape
  // grows slightly and its inside stays untouched.
  bands[0] = {0, fill};
  bands[1] = {2 * kSoft, Color{fill.r, fill.g, fill.b, 0}};
  ring(contour, bands, 2);
}

void GeometryBatch::fillDisc(Vec2 centre, float radius, Color c, int segments) {
  if (c.a <= 0 || radius <= 0) return;
  segments = std::max(segments, 3);
  if (opaqueFast_ && !texture_) {
    clean_.clear();
    for (int i = 0; i < segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      clean_.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    spanFillConvex(clean_, c);
    return;
  }
  flushSpans();
  if (verts_.size() > kFlushVertices) flush();
  SDL_Color col = toSdlColor(c);
  int base = addVertex(centre, col);
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    addVertex(centre + Vec2{std::cos(a), std::sin(a)} * radius, col);
  }
  // The centre is vertex base and the rim starts at base + 1; the modulo joins the last rim point
  // to the first.
  for (int i = 0; i < segments; ++i) addTriangle(base, base + 1 + i, base + 1 + (i + 1) % segments);
}

}  // namespace rf

namespace rf {

void GeometryBatch::fillRect(const ui::Rect& r, Color c) {
  if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
  // This rectangle is drawn immediately, so everything gathered earlier has to reach the target
  // before it.
  flush();
  // Rounds the edges rather than the size, so rectangles sharing an edge meet without a gap or
  // overlap: x 0.4 and width 1.2 cover 0 to 2, and a neighbour starting at 1.6 begins at 2.
  float x0 = std::round(r.x), y0 = std::round(r.y), x1 = std::round(r.x + r.w), y1 = std::round(r.y + r.h);
  if (x1 <= x0 || y1 <= y0) return;
  SDL_Color col = toSdlColor(c);
  SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
  SDL_FRect rect{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderFillRectF(renderer_, &rect);
  ++calls_;
  triangles_ += 2;
  vertices_ += 4;
}

void GeometryBatch::fillVerticalGradient(const ui::Rect& r, Color top, Color bottom) {
  if (r.w <= 0 || r.h <= 0) return;
  // Only the rows inside the target are filled, two pixels a step: eight-bit channels
  // change by at most a step or two between neighbouring rows of a sky.
  constexpr float kRow = 2;
  const float y0 = std::max(std::round(r.y), std::floor(rowTop_));
  // Without row limits a tall box is still cut at the height of the largest target.
  const float y1 = std::min({std::round(r.y + r.h), std::ceil(rowBottom_), y0 + 8192.0f});
  for (float y = y0; y < y1; y += kRow) {
    const float h = std::min(kRow, y1 - y);
    // Samples at the middle of the strip and measures from the whole box, so cutting rows off does
    // not shift the colours. In a box 100 high the first strip gets t = 0.01.
    const float t = std::clamp((y + 0.5f * h - r.y) / r.h, 0.0f, 1.0f);
    const Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                  top.a + (bottom.a - top.a) * t};
    fillRect({r.x, y, r.w, h}, c);
  }
}

}  // namespace rf
