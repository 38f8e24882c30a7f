#pragma once
// Puts the in-game choosing screens on the gameplay scene: the item list (the engine's
// in-game shop from then on), the prop slots chosen by touch, and quick equip. Call after
// the in-game interface is installed; the widgets go with that interface.
//
//   IngameUi hud = installIngameUi(scene, ui.root(), controller);
//   IngameShop shop = installIngameShop(scene, hud, &game.folder());

#include "engine/core/object.h"

namespace rf {

class DataFolder;
class IngameRaycastProp;
class IngameShopUI;
class Scene;
class ZOR_QuickEquip;
struct IngameUi;

struct IngameShop {
  Ref<IngameShopUI> list;
  Ref<IngameRaycastProp> slots;
  Ref<ZOR_QuickEquip> quickEquip;
};

/// `folder` holds the packs' thumbnails; without it the slots show their default look.
IngameShop installIngameShop(Scene& scene, const IngameUi& hud, DataFolder* folder);

}  // namespace rf
