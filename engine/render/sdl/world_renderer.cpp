/*
 * Draws a scene's shapes, sprites, lines, trails and particles through SDL, either for its
 * cameras, for a given view, or for one object fitted into a box. Each pass walks the object tree
 * into items_ and xforms_, computes world bounds, sorts the items, culls them against the view and
 * turns the rest into pixel geometry in one shared batch. Items hold plain pointers to components
 * and indices into xforms_, so a list is good only for the pass that gathered it. The contour, uv,
 * width and alpha vectors are scratch space reused from item to item. Cameras with a named target
 * draw into a texture registered with the sprite library, and the last functions read targets back
 * as pixels or PNG files.
 */
#include "engine/render/sdl/world_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"
#include "engine/ui/sdl/texture_provider.h"

namespace rf {
namespace {

using ui::Affine;
using ui::Vec2;

// Half the width of a soft edge, in pixels: colour runs from clear at 0.6 outside the true edge to
// solid at 0.6 inside it.
constexpr float kSoft = 0.6f;
/// Thinnest outline drawn, in pixels.
constexpr float kMinOutline = 1.4f;

Vec2 v2(Vec3 v) { return {v.x, v.y}; }

/// p' = R(rotation) * S * p + t, as the transform maps a local point into its parent.
Affine localAffine(const Transform& t) {
  float r = t.localRotation() * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  Vec3 sc = t.localScale(), p = t.localPosition();
  // Stored column by column: where the local x axis lands, where the local y axis lands, then the
  // shift. A turn of 90 degrees with scale (2, 1) gives {0, 2, -1, 0}, so (1, 0) maps to (0, 2).
  return {c * sc.x, s * sc.x, -s * sc.y, c * sc.y, p.x, p.y};
}

// Multiplies the alpha c already has instead of replacing it, so 0.5 applied to 0.5 gives 0.25. A
// factor of 0 keeps the red, green and blue, which lets an edge fade out without drifting towards
// black.
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
Color mix(Color a, Color b, float t) {
  return {lerpf(a.r, b.r, t), lerpf(a.g, b.g, t), lerpf(a.b, b.b, t), lerpf(a.a, b.a, t)};
}

void grow(Vec3& mn, Vec3& mx, Vec3 p) {
  mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
  mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
}

/// The cross-section of a flat line: at most eight bands.
struct LineBands {
  std::array<EdgeBand, 8> band;
  int count = 0;

  // There is no bounds check: a profile may add at most eight bands, and lineBands lists them from
  // one side of the line to the other.
  void add(float offset, Color c) { band[static_cast<size_t>(count++)] = {offset, c}; }
};

/// The bands of a flat line `w` pixels wide: soft edges, and a dark rim once it is wide
/// enough to carry one.
LineBands lineBands(Color c, float w) {
  LineBands out;
  Color clear = withAlpha(c, 0);
  float h = w * 0.5f;
  // Below 1.4 pixels a line has no room for two soft edges and a solid middle, so it keeps its
  // width and loses strength instead. At 0.6 pixels the peak alpha is 0.6 / 1.2 = 0.5, and it does
  // not fall under 0.35, so that hairlines stay visible.
  if (w < 2 * kSoft + 0.2f) {
    out.add(-kSoft, clear);
    out.add(0, withAlpha(c, std::clamp(w / (2 * kSoft), 0.35f, 1.0f)));
    out.add(kSoft + 0.2f, clear);
    return out;
  }
  if (w < 5) {
    out.add(-h - kSoft, clear);
    out.add(-h + kSoft, c);
    out.add(h - kSoft, c);
    out.add(h + kSoft, clear);
    return out;
  }
  Color rim = shade(c, -0.55f);
  Color rimClear = withAlpha(rim, 0);
  // At w = 5 the rim is 1.2 wide and the offsets are -3.1, -1.9, -1.3, -0.3 and their mirror
  // images, still in ascending order. Under a width of 4.4 the two inner bands would cross, so the
  // limit of 5 above must not drop below that.
  float o = std::max(1.2f, w * 0.16f);
  out.add(-h - kSoft, rimClear);
  out.add(-h + kSoft, rim);
  out.add(-h + o, rim);
  out.add(-h + o + 1, c);
  out.add(h - o - 1, c);
  out.add(h - o, rim);
  out.add(h - kSoft, rim);
  out.add(h + kSoft, rimClear);
  return out;
}

/// The bands of a line of light: as lineBands, with the rim in the line's own colour.
LineBands glowBands(Color c, float w) {
  LineBands out = lineBands(c, w);
  // Eight bands mean the rimmed profile; the narrower ones use the line's own colour already.
  // Bands 2 and 5 are folded onto 1 and 6, so the count stays the same and solid colour runs from
  // one soft edge to the other.
  if (out.count == 8) {
    out.band[0].color = withAlpha(c, 0);
    out.band[1] = out.band[2] = {out.band[1].offset, c};
    out.band[5] = out.band[6] = {out.band[6].offset, c};
    out.band[7].color = withAlpha(c, 0);
  }
  return out;
}

}  // namespace

SdlWorldRenderer::SdlWorldRenderer(SDL_Renderer* renderer, ui::TextureLibrary& sprites)
    : renderer_(renderer), sprites_(sprites), batch_(renderer) {
  SDL_RendererInfo info{};
  // The fast path lets drawShape use rectangle fills for upright boxes. A null renderer or a
  // failed query just leaves it off.
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string_view(info.name) == "software")
    batch_.setOpaqueFastPath(true);
}

SdlWorldRenderer::~SdlWorldRenderer() = default;  // target textures belong to the library

// --- gathering ---------------------------------------------------------------------------

void SdlWorldRenderer::collectScene(const Scene& scene) {
  // Items refer to xforms_ by index, so the two lists are emptied together.
  items_.clear();
  xforms_.clear();
  for (GameObject* root : scene.roots())
    if (root->activeSelf() && !root->destroyRequested()) collectObject(*root, Affine{}, 0, 1, true);
}

