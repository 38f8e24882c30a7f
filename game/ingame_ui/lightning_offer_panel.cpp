/*
 * Builds the lightning offer as a hidden card with a pulsing bolt on top, a title and a wrapped
 * info line below it, and two buttons along the bottom edge. All texts start empty, so the caller
 * has to fill them before showing the card through root. The widgets hang under the given parent,
 * and the returned struct holds references to them.
 */
#include "game/ingame_ui/lightning_offer_panel.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"
#include "game/presentation/sprite_names.h"

namespace rf {

LightningOfferPanel buildLightningOfferPanel(ui::Widget& parent) {
  LightningOfferPanel out;
  ui::Panel& card = hud::card(parent, "panel_reset", {620, 470});
  card.setAnchor({0, 0});
  card.setPosition({360, 520});
  card.setVisible(false);
  out.root = &card;

  // A warm glow with the bolt in it, pulsing in real time so it moves even in slow motion.
  auto& glow = card.add<ui::Image>("lightningGlow");
  glow.setAnchor({0.5f, 0});
  glow.setPosition({0, 95});  // pivot in the middle, so the pulse grows evenly
  glow.setSize({150, 150});
  // Half of the 150 side, which turns the square into a disc.
  glow.cornerRadius = 75;
  glow.setColor(hud::kYellow);
  auto& bolt = glow.add<ui::Image>("lightningBolt", std::string(sprites::kLightning));
  bolt.stretch(22, 14, 22, 14);
  bolt.preserveAspect = true;
  bolt.setColor(hud::kWhite);
  ui::Tween& pulse = glow.addTween(ui::TweenProperty::Scale);
  // At 1.12 the disc is 168 high around y 95, so it reaches down to 179 and stays just above the
  // title at 180.
  pulse.setScales({1, 1}, {1.12f, 1.12f});
  pulse.duration = 0.45f;
  pulse.loop = ui::TweenLoop::PingPong;
  pulse.easing = ui::Ease::InOutSine;
  pulse.realTime = true;
  pulse.restart();
  out.bolt = &glow;

  ui::Label& title = hud::label(card, "lightningTitle", "", 50, hud::kOrange, false);
  title.place({0.5f, 0}, {0, 180}, {560, 66});
  title.style.outlineWidth = 3;
  title.style.outlineColor = hud::kInk;
  out.title = &title;
  ui::Label& info = hud::label(card, "lightningInfo", "", 30, hud::kInk, false);
  info.place({0.5f, 0}, {0, 248}, {540, 80});
  info.style.bold = false;
  info.style.wrap = true;
  out.info = &info;

  // The two buttons fill the card's width: 24 + 300 + 250 + 24 is 598 of 620, so a wider one would
  // soon touch the other.
  ui::Button& take = hud::button(card, "lightningButton", "", {300, 110}, hud::kPurple, std::string(sprites::kVideo),
                                 hud::IconLayout::Left);
  take.place({0, 1}, {24, -24}, {300, 110});
  out.lightningButton = &take;
  ui::Button& no = hud::button(card, "noThanksButton", "", {250, 110}, hud::kGrey);
  no.place({1, 1}, {-24, -24}, {250, 110});
  out.noThanksButton = &no;
  return out;
}

}  // namespace rf
