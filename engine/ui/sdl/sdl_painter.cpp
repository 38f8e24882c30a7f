/*
 * Draws the interface through SDL: shapes, sprites and text arrive in local coordinates and are
 * mapped to window pixels before they are drawn. Shapes become convex contours, filled as
 * triangles with a soft edge or, on a software renderer, as rows of pixels. Sprites and text lines
 * both end in drawTexture. A frame runs from begin to end; begin sets the screen fit, the clip
 * stack and the blend mode that the drawing calls then rely on.
 */
#include "engine/ui/sdl/sdl_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/ui/convex_spans.h"
#include "engine/ui/sdl/text_renderer.h"
#include "engine/ui/sdl/texture_provider.h"
#include "engine/ui/text.h"

namespace rf::ui {
namespace {

// Width of the soft edge that stands in for anti-aliasing, in pixels.
constexpr float kFeather = 0.9f;

SDL_Color toSdl(Color c) {
  auto u8 = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); };
  return SDL_Color{u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

// One segment for about every 2.5 pixels of radius, plus two: 28 pixels give 11 + 2 = 13. The cap
// of 24 is reached at 55 pixels.
int segmentsFor(float radiusPixels) { return std::clamp(static_cast<int>(radiusPixels / 2.5f) + 2, 2, 24); }

// Corner arcs in screen order (left, top, right, bottom); `segments` per corner even for
// a zero radius, so contours of the same rectangle pair up point by point.
std::vector<Vec2> roundedContour(const Rect& r, float radius, int segments) {
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  const Vec2 centres[4] = {{r.x + radius, r.y + radius},
                           {r.x + r.w - radius, r.y + radius},
                           {r.x + r.w - radius, r.y + r.h - radius},
                           {r.x + radius, r.y + r.h - radius}};
  std::vector<Vec2> pts;
  pts.reserve(4 * (segments + 1));
  for (int k = 0; k < 4; ++k) {
    // With y down, angle pi points left and 1.5 pi points up, so corner 0 sweeps from the left
    // edge to the top one and the contour runs clockwise on the screen.
    float start = kPi * (1.0f + 0.5f * k);
    for (int i = 0; i <= segments; ++i) {
      float a = start + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(segments);
      pts.push_back(centres[k] + Vec2{std::cos(a), std::sin(a)} * radius);
    }
  }
  return pts;
}

// Drops points within 0.01 pixel of the last one kept, then closing points that meet the first.
// Square corners repeat one point per segment, and such zero-length edges would have no normal.
std::vector<Vec2> dedup(const std::vector<Vec2>& in) {
  std::vector<Vec2> out;
  out.reserve(in.size());
  for (Vec2 p : in)
    if (out.empty() || (p - out.back()).length() > 0.01f) out.push_back(p);
  while (out.size() > 1 && (out.front() - out.back()).length() <= 0.01f) out.pop_back();
  return out;
}

// Shoelace formula. With y down, a contour running clockwise on the screen gives a positive area.
float signedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

// Outward vertex normals of a convex polygon, mitred and capped.
std::vector<Vec2> outwardNormals(const std::vector<Vec2>& p) {
  size_t n = p.size();
  // A mirroring transform reverses the winding; the sign keeps the normals pointing outward either
  // way.
  float sign = signedArea(p) >= 0 ? 1.0f : -1.0f;
  auto edgeNormal = [&](Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    float l = d.length();
    if (l < 1e-6f) return Vec2{};
    return Vec2{d.y, -d.x} * (sign / l);
  };
  std::vector<Vec2> out(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 n0 = edgeNormal(p[(i + n - 1) % n], p[i]);
    Vec2 n1 = edgeNormal(p[i], p[(i + 1) % n]);
    Vec2 m = n0 + n1;
    float l = m.length();
    // The two edge normals cancel at the tip of a needle, which leaves no bisector, so the next
    // edge's normal serves.
    if (l < 1e-6f) {
      out[i] = n1;
      continue;
    }
    m = m / l;
    float cosHalf = m.x * n1.x + m.y * n1.y;
    // Lengthening the bisector moves both edges by the full distance: at a square corner cosHalf
    // is 0.707 and the length 1.41. The floor of 0.5 caps it at 2, so sharp corners grow no
    // spikes.
    out[i] = m * (1.0f / std::max(cosHalf, 0.5f));
  }
  return out;
}

// Adds a strip along the contour that fades from the full colour to alpha 0 over kFeather pixels.
// Direction 1 fades outward, -1 inward into a hole.
void appendFeather(const std::vector<Vec2>& poly, float direction, SDL_Color c, std::vector<SDL_Vertex>& v,
                   std::vector<int>& idx) {
  if (poly.size() < 3) return;
  std::vector<Vec2> normals = outwardNormals(poly);
  SDL_Color clear = c;
  clear.a = 0;
  // The caller's vertices are already in the list, so the strip's indices start after them.
  int base = static_cast<int>(v.size());
  int n = static_cast<int>(poly.size());
  for (int i = 0; i < n; ++i) {
    Vec2 o = poly[i] + normals[i] * (kFeather * direction);
    v.push_back(SDL_Vertex{{poly[i].x, poly[i].y}, c, {0, 0}});
    v.push_back(SDL_Vertex{{o.x, o.y}, clear, {0, 0}});
  }
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    // a and cc lie on the contour, b and d on the faded side; two triangles fill each edge's quad,
    // and the last edge wraps round to vertex 0.
    int a = base + 2 * i, b = base + 2 * i + 1, cc = base + 2 * j, d = base + 2 * j + 1;
    idx.insert(idx.end(), {a, b, d, a, d, cc});
  }
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, TextRenderer& text, TextureProvider* sprites)
    : renderer_(renderer), text_(text), sprites_(sprites) {
  SDL_RendererInfo info;
  // A null renderer or a failed query selects triangles; info is read only after the query
  // succeeded.
  fillsBySpans_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlPainter::begin(const ScreenFit& fit) {
  fit_ = fit;
  transform_ = Affine{};
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Blending is the resting state for the whole frame; fillRows turns it off for opaque rows and
  // has to put it back.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlPainter::end() {
  clips_.clear();
  // The clip belongs to the renderer and would otherwise limit whatever is drawn after the
  // interface.
  SDL_RenderSetClipRect(renderer_, nullptr);
  text_.endFrame();
}

void SdlPainter::draw(UiRoot& ui) {
  begin(ui.fit());
  paintTree(ui.root(), *this);
  end();
}

// Paints the window around the content rectangle, using the fit stored by begin. The bars lie
// outside the content, so the clip is lifted for them and the current one put back afterwards.
void SdlPainter::fillLetterbox(Color c) {
  Rect content = fit_.contentRect();
  SDL_Color k = toSdl(c);
  SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
  SDL_RenderSetClipRect(renderer_, nullptr);
  float W = static_cast<float>(fit_.windowWidth), H = static_cast<float>(fit_.windowHeight);
  // Left, right, top, bottom. Content from x = 200 to 800 in a window 1000 wide gives two side
  // bars of 200; bars of half a pixel or less are skipped below.
  SDL_FRect bars[4] = {{0, 0, content.x, H},
                       {content.x + content.w, 0, W - content.x - content.w, H},
                       {0, 0, W, content.y},
                       {0, content.y + content.h, W, H - content.y - content.h}};
  for (auto& b : bars)
    if (b.w > 0.5f && b.h > 0.5f) SDL_RenderFillRectF(renderer_, &b);
  applyClip();
}

// Takes points already in window pixels. They must form a convex polygon, since both the fan and
// the row spans depend on it.
void SdlPainter::fillConvexPixels(const std::vector<Vec2>& raw, Color c) {
  std::vector<Vec2> px = dedup(raw);
  if (px.size() < 3 || c.a <= 0) return;
  SDL_Color k = toSdl(c);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  // Room for one fan vertex and two soft-edge vertices per point.
  v.reserve(px.size() * 3);
  if (fillsBySpans_) {
    // Rows of pixels, each covered once so a translucent fill blends evenly. The soft edge
    // is left out: the software rasteriser gives every blended triangle a scratch surface
    // of its own, and a rounded panel's edge is hundreds of them.
    std::vector<SDL_FRect> rows;
    // Rows above the window are left out from the start; the lower limit is only a number larger
    // than any real row.
    convexSpans(px, 0, 1e9f, [&rows](float x0, float y, float x1) { rows.push_back(SDL_FRect{x0, y, x1 - x0, 1}); });
    fillRows(rows, k);
    return;
  }
  for (Vec2 p : px) v.push_back(SDL_Vertex{{p.x, p.y}, k, {0, 0}});
  // A fan around point 0: five points give (0,1,2), (0,2,3) and (0,3,4).
  for (int i = 1; i + 1 < static_cast<int>(px.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  appendFeather(px, 1.0f, k, v, idx);
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

void SdlPainter::fillRows(const std::vector<SDL_FRect>& rows, SDL_Color k) {
  if (rows.empty()) return;
  SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
  // An opaque colour blends to itself; unblended, the rows are plain stores.
  if (k.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRectsF(renderer_, rows.data(), static_cast<int>(rows.size()));
  if (k.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Fills the band between two contours. Point i of one must face point i of the other, because the
// triangle path joins them by index.
void SdlPainter::ringPixels(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color c) {
  if (outer.size() != inner.size() || outer.size() < 3 || c.a <= 0) return;
  SDL_Color k = toSdl(c);
  if (fillsBySpans_) {
    // Each row of the outer contour less the inner one's: at most two pieces a row.
    std::vector<SDL_FRect> out, in, rows;
    auto collect = [](std::vector<SDL_FRect>& to) {
      return [&to](float x0, float y, float x1) { to.push_back(SDL_FRect{x0, y, x1 - x0, 1}); };
    };
    convexSpans(dedup(outer), 0, 1e9f, collect(out));
    convexSpans(dedup(inner), 0, 1e9f, collect(in));
    // Both lists run downwards in whole-pixel rows, so one forward pass pairs them and comparing y
    // exactly is enough.
    size_t j = 0;
    for (const SDL_FRect& o : out) {
      while (j < in.size() && in[j].y < o.y) ++j;
      // Rows above or below the hole stay whole.
      if (j == in.size() || in[j].y != o.y) {
        rows.push_back(o);
        continue;
      }
      // The hole is cut to the outer row. An outer row from 10 to 50 with a hole from 14 to 46
      // leaves 10 to 14 and 46 to 50.
      const float ix0 = std::max(in[j].x, o.x), ix1 = std::min(in[j].x + in[j].w, o.x + o.w);
      if (ix1 <= ix0) {
        rows.push_back(o);
        continue;
      }
      if (ix0 > o.x) rows.push_back(SDL_FRect{o.x, o.y, ix0 - o.x, 1});
      if (o.x + o.w > ix1) rows.push_back(SDL_FRect{ix1, o.y, o.x + o.w - ix1, 1});
    }
    fillRows(rows, k);
    return;
  }
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  int n = static_cast<int>(outer.size());
  for (int i = 0; i < n; ++i) {
    // Outer points take the even indices and inner points the odd ones, which the triangles below
    // count on.
    v.push_back(SDL_Vertex{{outer[i].x, outer[i].y}, k, {0, 0}});
    v.push_back(SDL_Vertex{{inner[i].x, inner[i].y}, k, {0, 0}});
  }
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    idx.insert(idx.end(), {2 * i, 2 * j, 2 * j + 1, 2 * i, 2 * j + 1, 2 * i + 1});
  }
  // Only the soft edges use thinned contours; thinning the ring itself would break its pairs. An
  // inner contour that collapsed to fewer than three points adds no edge.
  appendFeather(dedup(outer), 1.0f, k, v, idx);
  appendFeather(dedup(inner), -1.0f, k, v, idx);
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

void SdlPainter::fillRoundedRect(const Rect& r, float radius, Color c) {
  if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
  Affine m = toPixels();
  // The radius is measured on the screen, so an enlarged panel gets smoother corners. Mapping the
  // points afterwards lets rotation and shear work without a special case.
  std::vector<Vec2> pts = roundedContour(r, radius, segmentsFor(radius * m.uniformScale()));
  for (Vec2& p : pts) p = m.apply(p);
  fillConvexPixels(pts, c);
}

void SdlPainter::strokeRoundedRect(const Rect& r, float radius, float width, Color c) {
  if (r.w <= 0 || r.h <= 0 || width <= 0 || c.a <= 0) return;
  // Beyond half the shorter side the inner contour would turn inside out: a 100x20 box with width
  // 30 uses 10, and the hole closes.
  width = std::min(width, std::min(r.w, r.h) * 0.5f);
  Affine m = toPixels();
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  // One count for both contours keeps their points paired for ringPixels.
  int seg = segmentsFor(radius * m.uniformScale());
  std::vector<Vec2> outer = roundedContour(r, radius, seg);
  // Taking the width off the radius keeps the band even round the corners: radius 28 and width 4
  // give an inner radius of 24. It is square once the width reaches the radius.
  std::vector<Vec2> inner =
      roundedContour({r.x + width, r.y + width, r.w - 2 * width, r.h - 2 * width}, std::max(radius - width, 0.0f), seg);
  for (Vec2& p : outer) p = m.apply(p);
  for (Vec2& p : inner) p = m.apply(p);
  ringPixels(outer, inner, c);
}

void SdlPainter::fillPolygon(const std::vector<Vec2>& points, Color c) {
  Affine m = toPixels();
  std::vector<Vec2> px;
  px.reserve(points.size());
  for (Vec2 p : points) px.push_back(m.apply(p));
  fillConvexPixels(px, c);
}

void SdlPainter::drawTexture(SDL_Texture* tex, const SDL_Rect* src, const Rect& local, Color c) {
  if (!tex || local.w <= 0 || local.h <= 0 || c.a <= 0) return;
  Affine m = toPixels();
  SDL_Color k = toSdl(c);
  // The tint is stored in the texture, which several draws may share, so it is set again before
  // each one.
  SDL_SetTextureColorMod(tex, k.r, k.g, k.b);
  SDL_SetTextureAlphaMod(tex, k.a);
  float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  // True for a rotation with one uniform scale and no mirroring: the axes keep equal lengths and a
  // right angle. SDL's rotated copy can draw just these.
  bool similarity = m.determinant() > 0 && std::fabs(sx - sy) < 1e-3f * std::max(sx, 1.0f) &&
                    std::fabs(m.a * m.c + m.b * m.d) < 1e-3f * sx * sy;
  if (similarity) {
    Vec2 centre = m.apply(local.centre());
    float w = local.w * sx, h = local.h * sy;
    // SDL turns clockwise for positive degrees. Affine::rotate(30) stores b as -sin 30, which
    // gives -30 here and so a counter-clockwise turn.
    double angle = std::atan2(m.b, m.a) * 180.0 / kPi;
    SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    if (std::fabs(angle) < 0.01) {
      // Upright: land on whole pixels so text stays sharp.
      dst.x = std::round(dst.x);
      dst.y = std::round(dst.y);
      dst.w = std::round(w);
      dst.h = std::round(h);
      angle = 0;
    }
    SDL_RenderCopyExF(renderer_, tex, src, &dst, angle, nullptr, SDL_FLIP_NONE);
    return;
  }
  // Sheared or mirrored: map the four corners.
  int tw = 1, th = 1;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  SDL_Rect full{0, 0, tw, th};
  const SDL_Rect& s = src ? *src : full;
  // Geometry wants fractions of the texture: a source from 64 to 96 in a texture 256 wide becomes
  // 0.25 to 0.375.
  float u0 = s.x / static_cast<float>(tw), v0 = s.y / static_cast<float>(th);
  float u1 = (s.x + s.w) / static_cast<float>(tw), v1 = (s.y + s.h) / static_cast<float>(th);
  Vec2 p[4] = {m.apply(local.min()), m.apply({local.x + local.w, local.y}), m.apply(local.max()),
               m.apply({local.x, local.y + local.h})};
  SDL_Color white{255, 255, 255, 255};
  SDL_Vertex v[4] = {{{p[0].x, p[0].y}, white, {u0, v0}},
                     {{p[1].x, p[1].y}, white, {u1, v0}},
                     {{p[2].x, p[2].y}, white, {u1, v1}},
                     {{p[3].x, p[3].y}, white, {u0, v1}}};
  // SDL_RenderGeometry ignores the texture's colour and alpha modulation, so the tint has to
  // travel in the vertices.
  for (auto& vert : v) vert.color = k;
  int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

void SdlPainter::drawSprite(const SpriteDraw& sd) {
  std::optional<SpriteTexture> st = sprites_ ? sprites_->sprite(sd.name) : std::nullopt;
  if (!st || !st->texture) {
    // The insert succeeds only the first time, so a missing name is logged once instead of every
    // frame.
    if (missing_.insert(std::string(sd.name)).second) log::error("ui: no sprite named '{}'", sd.name);
    return;
  }
  Rect full = sd.dest;
  if (sd.preserveAspect && st->w > 0 && st->h > 0) {
    // The tighter axis decides: a 200x100 sprite in a 100x100 box gets k = 0.5, is drawn at 100x50
    // and moves down by 25.
    float k = std::min(full.w / st->w, full.h / st->h);
    float w = st->w * k, h = st->h * k;
    full = {full.x + (full.w - w) * 0.5f, full.y + (full.h - h) * 0.5f, w, h};
  }
  // The same fractions cut the destination and the source, so a half-filled bar shows half the
  // sprite at its normal scale instead of squeezing it.
  Rect part{full.x + sd.uv.x * full.w, full.y + sd.uv.y * full.h, sd.uv.w * full.w, sd.uv.h * full.h};
  SDL_Rect src{st->x + static_cast<int>(std::lround(sd.uv.x * st->w)),
               st->y + static_cast<int>(std::lround(sd.uv.y * st->h)), static_cast<int>(std::lround(sd.uv.w * st->w)),
               static_cast<int>(std::lround(sd.uv.h * st->h))};
  if (src.w <= 0 || src.h <= 0) return;
  drawTexture(st->texture, &src, part, sd.tint);
}

Vec2 SdlPainter::measureText(std::string_view utf8, float size, bool bold) {
  float es = toPixels().uniformScale();
  // Measured at the pixel size used for drawing, then divided back: size 32 at scale 1.5 is
  // measured at 48 pixels, and a width of 96 pixels returns as 64 units.
  int px = static_cast<int>(std::lround(size * es));
  if (px < 1 || es <= 0) return {0, 0};
  return {text_.width(utf8, px, bold) / es, text_.lineHeight(fontFamilyFor(utf8), px, bold) / es};
}

namespace {

/// The width of the widest space-separated word.
float widestWord(std::string_view utf8, const std::function<float(std::string_view)>& measure) {
  float widest = 0;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = utf8.find_first_of(" \n", start);
    if (end == std::string_view::npos) end = utf8.size();
    // Neighbouring separators enclose an empty word, which is skipped.
    if (end > start) widest = std::max(widest, measure(utf8.substr(start, end - start)));
    start = end + 1;
  }
  return widest;
}

}  // namespace

// Lays the text out at falling sizes until it fits, and returns the lines together with the size
// they were broken at, so the two always match.
SdlPainter::TextFit SdlPainter::fitText(std::string_view utf8, const Rect& box, const TextStyle& style) {
  TextFit fit;
  const float es = toPixels().uniformScale();
  if (utf8.empty() || es <= 1e-4f) return fit;
  FontFamily family = fontFamilyFor(utf8);
  float size = style.size;
  // The outer min stops a minSize above the wanted size from enlarging the text. With minSize 0,
  // size 32 may shrink to about 10.7.
  const float smallest = std::min(style.size, style.minSize > 0 ? style.minSize : style.size / 3);
  for (int attempt = 0;; ++attempt) {
    const int px = std::max(1, static_cast<int>(std::lround(size * es)));
    auto measure = [&](std::string_view s) { return text_.width(s, px, style.bold) / es; };
    fit.lines = wrapText(utf8, style.wrap ? box.w : 0, measure);
    fit.size = size;
    // The attempt limit ends the loop when minSize is tiny; by then the size is down to about 17
    // percent.
    if (!style.shrinkToFit || size <= smallest || attempt > 20) break;
    float widest = 0;
    for (auto& l : fit.lines) widest = std::max(widest, measure(l));
    // Wrapped text that only fits by splitting a word does not fit.
    if (style.wrap) widest = std::max(widest, widestWord(utf8, measure));
    const float lineH = text_.lineHeight(family, px, style.bold) / es;
    const float skip = text_.lineSkip(family, px, style.bold) / es * style.lineSpacing;
    // The first line counts its full height and each further one a skip: three lines of height 40
    // with skip 44 take 128.
    const float height = lineH + skip * static_cast<float>(fit.lines.size() - 1);
    if (widest <= box.w + 0.5f && height <= box.h + 0.5f) break;
    size = std::max(smallest, size * 0.92f);
  }
  return fit;
}

void SdlPainter::drawText(std::string_view utf8, const Rect& box, const TextStyle& style, Color c) {
  if (utf8.empty() || c.a <= 0) return;
  float es = toPixels().uniformScale();
  if (es <= 1e-4f) return;
  FontFamily family = fontFamilyFor(utf8);
  TextFit fit = fitText(utf8, box, style);
  std::vector<std::string>& lines = fit.lines;
  // Rounded as in fitText, so the widths measured there hold for the lines drawn here.
  const int px = std::max(1, static_cast<int>(std::lround(fit.size * es)));
  const float lineH = text_.lineHeight(family, px, style.bold) / es;
  const float skip = text_.lineSkip(family, px, style.bold) / es * style.lineSpacing;
  float blockH = lineH + skip * static_cast<float>(lines.size() - 1);
  // Text that does not fit even at the smallest size is cut at the box rather than spill.
  bool clip = false;
  if (style.shrinkToFit) {
    float widest = 0;
    for (auto& l : lines) widest = std::max(widest, text_.width(l, px, style.bold) / es);
    clip = widest > box.w + 0.5f || blockH > box.h + 0.5f;
  }
  if (clip) pushClip(box);
  float y = box.y;
  if (style.vAlign == VAlign::Middle)
    y += (box.h - blockH) * 0.5f;
  else if (style.vAlign == VAlign::Bottom)
    y += box.h - blockH;
  // A wanted outline never rounds away: it is at least one pixel wide.
  int outlinePx = style.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(style.outlineWidth * es))) : 0;
  for (const std::string& l : lines) {
    if (!l.empty()) {
      const TextRenderer::Line* fill = text_.line(l, px, style.bold, 0);
      if (fill) {
        float w = fill->w / es, h = fill->h / es;
        float x = box.x;
        if (style.hAlign == HAlign::Centre)
          x += (box.w - w) * 0.5f;
        else if (style.hAlign == HAlign::Right)
          x += box.w - w;
        if (outlinePx > 0) {
          if (const TextRenderer::Line* o = text_.line(l, px, style.bold, outlinePx)) {
            float off = outlinePx / es;
            // Drawn before the fill and shifted up and left by the outline's width, so the letters
            // coincide. Its alpha is multiplied by the text's, so both fade together.
            drawTexture(o->texture, nullptr, {x - off, y - off, o->w / es, o->h / es},
                        withAlpha(style.outlineColor, c.a));
          }
        }
        drawTexture(fill->texture, nullptr, {x, y, w, h}, c);
      }
    }
    // Empty lines draw nothing but still take their height.
    y += skip;
  }
  if (clip) popClip();
}

void SdlPainter::pushClip(const Rect& r) {
  Affine m = toPixels();
  Vec2 p[4] = {m.apply(r.min()), m.apply({r.x + r.w, r.y}), m.apply(r.max()), m.apply({r.x, r.y + r.h})};
  // SDL clips to upright rectangles only, so a rotated clip widens to the box around its four
  // mapped corners.
  float x0 = p[0].x, y0 = p[0].y, x1 = p[0].x, y1 = p[0].y;
  for (Vec2 q : p) {
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  Rect px{x0, y0, x1 - x0, y1 - y0};
  // A nested clip can only shrink: 80 to 200 inside 0 to 100 leaves 80 to 100, and 150 to 200
  // leaves width 0.
  if (!clips_.empty()) {
    const Rect& o = clips_.back();
    float ax = std::max(px.x, o.x), ay = std::max(px.y, o.y);
    float bx = std::min(px.x + px.w, o.x + o.w), by = std::min(px.y + px.h, o.y + o.h);
    px = {ax, ay, std::max(0.0f, bx - ax), std::max(0.0f, by - ay)};
  }
  clips_.push_back(px);
  applyClip();
}

void SdlPainter::popClip() {
  // Entries are stored already intersected, so the one below is the complete earlier clip.
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

void SdlPainter::applyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& c = clips_.back();
  // Rounded outward to keep partly covered pixels: 10.4 to 20.2 becomes 10 to 21.
  int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
  int x1 = static_cast<int>(std::ceil(c.x + c.w)), y1 = static_cast<int>(std::ceil(c.y + c.h));
  // An empty clip must still clip everything; SDL reads a zero-size rectangle as "none".
  SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
  // One pixel outside the window, so nothing drawn can show.
  if (c.w <= 0 || c.h <= 0) r = SDL_Rect{-10, -10, 1, 1};
  SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace rf::ui