// Walks depth first, carrying the parent's transform down. Depth is kept outside the 2D matrix:
// with a parent at z 2 and a z scale of 3, a child at local z 1 ends up at 5. An inactive child is
// skipped along with everything below it. With scene false, children already marked for
// destruction are still gathered.
void SdlWorldRenderer::collectObject(const GameObject& obj, const Affine& parent, float parentZ, float parentScaleZ,
                                     bool scene) {
  const Transform& t = obj.transform();
  Xform x{parent * localAffine(t), parentZ + t.localPosition().z * parentScaleZ};
  const float scaleZ = parentScaleZ * t.localScale().z;
  int xi = -1;
  int index = 0;
  for (const auto& c : obj.components()) {
    // Counted before the enabled test, so switching one component off does not change the index,
    // and with it the draw order, of those after it.
    ++index;
    if (!c->enabled()) continue;
    // The chain of casts runs once per concrete component type and the answer is kept, including
    // None, so components that draw nothing cost one lookup on later passes. In the chain the
    // first matching base wins.
    auto [it, fresh] = kinds_.try_emplace(std::type_index(typeid(*c)), Kind::None);
    if (fresh) {
      const Component* p = c.get();
      it->second = dynamic_cast<const ShapeRenderer*>(p)    ? Kind::Shape
                   : dynamic_cast<const SpriteRenderer*>(p) ? Kind::Sprite
                   : dynamic_cast<const LineRenderer*>(p)   ? Kind::Line
                   : dynamic_cast<const TrailRenderer*>(p)  ? Kind::Trail
                   : dynamic_cast<const ParticleSystem*>(p) ? Kind::Particles
                                                            : Kind::None;
    }
    if (it->second == Kind::None) continue;
    // The transform is stored at the first drawable component and shared by the object's others;
    // objects with nothing to draw add no entry.
    if (xi < 0) {
      xi = static_cast<int>(xforms_.size());
      xforms_.push_back(x);
    }
    addItem(it->second, *c, index, obj, xi);
  }
  for (const Transform* ch : t.children()) {
    const GameObject& child = ch->gameObject();
    if (!child.activeSelf() || (scene && child.destroyRequested())) continue;
    collectObject(child, x.world, x.z, scaleZ, scene);
  }
}

// Drops what has nothing to show before it is counted, and copies the sorting order into the item
// so that sorting need not touch the components. A trail passes with a single recorded point,
// because drawTrail can add the object's own position as the second.
void SdlWorldRenderer::addItem(Kind kind, const Component& c, int index, const GameObject& obj, int xform) {
  Item item{0, obj.serial(), index, kind, &c, xform, {}, {}};
  switch (kind) {
    case Kind::Shape: {
      auto& s = static_cast<const ShapeRenderer&>(c);
      if (!s.visible) return;
      item.order = s.sortingOrder;
      break;
    }
    case Kind::Sprite: {
      auto& s = static_cast<const SpriteRenderer&>(c);
      if (!s.visible || s.sprite.empty()) return;
      item.order = s.sortingOrder;
      break;
    }
    case Kind::Line: {
      auto& l = static_cast<const LineRenderer&>(c);
      if (!l.visible || l.points.size() < 2) return;
      item.order = l.sortingOrder;
      break;
    }
    case Kind::Trail: {
      auto& t = static_cast<const TrailRenderer&>(c);
      if (t.recordedPoints().empty()) return;
      item.order = t.sortingOrder;
      break;
    }
    case Kind::Particles: {
      if (static_cast<const ParticleSystem&>(c).particleCount() == 0) return;
      item.order = kParticleSortingOrder;
      break;
    }
    case Kind::None: return;
  }
  // Counted before the bounds test, so a polygon with fewer than three points is a candidate that
  // is neither drawn nor culled.
  ++stats_.candidates;
  if (itemBounds(item)) items_.push_back(item);
}

