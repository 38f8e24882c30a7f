#pragma once
// The in-game interface's one look: flat fills, dark outlines, warm accents, big rounded
// touch targets. Every screen of this folder builds its widgets through these helpers so
// a colour or a button shape is changed in one place.

#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/painter.h"
#include "engine/ui/widgets.h"
#include "game/presentation/palette.h"

namespace rf::hud {

/// Runs `op` on `target` when the button is clicked, for as long as the target lives.
template <class T>
void onClick(ui::Button& button, Ref<T> target, void (T::*op)()) {
  button.onClick = [target, op] {
    if (T* t = target.get()) (t->*op)();
  };
}

// Palette. The world is drawn in calm sky and ground colours; the interface keeps to the
// same dark outline and lifts what can be pressed with warm colours.
inline constexpr Color kInk = palette::kInk;
inline constexpr Color kCream = palette::kCream;
inline constexpr Color kCreamDark = palette::kCreamDark;
inline constexpr Color kOrange = palette::kOrange;
inline constexpr Color kRed = palette::kRed;
inline constexpr Color kYellow = palette::kYellow;
inline constexpr Color kGreen = palette::kGreen;
inline constexpr Color kBlue = palette::kBlue;
inline constexpr Color kPurple = palette::kPurple;
inline constexpr Color kGrey = palette::kGrey;
inline constexpr Color kWhite = palette::kWhite;
inline constexpr Color kDim = palette::kDim;

/// Outline of panels and buttons, in reference units.
inline constexpr float kOutline = 5;
/// The rim the dark see-through panels over the world take on a dark sky, where their
/// fill and ink outline would melt into it.
inline constexpr Color kRim{1.0f, 0.94f, 0.82f, 0.75f};
inline constexpr float kRimWidth = 4;

/// Whether a sky of this colour is too dark for a dark panel to stand out on it.
bool darkBackdrop(Color sky);
/// Gives `panel` the light rim on a dark sky, and its own outline (`width`, `colour`) on
/// any other.
void fitToBackdrop(ui::Panel& panel, bool dark, float width, Color colour);
/// The smallest text size a caption shrinks to (reference units); past it a caption takes
/// another line, and is cut only when even that does not fit.
inline constexpr float kReadableText = 22;

/// Where a button's icon goes: alone in the middle, above the caption, or left of it.
enum class IconLayout { Alone, Above, Left };

/// A rounded button with a bold caption (set now or later by the language pack) and an
/// optional icon sprite.
ui::Button& button(ui::Widget& parent, const std::string& name, const std::string& text, ui::Vec2 size, Color face,
                   const std::string& icon = {}, IconLayout layout = IconLayout::Alone);
/// A caption; `outlined` draws it light on dark outline for text over the world.
ui::Label& label(ui::Widget& parent, const std::string& name, const std::string& text, float size, Color colour,
                 bool outlined = false);
/// A cream card with the dark outline and a drop shadow.
ui::Panel& card(ui::Widget& parent, const std::string& name, ui::Vec2 size, Color colour = kCream);
/// A full-screen dimmer under a dialog; it takes presses so the game under it does not.
ui::Panel& dimmer(ui::Widget& parent, const std::string& name);
/// A plain container filling its parent that neither draws nor takes presses.
ui::Widget& layer(ui::Widget& parent, const std::string& name);

}  // namespace rf::hud
