#pragma once
// The in-game item list: every template of one kind (dolls, vehicles, kits or props, the
// last three led by a "none" entry), bought with coins through the buy dialog and used
// through the game controller. For props the list is bound to the slot that was tapped.
// It is the engine's in-game shop while it lives, so the choose buttons open it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/base/game_types.h"
#include "game/gameplay/prop_placer.h"
#include "game/ingame_ui/ingame_services.h"

namespace rf {

class AlertBuyItem;
class GameController;
class GameFlowData;
class IngameShopUI;
class PlayerPersistentData;
class PropPlacer;
namespace ui {
class Button;
class Grid;
class Image;
class Label;
class ScrollView;
class Widget;
}  // namespace ui

/// One entry of the item list.
class ShopItemUI {
 public:
  struct Widgets {
    Ref<ui::Button> button;
    Ref<ui::Label> labelName, labelPrice;
    Ref<ui::Image> sprItem, sprPrice, locker;
    Ref<ui::Button> infoButton;
  };
  ShopItemUI(Widgets widgets, PlayerPersistentData& player);

  void setItem(int id, const std::string& name, int price, SHOP_TYPE t, IngameShopUI* ingameShopUI);
  /// The entry was tapped: a locked item asks to be bought, an owned one is used.
  void clickItem();
  void OnDollInfoButton();
  /// Hides the lock.
  void unlock();
  void OnCoinAmountChange(int coin);

  int id = 0;
  std::string name;
  int price = 0;
  SHOP_TYPE t = SHOP_TYPE::NONE;
  std::string itemString;
  bool locked() const;
  /// Whether the price background says the balance is above the price.
  bool affordableLook() const;
  const Widgets& widgets() const { return w_; }

 private:
  Widgets w_;
  PlayerPersistentData& player_;
  IngameShopUI* shop_ = nullptr;
  Subscription coinChange_;
};

class IngameShopUI : public Behaviour, public InGameShop {
 public:
  struct Widgets {
    /// The dialog: a dimmer over the game with the list's card.
    Ref<ui::Widget> dialog;
    Ref<ui::Label> lbBanner;
    Ref<ui::ScrollView> scroll;
    Ref<ui::Grid> grid;
    /// The buy dialog's widgets, handed to AlertBuyItem.
    Ref<ui::Widget> buyPanel;
    Ref<ui::Label> buyPrice;
    Ref<ui::Button> buyYes, buyNo;
  };

  IngameShopUI();
  ~IngameShopUI() override;

  void awake() override;
  void onDestroy() override;

  /// Builds the dialog under `parent` and wires its buttons; call once, before use.
  void build(ui::Widget& parent);

  // --- InGameShop ---
  bool open(SHOP_TYPE type, PropPlacer* slot) override;

  void showList(SHOP_TYPE t, PropPlacer* placerProccessing);
  void useItem(int id, SHOP_TYPE t);
  void hide();
  /// Opens the buy dialog for a locked entry when the balance covers its price.
  void showUnlockDiaglog(const std::string& itemString, int price, ShopItemUI* entry);
  /// The buy dialog's yes: remembers the pending buy and carries it out.
  void UnlockDialog(const std::string& itemString, int price, ShopItemUI* entry);
  /// Carries out the pending buy again.
  void unlock();
  /// Pays and grants in one stored change; an item owned already costs nothing.
  void unlockItem(const std::string& itemString, int price, ShopItemUI* entry);

  // --- read by tests and the HUD ---
  bool shown() const;
  SHOP_TYPE type() const { return t; }
  PropPlacer* slot() const { return placerProccessing.get(); }
  const std::vector<std::unique_ptr<ShopItemUI>>& entries() const { return entries_; }
  /// The entry of that id, or nullptr.
  ShopItemUI* entry(int id) const;
  AlertBuyItem* alert() const { return alert_.get(); }
  GameController* controller();

  GameFlowData* gameFlowData = nullptr;
  PlayerPersistentData* playerPersistentData = nullptr;
  Ref<GameController> gameController;
  SHOP_TYPE t = SHOP_TYPE::NONE;
  Ref<PropPlacer> placerProccessing;
  Widgets widgets;
  std::string iString;
  int iPrice = 0;
  ShopItemUI* iProccessing = nullptr;

 private:
  bool isEntry(const ShopItemUI* e) const;

  std::vector<std::unique_ptr<ShopItemUI>> entries_;
  std::unique_ptr<AlertBuyItem> alert_;
  Subscription stateChange_;
};

/// Widget names.
inline constexpr const char* kItemListPanel = "itemListPanel";
inline constexpr const char* kItemCloseButton = "itemCloseButton";
inline constexpr const char* kItemBuyButton = "itemBuyButton";
inline constexpr const char* kItemBuyCancel = "itemBuyCancel";
/// "itemEntry<ID>", "itemEntryNone" for id -1.
std::string itemEntryName(int id);

}  // namespace rf