// Fills the item's world-space box for culling and framing. Shapes and sprites go through the
// object's transform, while trails and particles hold world positions already. Returns false when
// there is nothing to bound, and addItem then leaves the item out.
bool SdlWorldRenderer::itemBounds(Item& item) const {
  const Xform& x = xforms_[static_cast<size_t>(item.xform)];
  // The box starts inside out, so the first point grown into it sets both ends, and a box that
  // received no point is recognised at the end by min lying above max.
  const float big = 1e30f;
  Vec3 mn{big, big, big}, mx{-big, -big, -big};
  auto corners = [&](Vec3 lo, Vec3 hi) {
    // All four corners are needed: under rotation any of them may be the outermost. The whole box
    // sits at the object's depth, whatever z the local points have.
    for (Vec2 p : {Vec2{lo.x, lo.y}, Vec2{hi.x, lo.y}, Vec2{hi.x, hi.y}, Vec2{lo.x, hi.y}}) {
      Vec2 w = x.world.apply(p);
      grow(mn, mx, {w.x, w.y, x.z});
    }
  };
  switch (item.kind) {
    case Kind::Shape: {
      auto& s = static_cast<const ShapeRenderer&>(*item.component);
      Vec3 lo, hi;
      if (s.shape == ShapeKind::Polygon) {
        if (s.points.size() < 3) return false;
        lo = hi = s.points[0];
        for (Vec3 p : s.points) grow(lo, hi, p);
      } else {
        float hx = s.size.x * 0.5f, hy = (s.shape == ShapeKind::Circle ? s.size.x : s.size.y) * 0.5f;
        lo = {-hx, -hy, 0};
        hi = {hx, hy, 0};
      }
      // An outline straddles the contour, so half of it lies outside. It is added in local units
      // and therefore scales with the object.
      float o = s.outlineWidth * 0.5f;
      corners(lo + s.offset - Vec3{o, o, 0}, hi + s.offset + Vec3{o, o, 0});
      break;
    }
    case Kind::Sprite: {
      auto& s = static_cast<const SpriteRenderer&>(*item.component);
      corners({-s.size.x * 0.5f, -s.size.y * 0.5f, 0}, {s.size.x * 0.5f, s.size.y * 0.5f, 0});
      break;
    }
    case Kind::Line: {
      auto& l = static_cast<const LineRenderer&>(*item.component);
      for (Vec3 p : l.points) {
        Vec3 w = p;
        if (!l.useWorldSpace) {
          Vec2 q = x.world.apply(v2(p));
          w = {q.x, q.y, x.z + p.z};
        }
        grow(mn, mx, w);
      }
      // Added after the transform, because drawLine takes the width in world units and an object's
      // scale does not thicken its line.
      float h = l.width * 0.5f;
      mn -= Vec3{h, h, 0};
      mx += Vec3{h, h, 0};
      break;
    }
    case Kind::Trail: {
      auto& t = static_cast<const TrailRenderer&>(*item.component);
      for (auto& p : t.recordedPoints()) grow(mn, mx, p.position);
      // drawTrail may extend the trail to where the object is now, so the box has to reach there
      // too.
      grow(mn, mx, t.transform().position());
      float h = t.width * 0.5f;
      mn -= Vec3{h, h, 0};
      mx += Vec3{h, h, 0};
      break;
    }
    case Kind::Particles: {
      auto& ps = static_cast<const ParticleSystem&>(*item.component);
      float r = 0;
      for (auto& p : ps.particles()) {
        grow(mn, mx, p.position);
        r = std::max(r, p.size);
      }
      r *= 1.3f;  // the largest growth of any look (2.5), times half a diameter
      mn -= Vec3{r, r, 0};
      mx += Vec3{r, r, 0};
      break;
    }
    case Kind::None: return false;
  }
  item.min = mn;
  item.max = mx;
  return mn.x <= mx.x && std::isfinite(mn.x) && std::isfinite(mx.y);
}

bool SdlWorldRenderer::inView(const Item& item, const WorldView& view) const {
  int layer = item.component->gameObject().layer();
  // A layer is drawn when its bit is set in the mask: layer 3 needs the bit of value 8. The layer
  // must be smaller than the number of bits in an unsigned int, since a longer shift is undefined.
  if (((static_cast<unsigned>(view.cullingMask) >> layer) & 1u) == 0) return false;
  // Boxes that only touch the view count as inside, and depth is tested against the near and far
  // planes in the same way.
  return item.max.x >= view.min.x && item.min.x <= view.max.x && item.max.y >= view.min.y && item.min.y <= view.max.y &&
         item.max.z >= view.min.z && item.min.z <= view.max.z;
}

// --- drawing -----------------------------------------------------------------------------

void SdlWorldRenderer::beginDraw() {
  // drawCamera fills its background with blending off, so blending has to be switched on again
  // before any item is drawn.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  batch_.setTexture(nullptr);
}

void SdlWorldRenderer::endDraw() {
  // Flushed before the counters are read, so that they include the last batch, and before a caller
  // can switch the render target away from this pass.
  batch_.flush();
  stats_.triangles = batch_.triangles();
  stats_.vertices = batch_.vertices();
  stats_.batches = batch_.calls();
}

void SdlWorldRenderer::drawItems(const WorldView& view, bool cull) {
  // std::sort may reorder equal elements, so ties on order are settled by the object's serial and
  // then by the component's index. Without that, overlapping items of equal order could swap
  // places between frames.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.serial != b.serial) return a.serial < b.serial;
    return a.index < b.index;
  });
  beginDraw();
  for (const Item& item : items_) {
    if (cull && !inView(item, view)) {
      ++stats_.culled;
      continue;
    }
    ++stats_.drawn;
    // The right-hand transform applies first: local to world, then world to pixels. Trails and
    // particles ignore it and use the view alone.
    const Affine toPixels = view.worldToPixel * xforms_[static_cast<size_t>(item.xform)].world;
    switch (item.kind) {
      case Kind::Shape: drawShape(static_cast<const ShapeRenderer&>(*item.component), toPixels, view); break;
      case Kind::Sprite: drawSprite(static_cast<const SpriteRenderer&>(*item.component), toPixels); break;
      case Kind::Line: drawLine(static_cast<const LineRenderer&>(*item.component), toPixels, view); break;
      case Kind::Trail: drawTrail(static_cast<const TrailRenderer&>(*item.component), view); break;
      case Kind::Particles: drawParticles(static_cast<const ParticleSystem&>(*item.component), view); break;
      case Kind::None: break;
    }
  }
  endDraw();
}

// Leaves the contour in the shape's local units with y up. The transform is used only to choose
// how many segments a curve needs at its size on screen; drawShape maps the points to pixels
// afterwards.
void SdlWorldRenderer::shapeContour(const ShapeRenderer& s, const Affine& toPixels, std::vector<Vec2>& out) const {
  out.clear();
  // The square root of the area scale gives one factor for uneven scaling: 4 by 9 pixels per unit
  // has determinant 36 and counts as 6. The absolute value is needed because the flip of y makes
  // the determinant negative.
  const float pxScale = std::sqrt(std::fabs(toPixels.determinant()));
  const Vec2 off = v2(s.offset);
  switch (s.shape) {
    case ShapeKind::Box: {
      float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
      out = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
      break;
    }
    case ShapeKind::Circle: {
      float r = s.size.x * 0.5f;
      int n = arcSegments(r * pxScale);
      for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({r * std::cos(a), r * std::sin(a)});
      }
      break;
    }
    case ShapeKind::Capsule: {
      bool vertical = s.size.y >= s.size.x;
      float r = (vertical ? s.size.x : s.size.y) * 0.5f;
      // The distance from the centre to each cap's centre. A size of 2 by 6 gives radius 1 and
      // half 2, so the caps sit at y = 2 and y = -2; equal sides give 0 and the two caps form a
      // circle.
      float half = std::max(0.0f, (vertical ? s.size.y : s.size.x) * 0.5f - r);
      Vec2 a = vertical ? Vec2{0, half} : Vec2{half, 0};
      float start = vertical ? 0.0f : -0.5f * kPi;
      int n = std::max(4, arcSegments(r * pxScale) / 2);
      for (int i = 0; i <= n; ++i) {
        float t = start + kPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back(a + Vec2{std::cos(t), std::sin(t)} * r);
      }
      for (int i = 0; i <= n; ++i) {
        float t = start + kPi + kPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back(-a + Vec2{std::cos(t), std::sin(t)} * r);
      }
      break;
    }
    case ShapeKind::Polygon:
      for (Vec3 p : s.points) out.push_back(v2(p));
      break;
  }
  for (Vec2& p : out) p += off;
}

