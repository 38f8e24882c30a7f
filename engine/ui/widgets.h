#pragma once
// The plain widgets: rounded panels, images by sprite name, and text labels.

#include <string>

#include "engine/ui/painter.h"
#include "engine/ui/widget.h"

namespace rf::ui {

/// The dark outline shared by the interface's shapes.
inline constexpr Color kOutlineColor{0.10f, 0.11f, 0.14f, 1};

/// A rounded rectangle filled with the widget's colour. Blocks presses by default.
class Panel : public Widget {
 public:
  explicit Panel(std::string name = {});

  float cornerRadius = 24;
  /// 0 draws no outline.
  float outlineWidth = 0;
  Color outlineColor = kOutlineColor;
  /// A drop shadow this far down and right; zero draws none.
  Vec2 shadowOffset;
  Color shadowColor{0, 0, 0, 0.25f};

 protected:
  void paint(Painter& p, float alpha) const override;
};

/// Horizontal fills from the left edge, Vertical from the bottom edge.
enum class FillMethod { None, Horizontal, Vertical };

/// A sprite by name tinted by the widget's colour; without a sprite, a flat rounded
/// rectangle of that colour (handy for bars drawn by code).
class Image : public Widget {
 public:
  explicit Image(std::string name = {}, std::string sprite = {});

  std::string sprite;
  FillMethod fillMethod = FillMethod::None;
  bool preserveAspect = false;
  /// Only for the flat rectangle drawn without a sprite.
  float cornerRadius = 0;

  float fillAmount() const { return fillAmount_; }
  /// Clamped to [0, 1].
  void setFillAmount(float f) { fillAmount_ = clamp01(f); }

 protected:
  void paint(Painter& p, float alpha) const override;

 private:
  float fillAmount_ = 1;
};

/// Text in the widget's colour, laid out in its rectangle.
class Label : public Widget {
 public:
  explicit Label(std::string name = {}, std::string text = {}, float size = 32);

  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  TextStyle style;

 protected:
  void paint(Painter& p, float alpha) const override;

 private:
  std::string text_;
};

}  // namespace rf::ui
