/*
 * Builds the coin counter's card, icon and label, and keeps the label in step with the player's
 * balance through a subscription. One instance is held by the engine: create makes it or finds it,
 * and instance only looks it up.
 */
#include "game/menu/shop_coin_ui.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/sprite_names.h"

namespace rf {

ShopCoinUI::ShopCoinUI(PlayerPersistentData& player, ui::Widget& layer) : player_(player) {
  ui::Panel& card = hud::card(layer, kCoinCounter, {250, 72}, hud::kInk);
  card.place({1, 0}, {-20, 20}, {250, 72});
  card.cornerRadius = 36;
  card.setRaycastTarget(false);
  ui::Image& icon = card.add<ui::Image>("coinIcon", std::string(sprites::kCoin));
  icon.place({0, 0.5f}, {12, 0}, {52, 52});
  ui::Label& text = hud::label(card, kCoinLabel, "0", 38, hud::kYellow);
  text.place({0, 0.5f}, {74, 0}, {164, 60});
  text.style.hAlign = ui::HAlign::Left;
  ui::Tween& bounce = text.addTween(ui::TweenProperty::Scale);
  bounce.setScales({1.25f, 1.25f}, {1, 1});
  bounce.duration = 0.25f;
  // Real time keeps the bounce at its own pace when the game's time scale changes, as the menu
  // showcase does.
  bounce.realTime = true;
  ui::Tween& wobble = text.addTween(ui::TweenProperty::Rotation);
  wobble.setRotations(8, 0);
  wobble.duration = 0.25f;
  wobble.realTime = true;
  root_ = &card;
  label_ = &text;
  // Written directly rather than through showCoin, so the first balance appears without restarting
  // the tweens.
  text.setText(std::to_string(player_.Coin()));
  coinChange_ = player_.OnCoinChange.subscribe([this](int balance) { showCoin(balance); });
}

ShopCoinUI::~ShopCoinUI() {
  // The callback captures this, so it is dropped before the widgets go.
  coinChange_ = {};
  if (ui::Widget* w = root_.get()) w->destroy();
}

ShopCoinUI& ShopCoinUI::create(Engine& engine, PlayerPersistentData& player, ui::Widget& layer) {
  // When a counter exists, the player and layer passed in are ignored.
  if (ShopCoinUI* existing = engine.get<ShopCoinUI>()) return *existing;
  return engine.emplace<ShopCoinUI>(player, layer);
}

ShopCoinUI* ShopCoinUI::instance(Engine& engine) { return engine.get<ShopCoinUI>(); }

void ShopCoinUI::showCoin(int amount) {
  ui::Label* l = label_.get();
  if (!l) return;
  l->setText(std::to_string(amount));
  for (const auto& t : l->tweens()) t->restart();
}

// Asks the player record, not the label; a balance equal to the price is enough.
bool ShopCoinUI::CheckEnoughCoin(int price) const { return player_.Coin() >= price; }

// Hiding keeps the subscription, so the label is current when shown again.
void ShopCoinUI::SetCoin(bool active) {
  if (ui::Widget* w = root_.get()) w->setVisible(active);
}

ui::Label* ShopCoinUI::label() const { return label_.get(); }
ui::Widget* ShopCoinUI::widget() const { return root_.get(); }

}  // namespace rf