// Takes the first route that fits: a textured fill, a vertical gradient for an upright box, plain
// rectangles on the fast path, and otherwise the general outlined shape. A sprite that cannot be
// found falls through to the plain colours.
void SdlWorldRenderer::drawShape(const ShapeRenderer& s, const Affine& toPixels, const WorldView&) {
  shapeContour(s, toPixels, contour_);
  if (contour_.size() < 3) return;
  // Outlines stay readable when the camera zooms far out.
  const float outlinePx =
      s.outlineWidth > 0 ? std::max(kMinOutline, s.outlineWidth * std::sqrt(std::fabs(toPixels.determinant()))) : 0;
  ui::Rect uv;
  SDL_Texture* tex = s.sprite.empty() ? nullptr : spriteTexture(s.sprite, uv);
  if (tex) {
    // The picture covers the shape's box; its outline is cut by the shape's corners.
    Vec2 lo = contour_[0], hi = contour_[0];
    for (Vec2 p : contour_) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // The small floor keeps the division below defined when a shape has no width or height.
    Vec2 span{std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};
    uvs_.clear();
    for (Vec2 p : contour_) {
      // Measured while the contour is still in local units, so the picture turns with the shape. v
      // is reversed because world y runs up and texture rows run down; mapping to pixels before
      // this loop would break both.
      float fu = (p.x - lo.x) / span.x, fv = 1 - (p.y - lo.y) / span.y;
      uvs_.push_back({uv.x + fu * uv.w, uv.y + fv * uv.h});
    }
    for (Vec2& p : contour_) p = toPixels.apply(p);
    batch_.fillTexturedConvex(contour_, uvs_, s.fillColor);
    // spriteTexture left the sprite bound to the batch; without this the outline would be drawn
    // with the picture on it.
    batch_.setTexture(nullptr);
    batch_.outlineOnly(contour_, Color{0, 0, 0, 0}, s.outlineColor, outlinePx);
    return;
  }
  for (Vec2& p : contour_) p = toPixels.apply(p);
  batch_.setTexture(nullptr);
  // The off-diagonal terms may reach a ten-thousandth of the larger scale, a tilt of about 0.006
  // degrees, so rounding in the sines does not cost a level box its quick route. A box turned by
  // 90 degrees fails the test and is drawn as a general contour.
  const float axis = std::max(std::fabs(toPixels.a), std::fabs(toPixels.d)) * 1e-4f;
  const bool upright = s.shape == ShapeKind::Box && std::fabs(toPixels.b) <= axis && std::fabs(toPixels.c) <= axis;
  // A bottom colour with zero alpha means that the box has no gradient.
  if (upright && s.bottomColor.a > 0) {
    Vec2 lo = contour_[0], hi = contour_[0];
    for (Vec2 p : contour_) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // The world's top is the screen's top unless the camera looks upside down.
    const bool flipped = toPixels.d > 0;
    // The upper colour comes first. A negative y scale on the object turns the box over just as an
    // inverted camera does, and the sign of d covers both.
    batch_.fillVerticalGradient({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, flipped ? s.bottomColor : s.fillColor,
                                flipped ? s.fillColor : s.bottomColor);
    if (outlinePx > 0) batch_.outlineOnly(contour_, Color{0, 0, 0, 0}, s.outlineColor, outlinePx);
    return;
  }
  if (batch_.opaqueFastPath() && upright) {
    // Level blocks and skies: the renderer's rectangle fill instead of triangles, and an
    // opaque outline as four more rectangles (an edge along the pixel grid needs no soft
    // band to look clean).
    Vec2 lo = contour_[0], hi = contour_[0];
    for (Vec2 p : contour_) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    if (outlinePx > 0 && s.outlineColor.a >= 1) {
      const float h = outlinePx * 0.5f;
      const ui::Rect outer{lo.x - h, lo.y - h, hi.x - lo.x + outlinePx, hi.y - lo.y + outlinePx};
      const ui::Rect inner{lo.x + h, lo.y + h, hi.x - lo.x - outlinePx, hi.y - lo.y - outlinePx};
      batch_.fillRect(inner, s.fillColor);
      const float w = std::max(1.0f, std::round(outlinePx));
      batch_.fillRect({outer.x, outer.y, outer.w, w}, s.outlineColor);
      batch_.fillRect({outer.x, outer.y + outer.h - w, outer.w, w}, s.outlineColor);
      // The top and bottom strips own the corners, so the sides start w lower and are 2w shorter.
      // A 100 by 50 box with a 4-pixel outline has an outer rectangle of 104 by 54 and side strips
      // 46 tall.
      batch_.fillRect({outer.x, outer.y + w, w, outer.h - 2 * w}, s.outlineColor);
      batch_.fillRect({outer.x + outer.w - w, outer.y + w, w, outer.h - 2 * w}, s.outlineColor);
      return;
    }
    // Reached with no outline or a translucent one. The fill then covers the whole box, since a
    // see-through outline has to blend with something beneath it.
    batch_.fillRect({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, s.fillColor);
    if (outlinePx > 0) batch_.outlineOnly(contour_, s.fillColor, s.outlineColor, outlinePx);
    return;
  }
  batch_.outlinedShape(contour_, s.fillColor, s.outlineColor, outlinePx);
}

// Looks a sprite up, writes its place in the texture to uv as fractions, and binds the texture to
// the batch. On failure it returns null and leaves both uv and the batch alone, so callers must
// set the texture back themselves only after a success.
SDL_Texture* SdlWorldRenderer::spriteTexture(std::string_view name, ui::Rect& uv) {
  std::optional<ui::SpriteTexture> st = sprites_.sprite(name);
  if (!st || !st->texture) {
    // Inserting into the set succeeds once per name, so a missing sprite is logged the first time
    // and not on every frame.
    if (missingSprites_.emplace(name).second) log::error("render: no sprite named '{}'", name);
    return nullptr;
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(st->texture, nullptr, nullptr, &tw, &th);
  if (tw <= 0 || th <= 0) return nullptr;
  // A sprite 32 wide at x = 64 in a texture 256 wide gets uv.x = 0.25 and uv.w = 0.125.
  uv = {static_cast<float>(st->x) / tw, static_cast<float>(st->y) / th, static_cast<float>(st->w) / tw,
        static_cast<float>(st->h) / th};
  batch_.setTexture(st->texture);
  return st->texture;
}

void SdlWorldRenderer::drawSprite(const SpriteRenderer& s, const Affine& toPixels) {
  ui::Rect uv;
  if (!spriteTexture(s.sprite, uv)) return;
  float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
  float u0 = uv.x, u1 = uv.x + uv.w, v0 = uv.y, v1 = uv.y + uv.h;
  // Flipping swaps texture coordinates and leaves the corners alone, so the quad keeps its place
  // and its winding.
  if (s.flipX) std::swap(u0, u1);
  if (s.flipY) std::swap(v0, v1);
  contour_ = {toPixels.apply({-hx, -hy}), toPixels.apply({hx, -hy}), toPixels.apply({hx, hy}),
              toPixels.apply({-hx, hy})};
  // Texture rows run top to bottom, world y runs up.
  uvs_ = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  batch_.fillTexturedConvex(contour_, uvs_, s.color);
}

void SdlWorldRenderer::drawLine(const LineRenderer& l, const Affine& toPixels, const WorldView& view) {
  contour_.clear();
  for (Vec3 p : l.points) contour_.push_back(l.useWorldSpace ? view.worldToPixel.apply(v2(p)) : toPixels.apply(v2(p)));
  // The width follows the view's zoom and not the object's scale, matching the margin that
  // itemBounds adds.
  const LineBands bands = lineBands(l.color, l.width * view.pixelsPerUnit);
  batch_.setTexture(nullptr);
  batch_.strip(contour_, bands.band.data(), bands.count);
}

void SdlWorldRenderer::drawTrail(const TrailRenderer& t, const WorldView& view) {
  contour_.clear();
  for (auto& p : t.recordedPoints()) contour_.push_back(view.worldToPixel.apply(v2(p.position)));
  Vec2 head = view.worldToPixel.apply(v2(t.transform().position()));
  // The object's present position ends the trail, unless it is within half a pixel of the last
  // point, where it would add a segment with hardly any direction.
  if (contour_.empty() || (head - contour_.back()).length() > 0.5f) contour_.push_back(head);
  size_t n = contour_.size();
  if (n < 2) return;
  // Thin and faint at the old end, full at the object.
  widths_.resize(n);
  alphas_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // The early return guarantees two points, so the divisor is at least 1. In a trail of five,
    // the middle point gets f = 0.5, which gives 0.65 of the width and half the alpha.
    float f = static_cast<float>(i) / static_cast<float>(n - 1);
    widths_[i] = 0.3f + 0.7f * f;
    alphas_[i] = f;
  }
  // No dark rim on a trail: it is light, not a thing.
  const LineBands bands = glowBands(t.color, t.width * view.pixelsPerUnit);
  batch_.setTexture(nullptr);
  batch_.strip(contour_, bands.band.data(), bands.count, widths_.data(), alphas_.data());
}

void SdlWorldRenderer::drawParticles(const ParticleSystem& ps, const WorldView& view) {
  if (ps.particles().empty()) return;
  const ParticleLook& look = effectLooks_.lookOf(ps.effect);
  const float ppu = view.pixelsPerUnit;
  batch_.setTexture(nullptr);
  for (const auto& p : ps.particles()) {
    // Age as a fraction of lifetime, from 0 to 1. A lifetime of zero counts as fully aged, which
    // avoids dividing by it.
    float t = p.lifetime > 0 ? clamp01(p.age / p.lifetime) : 1;
    Vec2 c = view.worldToPixel.apply(v2(p.position));
    // Half the size in pixels, times the look's growth: size 0.5 at 40 pixels per unit and growth
    // 1 gives 10. The floor keeps distant particles from vanishing between pixels.
    float r = std::max(0.6f, p.size * 0.5f * ppu * look.growth(t));
    Color col = p.color;
    switch (look.shape) {
      case ParticleShape::Droplet: {
        // Full strength for the first half of its life, then a straight fade: at t = 0.75 half the
        // alpha is left.
        col = withAlpha(col, std::min(1.0f, (1 - t) / 0.5f));
        // Below three pixels an outline of at least one pixel would swallow most of the drop, so a
        // plain disc is drawn.
        if (r >= 3) {
          contour_.clear();
          int n = arcSegments(r);
          for (int i = 0; i < n; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            contour_.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
          }
          // col is already faded. Dividing its alpha by the original one recovers the fade alone,
          // which is then applied to a rim made from the unfaded colour; the floor guards against
          // a fully transparent particle.
          batch_.outlinedShape(contour_, col, withAlpha(shade(p.color, -0.5f), col.a / std::max(p.color.a, 1e-3f)),
                               std::max(1.0f, r * 0.18f));
        } else {
          batch_.fillDisc(c, r, col, arcSegments(r));
        }
        break;
      }
      case ParticleShape::Puff: batch_.fillDisc(c, r, withAlpha(col, 1 - t), arcSegments(r)); break;
      case ParticleShape::Fireball: {
        // A white-hot core that cools to the effect's colour and then to embers, shrinking
        // as it flies: the blast reads as one fireball throwing sparks, not a haze.
        // Outlined while it burns.
        const Color hot{1, 0.97f, 0.78f, col.a}, ember = shade(col, -0.35f);
        // At t = 0.125 the colour is halfway from hot to the effect's own, at 0.25 it is that
        // colour, and by 0.65 it is all ember. The fade on the next line starts at 0.5, so the
        // embers are still cooling as they disappear.
        Color k = t < 0.25f ? mix(hot, col, t / 0.25f) : mix(col, ember, std::min(1.0f, (t - 0.25f) / 0.4f));
        k = withAlpha(k, t < 0.5f ? 1.0f : std::max(0.0f, 1 - (t - 0.5f) / 0.5f));
        contour_.clear();
        int n = arcSegments(r);
        for (int i = 0; i < n; ++i) {
          float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
          contour_.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
        }
        Color rim = withAlpha(shade(col, -0.5f), k.a);
        batch_.outlinedShape(contour_, k, rim, std::max(1.2f, r * 0.08f));
        break;
      }
      case ParticleShape::Cog: {
        // A small cog, turning the way it flies.
        float spin = p.age * 540.0f * (p.velocity.x >= 0 ? -1.0f : 1.0f) * kDeg2Rad;
        contour_.clear();
        constexpr int kTeeth = 8;
        for (int i = 0; i < kTeeth * 4; ++i) {
          float a = spin + 2 * kPi * static_cast<float>(i) / (kTeeth * 4);
          // Four corners make one tooth: the two middle ones lie on the full radius and the outer
          // two at 0.74 of it. With r = 10 the outline steps between 10 and 7.4 over 32 corners.
          float rr = (i % 4 == 1 || i % 4 == 2) ? r : r * 0.74f;
          contour_.push_back(c + Vec2{std::cos(a), std::sin(a)} * rr);
        }
        Color fade = withAlpha(col, std::min(1.0f, (1 - t) / 0.25f));
        batch_.outlinedShape(contour_, fade, withAlpha(look.ink, fade.a), std::max(1.0f, r * 0.16f));
        batch_.fillDisc(c, r * 0.28f, withAlpha(shade(col, -0.6f), fade.a), 10);
        break;
      }
      case ParticleShape::Streak: {
        // Velocity is in world units with y up, so y is negated for pixels. A particle that is
        // almost still has no usable direction and is laid along x.
        Vec2 dir{p.velocity.x, -p.velocity.y};
        float speed = dir.length();
        dir = speed > 1e-4f ? dir / speed : Vec2{1, 0};
        // Faster particles leave longer streaks, but not shorter than three radii: speed 10 at 40
        // pixels per unit asks for 12 pixels, and a radius of 5 raises that to 15.
        float len = std::max(r * 3, speed * 0.03f * ppu);
        contour_ = {c - dir * len * 0.5f, c + dir * len * 0.5f};
        Color hot = mix(col, Color{1, 1, 0.9f, col.a}, 0.5f);
        const LineBands bands = glowBands(withAlpha(hot, 1 - t), std::max(1.5f, r));
        batch_.strip(contour_, bands.band.data(), bands.count);
        break;
      }
      case ParticleShape::Disc: batch_.fillDisc(c, r, withAlpha(col, 1 - t * t), arcSegments(r)); break;
      case ParticleShape::Glow: {
        // Rings from the rim in: each drawn over the last, so the middle builds up to the
        // core and the rim stays thin enough to show what lies behind it.
        struct Ring {
          float radius, warmth, alpha;
        };
        static constexpr Ring kRings[] = {{1.0f, 0.7f, 0.22f}, {0.8f, 0.45f, 0.3f}, {0.6f, 0.2f, 0.45f},
                                          {0.42f, -0.3f, 0.75f}, {0.24f, -0.9f, 1.0f}};
        const Color warm{1, 0.42f, 0.08f, col.a}, white{1, 1, 0.96f, col.a};
        for (const Ring& ring : kRings) {
          // The sign of warmth picks the target: 0.7 moves 70 percent towards warm, and -0.9 moves
          // 90 percent towards white.
          Color k = ring.warmth >= 0 ? mix(col, warm, ring.warmth) : mix(col, white, -ring.warmth);
          k = withAlpha(k, k.a * ring.alpha * (1 - t));
          batch_.fillDisc(c, r * ring.radius, k, arcSegments(r * ring.radius));
        }
        break;
      }
    }
  }
}

// --- views and targets -------------------------------------------------------------------

WorldView SdlWorldRenderer::cameraView(const Camera& camera, float x, float y, float width, float height) {
  WorldView v;
  // The orthographic size is half the view's height. A size of 5 in an 800 by 600 rectangle gives
  // 60 pixels per unit on both axes; the floor keeps a size of zero from dividing by zero.
  const float hh = std::max(camera.orthographicSize, 1e-6f);
  const float hw = hh * (height > 0 ? width / height : camera.aspect);
  const Vec3 c = camera.transform().position();
  const float rot = camera.transform().rotation() * kDeg2Rad;
  const float cs = std::cos(rot), sn = std::sin(rot);
  const float sx = width / (2 * hw), sy = height / (2 * hh);
  // Into the camera's frame, then to pixels with y turned downwards.
  v.worldToPixel = {sx * cs,
                    sy * sn,
                    sx * sn,
                    -sy * cs,
                    x + width * 0.5f - sx * (cs * c.x + sn * c.y),
                    y + height * 0.5f - sy * (sn * c.x - cs * c.y)};
  // The upright box that encloses the turned view. With half sizes 4 and 3 at 45 degrees both
  // extents are about 4.95, so items near the corners may be drawn though they are out of sight,
  // but none in sight is culled.
  const float ex = hw * std::fabs(cs) + hh * std::fabs(sn), ey = hw * std::fabs(sn) + hh * std::fabs(cs);
  v.min = {c.x - ex, c.y - ey, c.z + camera.nearClipPlane};
  v.max = {c.x + ex, c.y + ey, c.z + camera.farClipPlane};
  v.cullingMask = camera.cullingMask;
  v.pixelsPerUnit = sy;
  return v;
}

void SdlWorldRenderer::drawScene(const Scene& scene) {
  Stats total;
  std::vector<Camera*> cams;
  for (Camera* c : scene.findComponents<Camera>())
    if (c->enabled()) cams.push_back(c);
  // Lower depth draws first and equal depths keep the order in which the scene lists them. A
  // camera whose texture is shown by another needs the lower depth to be up to date in the same
  // frame.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (Camera* c : cams) {
    if (!c->renderTarget.empty())
      renderToTarget(scene, *c);
    else
      drawCamera(scene, *c);
    // Each camera pass starts its statistics from zero, so they are added up here and put back as
    // the frame's total.
    total.candidates += stats_.candidates;
    total.drawn += stats_.drawn;
    total.culled += stats_.culled;
    total.triangles += stats_.triangles;
    total.vertices += stats_.vertices;
    total.batches += stats_.batches;
  }
  stats_ = total;
}

// Draws one camera into the current target, or into the viewport part of it, background first. An
// empty area returns early with the statistics at zero.
void SdlWorldRenderer::drawCamera(const Scene& scene, Camera& camera, const SDL_Rect* viewport) {
  stats_ = {};
  batch_.resetCounters();
  int w = 0, h = 0;
  if (SDL_Texture* current = SDL_GetRenderTarget(renderer_))
    SDL_QueryTexture(current, nullptr, nullptr, &w, &h);
  else
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Rect vp = viewport ? *viewport : SDL_Rect{0, 0, w, h};
  if (vp.w <= 0 || vp.h <= 0) return;
  // Written into the camera itself, so that it agrees with the area last drawn; a caller that
  // wants the old value must save it first.
  camera.aspect = static_cast<float>(vp.w) / static_cast<float>(vp.h);

  SDL_Rect oldClip{};
  const bool clipped = viewport && SDL_RenderIsClipEnabled(renderer_);
  // The caller's clip rectangle is remembered only if one was active. Restoring with null at the
  // end turns clipping off again.
  if (clipped) SDL_RenderGetClipRect(renderer_, &oldClip);
  if (viewport) SDL_RenderSetClipRect(renderer_, &vp);

  SDL_Color bg = toSdlColor(camera.backgroundColor);
  // With blending off the background replaces the old pixels, alpha included, so a translucent
  // background makes a translucent target.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
  SDL_RenderFillRect(renderer_, &vp);

  collectScene(scene);
  batch_.setRowLimits(static_cast<float>(vp.y), static_cast<float>(vp.y + vp.h));
  drawItems(cameraView(camera, static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.w),
                       static_cast<float>(vp.h)),
            true);

  if (viewport) SDL_RenderSetClipRect(renderer_, clipped ? &oldClip : nullptr);
}

