/*
 * Holds the common look of the HUD: factories that add a styled button, label, card, dimmer or
 * layer to a parent, and two helpers that adapt outlines to the sky. The factories return a
 * reference to the new child, and callers then place it and override single style fields.
 * `darkBackdrop` gives the flag that `fitToBackdrop` takes.
 */
#include "game/ingame_ui/hud_style.h"

#include <algorithm>
#include <cmath>

namespace rf::hud {

ui::Button& button(ui::Widget& parent, const std::string& name, const std::string& text, ui::Vec2 size, Color face,
                   const std::string& icon, IconLayout layout) {
  auto& b = parent.add<ui::Button>(name);
  b.setSize(size);
  b.setColor(face);
  b.outlineWidth = kOutline;
  b.outlineColor = kInk;
  // Follows the shorter side, so a 380 by 110 button gets a radius of 33.
  b.cornerRadius = std::min(size.x, size.y) * 0.3f;
  ui::Label& caption = b.label();
  caption.setColor(kWhite);
  caption.style.outlineWidth = 3;
  caption.style.outlineColor = kInk;
  caption.setText(text);
  // Long captions (other languages) take two lines rather than shrink out of reading.
  caption.style.wrap = true;
  caption.style.minSize = kReadableText;
  // Without an icon the layout is ignored and the caption keeps the button's own arrangement.
  if (!icon.empty()) {
    auto& img = b.add<ui::Image>(name + "_icon", icon);
    img.preserveAspect = true;
    img.setColor(kWhite);
    switch (layout) {
      case IconLayout::Alone: img.stretch(size.x * 0.2f, size.y * 0.2f, size.x * 0.2f, size.y * 0.2f); break;
      case IconLayout::Above:
        img.setAnchors({0, 0}, {1, 0.68f});
        img.setPivot({0.5f, 0.5f});
        img.setPosition({0, 8});
        // Negative sizes are measured against the stretched anchors: the icon area is 30 percent
        // of the width narrower than the button and 16 units shorter than its upper 68 percent.
        img.setSize({-size.x * 0.3f, -16});
        caption.setAnchors({0, 0.64f}, {1, 1});
        caption.setPosition({0, -8});
        caption.setSize({-12, -4});
        caption.style.size = 26;
        break;
      case IconLayout::Left: {
        float side = size.y * 0.62f;
        // Pivot in the middle, so a turned icon (a back arrow) stays in its place.
        img.setAnchor({0, 0.5f});
        img.setPivot({0.5f, 0.5f});
        // On a 380 by 110 button the side is 68.2, so the icon spans 24.2 to 92.4 and its centre
        // sits at 58.3.
        img.setPosition({size.y * 0.22f + side * 0.5f, 0});
        img.setSize({side, side});
        caption.setAnchors({0, 0}, {1, 1});
        caption.setPivot({1, 0.5f});
        caption.setPosition({-14, 0});
        // Leaves room for the icon. On the same button the caption is 380 - 116.4 = 263.6 wide and
        // ends 14 before the right edge, so it starts at 102.4, 10 units after the icon.
        caption.setSize({-(side + size.y * 0.22f + 24), -16});
        break;
      }
    }
  }
  return b;
}

ui::Label& label(ui::Widget& parent, const std::string& name, const std::string& text, float size, Color colour,
                 bool outlined) {
  auto& l = parent.add<ui::Label>(name, text, size);
  l.setColor(colour);
  l.style.bold = true;
  l.style.shrinkToFit = true;
  // The lower limit may not exceed the requested size, so a label asked to be smaller than
  // `kReadableText` keeps its size.
  l.style.minSize = std::min(size, kReadableText);
  if (outlined) {
    l.style.outlineWidth = size >= 60 ? 6 : 3;
    l.style.outlineColor = kInk;
  }
  return l;
}

ui::Panel& card(ui::Widget& parent, const std::string& name, ui::Vec2 size, Color colour) {
  auto& p = parent.add<ui::Panel>(name);
  p.setSize(size);
  p.setColor(colour);
  p.cornerRadius = 36;
  p.outlineWidth = kOutline;
  p.outlineColor = kInk;
  p.shadowOffset = {0, 12};
  p.shadowColor = {0, 0, 0, 0.3f};
  return p;
}

bool darkBackdrop(Color sky) {
  // Relative luminance of the sRGB colour.
  auto lin = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
  // Channels are made linear before weighting, because the threshold applies to light and not to
  // stored values. A grey of 0.3 gives about 0.073 and counts as dark; 0.35 gives about 0.10 and
  // does not.
  return 0.2126f * lin(sky.r) + 0.7152f * lin(sky.g) + 0.0722f * lin(sky.b) < 0.08f;
}

// On a dark sky the rim replaces the given colour and the width is raised to at least `kRimWidth`.
// Otherwise the caller's values are written back, so it can be called again whenever the sky
// changes.
void fitToBackdrop(ui::Panel& panel, bool dark, float width, Color colour) {
  panel.outlineWidth = dark ? std::max(width, kRimWidth) : width;
  panel.outlineColor = dark ? kRim : colour;
}

ui::Panel& dimmer(ui::Widget& parent, const std::string& name) {
  auto& p = parent.add<ui::Panel>(name);
  p.stretch();
  // Square corners, so the dimming reaches the corners of the parent.
  p.cornerRadius = 0;
  p.setColor(kDim);
  return p;
}

ui::Widget& layer(ui::Widget& parent, const std::string& name) {
  auto& w = parent.add<ui::Widget>(name);
  w.stretch();
  return w;
}

}  // namespace rf::hud
