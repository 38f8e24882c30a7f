/*
 * Creates one scene object that carries the prop slots, quick equip and the item list, and builds
 * their widgets under the in-game interface. If the interface root or its controller is absent,
 * nothing is created and the returned refs stay empty.
 */
#include "game/ingame_shop/ingame_shop.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/widget.h"
#include "game/ingame_shop/ingame_raycast_prop.h"
#include "game/ingame_shop/ingame_shop_ui.h"
#include "game/ingame_shop/quick_equip.h"
#include "game/ingame_ui/ingame_ui.h"
#include "game/ingame_ui/ingame_ui_controller.h"

namespace rf {

IngameShop installIngameShop(Scene& scene, const IngameUi& hud, DataFolder* folder) {
  IngameShop out;
  ui::Widget* root = hud.root.get();
  IngameUIController* hudCtl = hud.hud.get();
  if (!root || !hudCtl) {
    log::error("item list: no in-game interface to put it on");
    return out;
  }
  GameObject& obj = scene.createObject("IngameShopUI");
  auto& slots = obj.addComponent<IngameRaycastProp>();
  slots.build(*root);
  out.slots = &slots;

  auto& quick = obj.addComponent<ZOR_QuickEquip>();
  quick.dataFolder = folder;
  ui::Widget* playRoot = hudCtl->play.root.get();
  // Quick equip goes under the play screen's root when there is one, else under the interface
  // root.
  quick.build(playRoot ? *playRoot : *root, *root);
  // A notice may come after the interface is gone, so the handler holds a Ref and tests it.
  Ref<IngameUIController> hudRef(hudCtl);
  quick.toastLink = quick.OnNotice.subscribe([hudRef](const std::string& text) {
    if (IngameUIController* h = hudRef.get()) showToast(h->notices, text);
  });
  out.quickEquip = &quick;

  auto& list = obj.addComponent<IngameShopUI>();
  list.build(*root);
  out.list = &list;
  return out;
}

}  // namespace rf