// Draws with a view supplied by the caller. No background is filled, so the items go on top of
// what the target already holds.
void SdlWorldRenderer::drawWithView(const Scene& scene, const WorldView& view) {
  stats_ = {};
  batch_.resetCounters();
  int w = 0, h = 0;
  if (SDL_Texture* current = SDL_GetRenderTarget(renderer_))
    SDL_QueryTexture(current, nullptr, nullptr, &w, &h);
  else
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  batch_.setRowLimits(0, static_cast<float>(h));
  collectScene(scene);
  drawItems(view, true);
}

void SdlWorldRenderer::setTargetSize(std::string_view name, int width, int height) {
  if (width <= 0 || height <= 0) {
    log::error("render: target '{}' cannot be {}x{}", name, width, height);
    return;
  }
  auto it = targets_.find(name);
  if (it == targets_.end()) it = targets_.emplace(std::string(name), Target{}).first;
  // The same size keeps the texture and its picture, so this can be called repeatedly.
  if (it->second.w == width && it->second.h == height) return;
  // The old texture is dropped and not destroyed, because the library owns it and frees it when
  // the new one is added under the same name. Until then target() returns null for this name.
  it->second = Target{nullptr, width, height};  // remade on the next render
}

SDL_Texture* SdlWorldRenderer::target(std::string_view name) const {
  auto it = targets_.find(name);
  return it == targets_.end() ? nullptr : it->second.texture;
}

