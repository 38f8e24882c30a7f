/*
 * Fills the shop grid for one category at a time and carries out purchases from it. Showing a
 * category throws away the previous entries and builds a new one for each listed item of the
 * catalogue's pool. A tap runs from the entry's clickItem() to the shop's buy(), which remembers
 * the item and calls unlock(); that charges the player record and tells the entry to drop its
 * lock. Ownership and balance live in the player record, and the entries only mirror them.
 */
#include "game/menu/menu_shop_ui.h"

#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/widgets.h"
#include "game/base/instantiate_object.h"
#include "game/gameplay/game_flow_data.h"
#include "game/menu/shop_coin_ui.h"
#include "game/player/player_persistent_data.h"

namespace rf {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

ShopItemMenu::ShopItemMenu(Widgets widgets, PlayerPersistentData& player) : w_(std::move(widgets)), player_(player) {}

void ShopItemMenu::setItem(int id_, const std::string& name, int price_, SHOP_TYPE t_, MenuShopUI* shop) {
  id = id_;
  price = price_;
  t = t_;
  shop_ = shop;
  // The key under which the player record knows the item: type name, then id. The picture name
  // below is the same key in lower case.
  itemString = std::string(shopTypeName(t)) + std::to_string(id);
  if (ui::Button* b = w_.button.get()) b->setName("shopItem" + std::to_string(id));
  if (ui::Label* l = w_.name.get()) l->setText(name);
  if (ui::Label* l = w_.price.get()) l->setText(std::to_string(price));
  if (ui::Image* p = w_.picture.get()) p->sprite = lower(shopTypeName(t)) + std::to_string(id);
  // The free "none" item: always owned, nothing to show or hear.
  if (id == -1) {
    if (ui::Image* lock = w_.lockOverlay.get()) lock->setVisible(false);
    return;
  }
  if (ui::Image* lock = w_.lockOverlay.get()) lock->setVisible(!player_.hasShopItem(itemString, id));
  // Colours the price for the current balance; the subscription below handles later changes. It
  // needs price, which is why the fields are set first.
  onCoinChange(player_.Coin());
  coinChange_ = player_.OnCoinChange.subscribe([this](int balance) { onCoinChange(balance); });
}

void ShopItemMenu::onCoinChange(int balance) {
  // Strictly above: at a price of 500, a balance of 501 gets the affordable colour and 500 the
  // short one.
  if (ui::Image* bg = w_.priceBackground.get()) bg->setColor(price < balance ? kPriceAffordable : kPriceShort);
}

bool ShopItemMenu::affordableLook() const {
  ui::Image* bg = w_.priceBackground.get();
  return bg && bg->color() == kPriceAffordable;
}

bool ShopItemMenu::locked() const {
  ui::Image* lock = w_.lockOverlay.get();
  return lock && lock->visible();
}

void ShopItemMenu::clickItem() {
  if (!shop_ || player_.hasShopItem(itemString, id)) return;
  // A balance equal to the price goes through to the purchase.
  if (player_.Coin() < price) return;
  shop_->buy(itemString, price, this);
}

void ShopItemMenu::unlock() {
  if (ui::Image* lock = w_.lockOverlay.get()) lock->setVisible(false);
}

MenuShopUI::MenuShopUI(Engine& engine, Widgets widgets) : engine_(engine), w_(std::move(widgets)) {
  if (ui::Widget* p = w_.shopPanel.get()) p->setVisible(false);
}

bool MenuShopUI::shown() const {
  ui::Widget* p = w_.shopPanel.get();
  return p && p->visible();
}

ShopItemMenu* MenuShopUI::item(int id) const {
  for (const auto& i : items_)
    if (i->id == id) return i.get();
  return nullptr;
}

void MenuShopUI::clear() {
  // Points into items_, so it is dropped before the entries go. The item string and price stay
  // remembered.
  iProccessing_ = nullptr;
  items_.clear();
  if (ui::Widget* g = w_.grid.get()) g->destroyChildren();
}

void MenuShopUI::show(SHOP_TYPE t) {
  clear();
  GameFlowData* catalogue = GameFlowData::instance(engine_);
  PlayerPersistentData* player = PlayerPersistentData::instance(engine_);
  if (!catalogue || !player) {
    log::error("menu shop: no catalogue or player record");
    return;
  }
  if (ui::Widget* p = w_.mainPanel.get()) p->setVisible(false);
  if (ui::Widget* p = w_.shopPanel.get()) p->setVisible(true);
  t_ = t;
  const int selected = static_cast<int>(t);
  // The category's enum value doubles as the tab index; the other tabs are dimmed.
  for (int i = 0; i < 4; ++i)
    if (ui::Button* tab = w_.tabs[i].get()) tab->setAlpha(i == selected ? 1.0f : 0.55f);
  ui::Widget* grid = w_.grid.get();
  const auto* pool = catalogue->pool(t);
  if (!grid || !pool || !w_.makeEntry) return;
  for (const auto& ref : *pool) {
    const InstantiateObject* obj = ref.get();
    // A price of 0 keeps an item out of the shop, and empty references in the pool are skipped.
    if (!obj || obj->price == 0) continue;
    auto entry = std::make_unique<ShopItemMenu>(w_.makeEntry(*grid), *player);
    entry->setItem(obj->id, obj->itemName, obj->price, t, this);
    ShopItemMenu* raw = entry.get();
    // The raw pointer stays good after the move below, since only the unique_ptr moves and not the
    // entry. It is valid until clear().
    if (ui::Button* b = entry->widgets().button.get()) b->onClick = [raw] { raw->clickItem(); };
    items_.push_back(std::move(entry));
  }
  if (auto* g = dynamic_cast<ui::Grid*>(grid)) g->reposition();
}

void MenuShopUI::hide() {
  if (ui::Widget* p = w_.mainPanel.get()) p->setVisible(true);
  if (ui::Widget* p = w_.shopPanel.get()) p->setVisible(false);
  clear();
}

void MenuShopUI::buy(const std::string& itemString, int price, ShopItemMenu* entry) {
  iString_ = itemString;
  iPrice_ = price;
  iProccessing_ = entry;
  unlock();
}

void MenuShopUI::unlock() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine_);
  if (!player || iString_.empty() || player->hasShopItem(iString_, 0)) return;
  // A refused purchase leaves the lock in place. After a successful one the entry may be gone,
  // hence the check below.
  if (!player->buyItem(iString_, iPrice_)) return;
  if (iProccessing_) iProccessing_->unlock();
}

}  // namespace rf
