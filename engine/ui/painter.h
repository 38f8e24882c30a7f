#pragma once
// What widgets draw with. A backend (the SDL one in engine/ui/sdl) implements it; widgets
// draw in their own coordinates and the walk sets the transform to reference units.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/geometry.h"

namespace rf::ui {

class Widget;

/// 0xRRGGBBAA.
constexpr Color hexColor(uint32_t rgba) {
  return {((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
          (rgba & 0xFF) / 255.0f};
}
constexpr Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
constexpr Color withAlpha(Color c, float alphaFactor) { return {c.r, c.g, c.b, c.a * alphaFactor}; }

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  /// Line height class in reference units (the font's pixel size at 720 wide).
  float size = 32;
  bool bold = false;
  HAlign hAlign = HAlign::Centre;
  VAlign vAlign = VAlign::Middle;
  bool wrap = false;
  /// Shrinks the size (down to `minSize`) until the text fits the box; with `wrap`, a
  /// size fits only when no word has to be split (a word too wide even at `minSize` is
  /// split as the last resort).
  bool shrinkToFit = false;
  /// Smallest size shrinking reaches, reference units; 0: a third of `size`.
  float minSize = 0;
  float lineSpacing = 1;
  /// Reference units; 0 draws no outline.
  float outlineWidth = 0;
  Color outlineColor{0.08f, 0.08f, 0.1f, 1};
};

struct SpriteDraw {
  std::string_view name;
  /// The whole sprite's rectangle; `uv` picks the part of it drawn.
  Rect dest;
  Color tint{1, 1, 1, 1};
  /// The part of the sprite to draw, as fractions of its size (fill amounts cut this).
  Rect uv{0, 0, 1, 1};
  /// Fit the sprite inside `dest` keeping its proportions, centred.
  bool preserveAspect = false;
};

class Painter {
 public:
  virtual ~Painter() = default;

  /// Maps the coordinates of what is drawn next to reference units.
  void setTransform(const Affine& localToReference) { transform_ = localToReference; }
  const Affine& transform() const { return transform_; }

  /// A radius of half the shorter side draws a capsule or a circle.
  virtual void fillRoundedRect(const Rect& r, float radius, Color c) = 0;
  /// An outline of `width` inside the rectangle's edge.
  virtual void strokeRoundedRect(const Rect& r, float radius, float width, Color c) = 0;
  /// A convex polygon, corners in order.
  virtual void fillPolygon(const std::vector<Vec2>& points, Color c) = 0;
  virtual void drawSprite(const SpriteDraw& sprite) = 0;
  virtual void drawText(std::string_view utf8, const Rect& box, const TextStyle& style, Color c) = 0;
  /// Size of one line of text in the current coordinates.
  virtual Vec2 measureText(std::string_view utf8, float size, bool bold) = 0;
  /// Limits drawing to the rectangle (axis-aligned on screen) until the matching popClip.
  virtual void pushClip(const Rect& r) = 0;
  virtual void popClip() = 0;

 protected:
  Affine transform_;
};

/// Draws the widget and its visible subtree in drawing order.
void paintTree(const Widget& widget, Painter& painter);

}  // namespace rf::ui