SDL_Texture* SdlWorldRenderer::renderToTarget(const Scene& scene, Camera& camera) {
  // Reset before any early return, or drawScene would add the previous camera's numbers a second
  // time.
  stats_ = {};
  if (camera.renderTarget.empty()) return nullptr;
  auto it = targets_.find(camera.renderTarget);
  if (it == targets_.end()) it = targets_.emplace(camera.renderTarget, Target{}).first;
  Target& t = it->second;
  if (t.w <= 0 || t.h <= 0) {
    // Without a size from setTargetSize the longer side gets 512 and the other follows the
    // camera's aspect: 16:9 gives 512 by 288, and 0.5 gives 256 by 512. The size is stored, so
    // later changes of aspect do not alter it.
    constexpr int kLongSide = 512;
    const float a = camera.aspect > 0 ? camera.aspect : 1;
    t.w = a >= 1 ? kLongSide : std::max(1, static_cast<int>(std::lround(kLongSide * a)));
    t.h = a >= 1 ? std::max(1, static_cast<int>(std::lround(kLongSide / a))) : kLongSide;
  }
  if (!t.texture) {
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, t.w, t.h);
    if (!tex) {
      log::error("render: cannot make the {}x{} target '{}': {}", t.w, t.h, camera.renderTarget, SDL_GetError());
      return nullptr;
    }
    sprites_.add(camera.renderTarget, tex);  // the library owns it (and frees the one it replaces)
    t.texture = tex;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, t.texture) != 0) {
    log::error("render: cannot draw into target '{}': {}", camera.renderTarget, SDL_GetError());
    return nullptr;
  }
  drawCamera(scene, camera);
  // drawCamera has flushed its batch by now, so nothing meant for the texture can end up in the
  // restored target.
  SDL_SetRenderTarget(renderer_, previous);
  return t.texture;
}

