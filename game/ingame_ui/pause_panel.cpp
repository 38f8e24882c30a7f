/*
 * Builds the pause screen: a dimming layer that starts hidden, with a card on it holding a title
 * and two stacked buttons. The card is a child of the dimmer, so showing or hiding root switches
 * the whole screen. Captions start empty and presses are not connected here.
 */
#include "game/ingame_ui/pause_panel.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"
#include "game/presentation/sprite_names.h"

namespace rf {

PausePanel buildPausePanel(ui::Widget& parent) {
  PausePanel out;
  ui::Panel& dim = hud::dimmer(parent, "pause");
  dim.setVisible(false);
  out.root = &dim;
  ui::Panel& card = hud::card(dim, "pauseCard", {560, 520});
  card.setAnchor({0, 0});
  card.setPosition({360, 620});
  ui::Label& title = hud::label(card, "pauseTitle", "", 64, hud::kOrange, false);
  title.place({0.5f, 0}, {0, 40}, {480, 90});
  title.style.outlineWidth = 4;
  out.title = &title;
  ui::Button& resume = hud::button(card, "resumeButton", "", {420, 130}, hud::kGreen, std::string(sprites::kPlay),
                                   hud::IconLayout::Left);
  resume.place({0.5f, 0}, {0, 170}, {420, 130});
  out.resumeButton = &resume;
  // The icon is looked up below as this id plus "_icon". If the two stop matching, the lookup's
  // null check skips the rotation and the arrow keeps its original direction.
  ui::Button& menu = hud::button(card, "toMenuButton", "", {420, 130}, hud::kBlue, std::string(sprites::kArrow),
                                 hud::IconLayout::Left);
  menu.place({0.5f, 0}, {0, 330}, {420, 130});
  // The arrow points left: back.
  if (ui::Widget* icon = menu.find("toMenuButton_icon")) icon->setRotation(180);
  // Scripts know the action by its own name; the cover neither draws nor takes presses.
  hud::layer(menu, "menuButton");
  out.toMenuButton = &menu;
  return out;
}

}  // namespace rf
