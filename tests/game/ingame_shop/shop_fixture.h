#pragma once
// The HUD fixture with the choosing screens installed on it: item list, prop slots and
// quick equip, and a tap that first scrolls a list entry into view as a finger would.

#include <string>

#include "engine/ui/scroll_view.h"
#include "game/ingame_shop/ingame_raycast_prop.h"
#include "game/ingame_shop/ingame_shop.h"
#include "game/ingame_shop/ingame_shop_ui.h"
#include "game/ingame_shop/quick_equip.h"
#include "game/player/player_persistent_data.h"
#include "tests/game/ingame_ui/hud_fixture.h"

namespace rf::testing {

class ShopTest : public HudTest {
 protected:
  ShopTest() {
    shop = installIngameShop(engine().scene(), hud, &game.folder());
    frame();
  }
  IngameShopUI& list() { return *shop.list; }
  ZOR_QuickEquip& quick() { return *shop.quickEquip; }
  GameFlowData& catalogue() { return game.catalogue(); }
  bool owned(SHOP_TYPE t, int id) { return player().hasShopItem(itemKey(t, id), id); }
  /// The id of the first item of the pool with that price; fails the test without one.
  int priced(const std::vector<Ref<InstantiateObject>>& pool, int price) {
    for (const auto& v : pool)
      if (v && v->price == price) return v->id;
    ADD_FAILURE() << "no item costs " << price;
    return -1;
  }

  /// Scrolls the list holding the widget until its centre is in the middle of the view,
  /// then taps it.
  bool tapInList(const std::string& name) {
    ui::Widget* w = ui.findVisible(name);
    if (!w) return false;
    for (ui::Widget* p = w->parent(); p; p = p->parent()) {
      auto* scroll = dynamic_cast<ui::ScrollView*>(p);
      if (!scroll) continue;
      const ui::Vec2 shift = scroll->centre() - w->centre();
      scroll->setContentOffset(scroll->contentOffset() + ui::Vec2{scroll->horizontal ? shift.x : 0,
                                                                  scroll->vertical ? shift.y : 0});
      frame();
      break;
    }
    return tap(name);
  }

  IngameShop shop;
};

}  // namespace rf::testing