// Draws one object and its children centred in the box, as large as the margin allows, over what
// is already there. The root is taken even if it is inactive. Returns false, with nothing drawn,
// when no item qualifies for framing.
bool SdlWorldRenderer::drawObjectFitted(const GameObject& root, const SDL_Rect& box, float marginPixels,
                                        int frameMinOrder) {
  stats_ = {};
  batch_.resetCounters();
  items_.clear();
  xforms_.clear();
  collectObject(root, Affine{}, 0, 1, false);
  const float big = 1e30f;
  Vec3 mn{big, big, big}, mx{-big, -big, -big};
  for (const Item& i : items_)
    if (i.order >= frameMinOrder) {
      grow(mn, mx, i.min);
      grow(mn, mx, i.max);
    }
  if (mn.x > mx.x) return false;
  float bw = std::max(mx.x - mn.x, 1e-4f), bh = std::max(mx.y - mn.y, 1e-4f);
  float aw = std::max(1.0f, box.w - 2 * marginPixels), ah = std::max(1.0f, box.h - 2 * marginPixels);
  // The tighter side decides. An object 2 by 1 in a box of 100 by 100 with a margin of 10 has 80
  // pixels each way, so the scale is the smaller of 40 and 80.
  float s = std::min(aw / bw, ah / bh);
  float cx = (mn.x + mx.x) * 0.5f, cy = (mn.y + mx.y) * 0.5f;
  WorldView v;
  v.worldToPixel = {s, 0, 0, -s, box.x + box.w * 0.5f - s * cx, box.y + box.h * 0.5f + s * cy};
  // The view spans the whole box, margins included, and practically any depth, so culling removes
  // only what lies outside the box.
  v.min = {cx - 0.5f * box.w / s, cy - 0.5f * box.h / s, -big};
  v.max = {cx + 0.5f * box.w / s, cy + 0.5f * box.h / s, big};
  v.pixelsPerUnit = s;
  batch_.setRowLimits(static_cast<float>(box.y), static_cast<float>(box.y + box.h));
  drawItems(v, true);
  return true;
}

