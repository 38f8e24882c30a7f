#pragma once
// The menu's shop: one category at a time (dolls, vehicles, kits, props), every priced
// item of its pool as an entry with its picture, price and lock. A tap on an item the
// balance covers buys it at once; there is no dialog here.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/base/game_types.h"

namespace rf {

class Engine;
class GameFlowData;
class MenuShopUI;
class PlayerPersistentData;
namespace ui {
class Button;
class Image;
class Label;
class Widget;
}  // namespace ui

/// Price backgrounds: the balance is above the price, or it is not.
inline constexpr Color kPriceAffordable{0.36f, 0.72f, 0.38f, 1};
inline constexpr Color kPriceShort{0.55f, 0.56f, 0.6f, 1};

class ShopItemMenu {
 public:
  struct Widgets {
    Ref<ui::Button> button;
    Ref<ui::Label> name, price;
    Ref<ui::Image> picture, priceBackground, lockOverlay;
  };
  ShopItemMenu(Widgets widgets, PlayerPersistentData& player);

  void setItem(int id, const std::string& name, int price, SHOP_TYPE t, MenuShopUI* shop);
  void clickItem();
  /// Hides the lock.
  void unlock();

  int id = 0;
  int price = 0;
  SHOP_TYPE t = SHOP_TYPE::NONE;
  std::string itemString;
  const Widgets& widgets() const { return w_; }
  bool locked() const;
  /// Whether the price background says the balance is above the price.
  bool affordableLook() const;

 private:
  void onCoinChange(int balance);

  Widgets w_;
  PlayerPersistentData& player_;
  MenuShopUI* shop_ = nullptr;
  Subscription coinChange_;
};

class MenuShopUI {
 public:
  struct Widgets {
    Ref<ui::Widget> mainPanel, shopPanel, grid;
    /// Dolls, vehicles, kits, props.
    Ref<ui::Button> tabs[4];
    std::function<ShopItemMenu::Widgets(ui::Widget& grid)> makeEntry;
  };
  MenuShopUI(Engine& engine, Widgets widgets);

  void ShowShopChar() { show(SHOP_TYPE::DOLL); }
  void ShowShopVehicle() { show(SHOP_TYPE::VEHICLE); }
  void ShowShopItem() { show(SHOP_TYPE::KIT); }
  void ShowShopProp() { show(SHOP_TYPE::PROP); }
  void hide();
  /// Buys the remembered item again (nothing when it is owned by now).
  void unlock();
  /// The entry remembers itself and is bought.
  void buy(const std::string& itemString, int price, ShopItemMenu* entry);

  SHOP_TYPE category() const { return t_; }
  const std::vector<std::unique_ptr<ShopItemMenu>>& items() const { return items_; }
  ShopItemMenu* item(int id) const;
  bool shown() const;

 private:
  void show(SHOP_TYPE t);
  void clear();

  Engine& engine_;
  Widgets w_;
  SHOP_TYPE t_ = SHOP_TYPE::NONE;
  std::vector<std::unique_ptr<ShopItemMenu>> items_;
  std::string iString_;
  int iPrice_ = 0;
  ShopItemMenu* iProccessing_ = nullptr;
};

}  // namespace rf
