/*
 * Builds two hidden popups out of the shared `hud` helpers and hands back references to the parts
 * a caller must drive. In both, the card is a child of the dimmer stored as `root`, so showing or
 * hiding `root` moves the whole popup at once. Texts, the hero image and button actions are left
 * empty here; the caller fills them before showing the popup.
 */
#include "game/ingame_ui/hero_panels.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"
#include "game/presentation/sprite_names.h"

namespace rf {

namespace {

// The offset pushes the button 16 units past the card's right edge and above its top, so it
// overlaps the corner and leaves the title row free.
ui::Button& closeButton(ui::Widget& card, const std::string& name) {
  ui::Button& b = hud::button(card, name, "", {84, 84}, hud::kRed, std::string(sprites::kClose));
  b.place({1, 0}, {16, -16}, {84, 84});
  return b;
}

}  // namespace

HeroInfoPanel buildHeroInfoPanel(ui::Widget& parent) {
  HeroInfoPanel out;
  ui::Panel& dim = hud::dimmer(parent, "infoPanel");
  dim.setVisible(false);
  out.root = &dim;
  ui::Panel& card = hud::card(dim, "infoCard", {600, 340});
  card.setAnchor({0, 0});
  card.setPosition({360, 620});
  ui::Label& name = hud::label(card, "dollName", "", 50, hud::kOrange, false);
  name.place({0.5f, 0}, {0, 36}, {520, 70});
  name.style.outlineWidth = 3;
  out.dollName = &name;
  ui::Label& info = hud::label(card, "dollInfo", "", 34, hud::kInk, false);
  // The text box runs from 120 to 310 on a card 340 high, which leaves 30 units below it. A longer
  // description wraps inside that box, so enlarging it means enlarging the card too.
  info.place({0.5f, 0}, {0, 120}, {520, 190});
  info.style.bold = false;
  info.style.wrap = true;
  info.style.vAlign = ui::VAlign::Top;
  out.dollInfo = &info;
  out.closeInfoButton = &closeButton(card, "closeInfoButton");
  return out;
}

TryDollPanel buildTryDollPanel(ui::Widget& parent) {
  TryDollPanel out;
  ui::Panel& dim = hud::dimmer(parent, "tryDollPanel");
  dim.setVisible(false);
  out.root = &dim;
  ui::Panel& card = hud::card(dim, "tryDollCard", {620, 760});
  card.setAnchor({0, 0});
  card.setPosition({360, 620});

  ui::Label& title = hud::label(card, "tryDollTitle", "", 48, hud::kPurple, false);
  title.place({0.5f, 0}, {0, 30}, {480, 66});
  title.style.outlineWidth = 3;
  out.title = &title;
  auto& stage = card.add<ui::Panel>("tryDollStage");
  stage.place({0.5f, 0}, {0, 110}, {300, 300});
  stage.setColor(hud::kCreamDark);
  // Half of the 300 side, which turns the square stage into a circle.
  stage.cornerRadius = 150;
  stage.setRaycastTarget(false);
  auto& image = stage.add<ui::Image>("tryDollImage");
  image.stretch(30, 30, 30, 30);
  image.preserveAspect = true;
  out.dollImage = &image;
  ui::Label& name = hud::label(card, "tryDollName", "", 44, hud::kOrange, false);
  name.place({0.5f, 0}, {0, 425}, {540, 60});
  name.style.outlineWidth = 3;
  out.dollName = &name;
  ui::Label& info = hud::label(card, "tryDollInfo", "", 30, hud::kInk, false);
  info.place({0.5f, 0}, {0, 490}, {540, 110});
  info.style.bold = false;
  info.style.wrap = true;
  out.dollInfo = &info;

  ui::Button& free =
      hud::button(card, "freeTrial", "", {380, 110}, hud::kGreen, std::string(sprites::kPlay), hud::IconLayout::Left);
  free.place({0.5f, 1}, {0, -30}, {380, 110});
  out.freeTrial = &free;
  ui::Button& video = hud::button(card, "watchFreeTrial", "", {380, 110}, hud::kPurple, std::string(sprites::kVideo),
                                  hud::IconLayout::Left);
  // Takes exactly the place of `freeTrial`, so one of the two must be hidden. The panel starts
  // with the free try showing; a caller offering the video has to swap both visibilities.
  video.place({0.5f, 1}, {0, -30}, {380, 110});
  video.setVisible(false);
  out.watchFreeTrial = &video;
  out.closeTryButton = &closeButton(card, "closeTryButton");
  return out;
}

}  // namespace rf