// --- reading back ------------------------------------------------------------------------

std::optional<ui::Pixels> readTargetPixels(SDL_Renderer* renderer, SDL_Texture* target) {
  if (!renderer) return std::nullopt;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  if (previous != target && SDL_SetRenderTarget(renderer, target) != 0) {
    log::error("render: cannot read a target back: {}", SDL_GetError());
    return std::nullopt;
  }
  int w = 0, h = 0;
  if (target)
    SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
  else
    SDL_GetRendererOutputSize(renderer, &w, &h);
  std::optional<ui::Pixels> out;
  if (w > 0 && h > 0) {
    ui::Pixels px;
    px.width = w;
    px.height = h;
    // Widened before multiplying, so the byte count of a large image does not overflow an int.
    px.rgba.resize(static_cast<size_t>(w) * h * 4);
    SDL_Rect all{0, 0, w, h};
    if (SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_RGBA32, px.rgba.data(), w * 4) == 0)
      out = std::move(px);
    else
      log::error("render: cannot read a {}x{} target back: {}", w, h, SDL_GetError());
  }
  if (previous != target) SDL_SetRenderTarget(renderer, previous);
  return out;
}

bool captureTargetPng(SDL_Renderer* renderer, SDL_Texture* target, const std::string& path) {
  std::optional<ui::Pixels> px = readTargetPixels(renderer, target);
  return px && ui::savePng(*px, path);
}

// Renders one camera into a temporary texture that is not registered with the library, reads it
// back and destroys it. Every failure is logged and returns nothing.
std::optional<ui::Pixels> SdlWorldRenderer::renderCameraPixels(const Scene& scene, Camera& camera, int width,
                                                               int height) {
  if (width <= 0 || height <= 0) {
    log::error("render: cannot capture a {}x{} image", width, height);
    return std::nullopt;
  }
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!tex) {
    log::error("render: cannot make a {}x{} capture: {}", width, height, SDL_GetError());
    return std::nullopt;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  std::optional<ui::Pixels> out;
  const float aspect = camera.aspect;  // a capture of another shape leaves the camera as it was
  if (SDL_SetRenderTarget(renderer_, tex) == 0) {
    drawCamera(scene, camera);
    camera.aspect = aspect;
    out = readTargetPixels(renderer_, tex);
  } else {
    log::error("render: cannot draw into a capture: {}", SDL_GetError());
  }
  // The earlier target is restored before the texture is destroyed, so the renderer is not left
  // drawing into it.
  SDL_SetRenderTarget(renderer_, previous);
  SDL_DestroyTexture(tex);
  return out;
}

bool SdlWorldRenderer::captureCamera(const Scene& scene, Camera& camera, int width, int height,
                                     const std::string& path) {
  std::optional<ui::Pixels> px = renderCameraPixels(scene, camera, width, height);
  return px && ui::savePng(*px, path);
}

}  // namespace rf
