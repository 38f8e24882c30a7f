/*
 * Builds the rating dialog hidden, as a card on a full-screen dimmer, and returns references to
 * the parts that others fill and wire. The texts start empty and the buttons have no handlers yet;
 * showing or hiding the root covers the whole dialog.
 */
#include "game/ingame_ui/rate_dialog.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"
#include "game/presentation/sprite_names.h"

namespace rf {

RateDialog buildRateDialog(ui::Widget& parent) {
  RateDialog out;
  ui::Panel& dim = hud::dimmer(parent, "rateDialog");
  dim.setVisible(false);
  out.root = &dim;

  ui::Panel& card = hud::card(dim, "rateCard", {620, 560});
  card.setAnchor({0, 0});
  card.setPosition({360, 620});

  auto& stars = card.add<ui::Widget>("rateStars");
  stars.place({0.5f, 0}, {0, 30}, {330, 90});
  for (int i = 0; i < 5; ++i) {
    auto& s = stars.add<ui::Image>("rateStar" + std::to_string(i), std::string(sprites::kStar));
    s.setAnchor({0, 0.5f});
    // Five steps of 66 fill the 330-wide strip: the stars sit at 33, 99, 165, 231 and 297, which
    // leaves the same 33 at both ends.
    s.setPosition({33.0f + 66.0f * static_cast<float>(i), 0});
    s.setSize({62, 62});
    s.preserveAspect = true;
    s.setColor(hud::kYellow);
  }

  ui::Label& text = hud::label(card, "rateText", "", 38, hud::kInk, false);
  text.place({0.5f, 0}, {0, 130}, {560, 130});
  text.style.wrap = true;
  out.rateText = &text;

  ui::Button& now = hud::button(card, "rateNowButton", "", {400, 100}, hud::kGreen, std::string(sprites::kStar),
                                hud::IconLayout::Left);
  now.place({0.5f, 0}, {0, 280}, {400, 100});
  out.rateNowButton = &now;
  ui::Button& later = hud::button(card, "rateLaterButton", "", {260, 96}, hud::kBlue);
  // Offsets run from the anchored corner, so a negative one pulls the button inwards from the
  // right or bottom edge.
  later.place({0, 1}, {30, -30}, {260, 96});
  out.rateLaterButton = &later;
  ui::Button& never = hud::button(card, "neverRateButton", "", {260, 96}, hud::kGrey);
  never.place({1, 1}, {-30, -30}, {260, 96});
  out.neverRateButton = &never;
  return out;
}

}  // namespace rf
