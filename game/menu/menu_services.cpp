/*
 * Builds the privacy, share and promotion buttons and keeps what they show in step with the
 * services behind them. Installation creates the widgets, wires their clicks and stores references
 * to them in the component. From then on refresh() runs at start and on every update, reads the
 * consent flow, the stored answer and the promotion manager, and writes the result straight to the
 * widgets. The clicks look their target up when tapped, so a missing service makes a tap do
 * nothing.
 */
#include "game/menu/menu_services.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/tarnel_bridge.h"
#include "engine/ui/button.h"
#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"
#include "game/menu/menu_multilang.h"
#include "game/menu/menu_ui_controller.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/sprite_names.h"
#include "game/services/consent.h"
#include "game/services/promotion_manager.h"

namespace rf {

void MenuServiceButtons::refresh() {
  Engine& e = engine();
  const ConsentFlow* consent = e.get<ConsentFlow>();
  // Without a consent service this is false: the privacy button hides and sharing moves into its
  // place. When both show, the share offset is -20 - 196 - 8 = -224, one button width and a gap of
  // 8 further left.
  const bool required = consent && consent->isHaveGDPR();
  if (ui::Button* b = privacy.get()) b->setVisible(required);
  // Sharing takes the privacy button's place when there is none.
  if (ui::Button* b = share.get()) b->place({1, 0}, {required ? -224.0f : -20.0f, 104}, {196, 76});
  if (ui::Image* mark = privacyState.get()) {
    const PlayerPersistentData* player = PlayerPersistentData::instance(e);
    // -1 means no mark at all, and it also covers a stored answer when consent is not required. An
    // answer of 1 gives the green tick, 0 the red cross.
    const int answer = required && player ? player->get(keys::ConsentAnswer) : -1;
    mark->setVisible(answer >= 0);
    mark->sprite = std::string(answer == 1 ? sprites::kCheck : sprites::kClose);
    mark->setColor(answer == 1 ? hud::kGreen : hud::kRed);
  }
  ui::Button* promo = promotion.get();
  // The promotion comes last, so leaving early here skips nothing of the other two buttons.
  if (!promo) return;
  const PromotionManager* manager = e.get<PromotionManager>();
  const bool shown = manager && manager->visible();
  promo->setVisible(shown);
  if (!shown) return;
  // The manager's corners are in screen pixels of the 720x1280 reference.
  const ui::Rect r = manager->buttonRect(720, 1280);
  promo->setPosition({r.x, r.y});
  promo->setSize({r.w, r.h});
}

MenuServiceButtons& installMenuServiceButtons(GameObject& obj, ui::Widget& main, ui::Widget& root,
                                              MenuMultilang& lang, Ref<MenuUIController> menu) {
  auto& out = obj.addComponent<MenuServiceButtons>();
  // In a row under the coin counter, above the title; the player's profile holds the
  // top-left corner.
  ui::Button& privacy = hud::button(main, "privacyButton", "", {196, 76}, hud::kBlue, std::string(sprites::kLock),
                                    hud::IconLayout::Left);
  privacy.place({1, 0}, {-20, 104}, {196, 76});
  // The button is created with an empty caption; registering the label under its key leaves the
  // text to the language code.
  lang.moreCaptions.emplace_back(&privacy.label(), "privacy");
  privacy.setVisible(false);
  ui::Image& mark = privacy.add<ui::Image>("privacyState", std::string(sprites::kCheck));
  mark.place({1, 0}, {6, -6}, {40, 40});
  mark.setVisible(false);
  // Holds a Ref and checks it on each click, because the button may outlive the controller.
  privacy.onClick = [menu] {
    if (MenuUIController* m = menu.get()) m->OnCornfirmAds();
  };
  out.privacy = &privacy;
  out.privacyState = &mark;

  ui::Button& share = hud::button(main, "shareButton", "", {196, 76}, hud::kOrange, std::string(sprites::kArrow),
                                  hud::IconLayout::Left);
  share.place({1, 0}, {-20, 104}, {196, 76});
  lang.moreCaptions.emplace_back(&share.label(), "share");
  Engine* engine = &obj.engine();
  share.onClick = [engine] {
    if (TarnelBridge* services = engine->get<TarnelBridge>()) services->ShareGame();
  };
  out.share = &share;

  // Borderless: the picture is the whole button.
  auto& promo = root.add<ui::Button>("crossPromotion");
  // Anchor and pivot at {0, 0} let refresh() use the manager's x and y unchanged as the position.
  promo.setAnchor({0, 0});
  promo.setPivot({0, 0});
  promo.setColor({1, 1, 1, 0});
  promo.outlineWidth = 0;
  auto& picture = promo.add<ui::Image>("crossPromotionPicture", kPromotionSprite);
  picture.stretch();
  promo.setVisible(false);
  promo.onClick = [engine] {
    if (PromotionManager* manager = engine->get<PromotionManager>()) manager->click();
  };
  out.promotion = &promo;
  // Sets the right visibility and places at once instead of waiting for start().
  out.refresh();
  return out;
}

}  // namespace rf
