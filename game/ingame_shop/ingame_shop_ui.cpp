/*
 * Lists the heroes, vehicles, kits or props to choose from during setup and lets the player use or
 * buy them. showList makes an entry for each template in the kind's pool, and a tap reaches
 * clickItem through the entry's id. An owned item goes to useItem, which passes it to the game
 * controller and closes the list. An unowned one opens the buy dialog, whose confirmation returns
 * through UnlockDialog to unlockItem. The player's record decides on ownership and coins. Entries
 * last only until hide, so delayed callbacks look them up again.
 */
#include "game/ingame_shop/ingame_shop_ui.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/base/instantiate_object.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/gameplay/prop_placer.h"
#include "game/ingame_ui/hud_style.h"
#include "game/menu/menu_shop_ui.h"
#include "game/menu/menu_ui_controller.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/sprite_names.h"

namespace rf {

namespace {

std::string spriteOf(SHOP_TYPE t, int id) {
  std::string kind(shopTypeName(t));
  // The cast matters: std::tolower is undefined for a negative char value.
  for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return kind + std::to_string(id);
}

// A null key marks a kind that has no list, and showList reports an error on that basis. The kinds
// here must therefore match those in poolOf.
const char* titleKey(SHOP_TYPE t) {
  switch (t) {
    case SHOP_TYPE::DOLL: return "selectdoll";
    case SHOP_TYPE::VEHICLE: return "selectvehicle";
    case SHOP_TYPE::KIT: return "selectkit";
    case SHOP_TYPE::PROP: return "selectprop";
    default: return nullptr;
  }
}

const std::vector<Ref<InstantiateObject>>* poolOf(const GameFlowData& data, SHOP_TYPE t) {
  switch (t) {
    case SHOP_TYPE::DOLL: return &data.dollPool;
    case SHOP_TYPE::VEHICLE: return &data.vehiclePool;
    case SHOP_TYPE::KIT: return &data.kitPool;
    case SHOP_TYPE::PROP: return &data.propPool;
    default: return nullptr;
  }
}

/// The entry's widgets: picture, name, price on its coloured background, lock, info.
ShopItemUI::Widgets buildEntry(ui::Widget& grid, int id) {
  // Texts and the item's picture stay blank here; setItem fills them. The other widgets hang under
  // the entry's button, so destroying that button in hide is enough to remove the whole entry.
  ShopItemUI::Widgets w;
  ui::Button& entry = hud::button(grid, itemEntryName(id), "", {200, 240}, hud::kCream);
  w.button = &entry;
  ui::Image& pic = entry.add<ui::Image>("itemPicture");
  pic.place({0.5f, 0}, {0, 12}, {170, 120});
  pic.preserveAspect = true;
  w.sprItem = &pic;
  ui::Label& name = hud::label(entry, "itemName", "", 24, hud::kInk);
  name.place({0.5f, 0}, {0, 136}, {190, 34});
  w.labelName = &name;
  ui::Image& priceBg = entry.add<ui::Image>("itemPriceBackground");
  priceBg.place({0.5f, 1}, {0, -10}, {170, 46});
  priceBg.cornerRadius = 23;
  w.sprPrice = &priceBg;
  ui::Image& coin = priceBg.add<ui::Image>("itemCoin", std::string(sprites::kCoin));
  coin.place({0, 0.5f}, {8, 0}, {32, 32});
  ui::Label& price = hud::label(priceBg, "itemPrice", "", 26, hud::kWhite, true);
  price.place({0.5f, 0.5f}, {16, 0}, {130, 42});
  w.labelPrice = &price;
  ui::Image& lock = entry.add<ui::Image>("itemLock", std::string(sprites::kLock));
  lock.place({1, 0}, {-8, 8}, {54, 54});
  w.locker = &lock;
  ui::Button& info = hud::button(entry, "itemInfoButton", "i", {54, 54}, hud::kBlue);
  info.place({0, 0}, {8, 8}, {54, 54});
  info.label().style.size = 34;
  w.infoButton = &info;
  return w;
}

/// The slot's place among its level's slots (as the headless tool numbers them), or -1.
int slotIndex(GameController& gc, const PropPlacer& slot) {
  if (Level* level = gc.currentLevel.get())
    for (size_t i = 0; i < level->placers.size(); ++i)
      if (level->placers[i].get() == &slot) return static_cast<int>(i);
  // The index serves only the log line in useItem; placing a prop does not depend on it.
  return -1;
}

}  // namespace

// Negative ids share one name, because the "none" entry has id -1: 3 gives "itemEntry3" and -1
// gives "itemEntryNone".
std::string itemEntryName(int id) { return id < 0 ? "itemEntryNone" : "itemEntry" + std::to_string(id); }

// --- one entry ---------------------------------------------------------------------------------

ShopItemUI::ShopItemUI(Widgets widgets, PlayerPersistentData& player) : w_(std::move(widgets)), player_(player) {}

void ShopItemUI::setItem(int id_, const std::string& name_, int price_, SHOP_TYPE t_, IngameShopUI* ui) {
  // Only heroes have an info button, and the hero with id 0 goes without.
  if (ui::Button* info = w_.infoButton.get()) info->setVisible(t_ == SHOP_TYPE::DOLL && id_ != 0);
  // The fields come before the widgets because the picture, the item string and the price colour
  // below are worked out from them.
  id = id_;
  name = name_;
  price = price_;
  t = t_;
  shop_ = ui;
  if (ui::Label* l = w_.labelName.get()) l->setText(name);
  if (ui::Label* l = w_.labelPrice.get()) l->setText(std::to_string(price));
  if (ui::Image* p = w_.sprItem.get()) p->sprite = id < 0 ? std::string(sprites::kClose) : spriteOf(t, id);
  // This string is the key for asking about ownership and for buying. Unlike the sprite name, it
  // keeps the kind's name in its own letter case.
  itemString = std::string(shopTypeName(t)) + std::to_string(id);
  if (id == -1) {
    // "None" is free and never locked: no price to show.
    if (ui::Image* lock = w_.locker.get()) lock->setVisible(false);
    if (ui::Image* bg = w_.sprPrice.get()) bg->setVisible(false);
    // Leaves before the subscription below, so the "none" entry does not follow the balance.
    return;
  }
  if (ui::Image* lock = w_.locker.get()) lock->setVisible(!player_.hasShopItem(itemString, id));
  // Applied once by hand, so the colour is right before the balance first changes.
  OnCoinAmountChange(player_.Coin());
  // The handler captures a bare this, so the subscription must not outlive the entry; keeping it
  // in coinChange_ ties the two together.
  coinChange_ = player_.OnCoinChange.subscribe([this](int coin) { OnCoinAmountChange(coin); });
}

// Sets the colour only: at price 100, a balance of 100 gives kPriceShort and 101 gives
// kPriceAffordable. Whether the buy dialog opens is decided separately in showUnlockDiaglog.
void ShopItemUI::OnCoinAmountChange(int coin) {
  // An item costing exactly the balance shows the short look, though it can be bought.
  if (ui::Image* bg = w_.sprPrice.get()) bg->setColor(price < coin ? kPriceAffordable : kPriceShort);
}

// Reads the answer back from the background's colour, so no separate flag has to be kept in step.
// Without the widget the answer is false.
bool ShopItemUI::affordableLook() const {
  ui::Image* bg = w_.sprPrice.get();
  return bg && bg->color() == kPriceAffordable;
}

bool ShopItemUI::locked() const {
  ui::Image* lock = w_.locker.get();
  return lock && lock->visible();
}

// Changes the look only. Ownership is in the player's record, which clickItem asks again at the
// next tap.
void ShopItemUI::unlock() {
  if (ui::Image* lock = w_.locker.get()) lock->setVisible(false);
}

void ShopItemUI::clickItem() {
  if (!shop_) return;
  // The record is asked, not the lock picture, so a stale picture cannot make an unowned item
  // usable.
  if (!player_.hasShopItem(itemString, id)) {
    shop_->showUnlockDiaglog(itemString, price, this);
    return;
  }
  // useItem empties the list, this entry with it: take what is needed first.
  IngameShopUI* shop = shop_;
  GameController* gc = shop->controller();
  shop->useItem(id, t);
  // From here on only locals may be used, as this entry no longer exists. The flag is cleared when
  // it is counted, so each time it is raised adds at most one to setPropCount.
  if (gc && gc->allowSetPropCount) {
    gc->allowSetPropCount = false;
    gc->setPropCount += 1;
  }
}

void ShopItemUI::OnDollInfoButton() {
  GameController* gc = shop_ ? shop_->controller() : nullptr;
  if (!gc) return;
  // The hero is set first because the call that follows takes no arguments.
  gc->SetDollInfo(id, name);
  gc->OnDollInfoButton();
}

// --- the list ----------------------------------------------------------------------------------

IngameShopUI::IngameShopUI() = default;
IngameShopUI::~IngameShopUI() = default;

void IngameShopUI::awake() {
  // References set beforehand are kept; only empty ones are looked up.
  if (!gameFlowData) gameFlowData = GameFlowData::instance(engine());
  if (!playerPersistentData) playerPersistentData = PlayerPersistentData::instance(engine());
  if (!gameController) gameController = GameController::instance(engine());
  IngameServices::of(engine()).setShop(this);
  // The list belongs to the setup: a launch, a pause or the results close it.
  if (GameController* gc = gameController.get())
    stateChange_ = gc->OnStateChange.subscribe([this](GAMESTATE s) {
      if (s == GAMESTATE::PREGAME_READY || s == GAMESTATE::PREGAME_PROPS) return;
      // An open buy dialog is answered with no before the list closes, so it is not left standing
      // over an empty screen.
      if (alert_ && alert_->shown()) alert_->OnNoButton();
      hide();
    });
}

void IngameShopUI::onDestroy() {
  IngameServices& services = IngameServices::of(engine());
  // Withdraws only its own registration: if another list has taken over as the shop, that one
  // stays.
  if (&services.shop() == this) services.setShop(nullptr);
  // The handler captured a bare this, so it has to go before the component does.
  stateChange_ = {};
  entries_.clear();
}

GameController* IngameShopUI::controller() {
  // Looked up again whenever the reference is empty, which covers a controller that appears after
  // awake.
  if (!gameController) gameController = GameController::instance(engine());
  return gameController.get();
}

// Builds the list panel and the buy dialog once, and showList only fills them. Handlers capture a
// Ref to this component, since the widgets belong to the interface and may outlive it.
void IngameShopUI::build(ui::Widget& parent) {
  Ref<IngameShopUI> self(this);
  ui::Panel& dim = hud::dimmer(parent, kItemListPanel);
  dim.setRaycastTarget(true);
  dim.setVisible(false);
  widgets.dialog = &dim;
  ui::Panel& card = hud::card(dim, "itemListCard", {680, 1000});
  card.setAnchor({0, 0});
  // The middle of the 720x1280 reference.
  card.setPosition({360, 640});
  ui::Label& title = hud::label(card, "itemListTitle", "", 46, hud::kOrange, true);
  title.place({0.5f, 0}, {0, 24}, {520, 70});
  widgets.lbBanner = &title;
  ui::ScrollView& scroll = card.add<ui::ScrollView>("itemListScroll");
  // The margins clear the title, which ends 94 units from the top (24 + 70), and the close button,
  // which reaches 130 from the bottom (20 + 110).
  scroll.stretch(20, 110, 20, 150);
  widgets.scroll = &scroll;
  ui::Grid& grid = scroll.content().add<ui::Grid>("itemListGrid");
  grid.setAnchor({0, 0});
  grid.setPivot({0, 0});
  grid.setPosition({0, 0});
  grid.alignment = {0, 0};
  grid.maxPerLine = 3;
  // Three columns of 213 take 639 of the 640 units that the scroll area has inside the card (680 -
  // 2 * 20). An entry of 200 by 240 leaves gaps of 13 and 16.
  grid.cellSize = {213, 256};
  grid.fitContent = true;
  widgets.grid = &grid;
  ui::Button& close = hud::button(card, kItemCloseButton, "", {120, 110}, hud::kRed, std::string(sprites::kClose));
  close.place({0.5f, 1}, {0, -20}, {120, 110});
  close.onClick = [self] {
    if (IngameShopUI* s = self.get()) s->hide();
  };

  // The buy dialog over the list.
  ui::Panel& buyDim = hud::dimmer(parent, "itemBuyDialog");
  // Takes the taps beside the card, so the list underneath does not react while the dialog is up.
  buyDim.setRaycastTarget(true);
  ui::Panel& buyCard = hud::card(buyDim, "itemBuyCard", {540, 400});
  buyCard.setAnchor({0, 0});
  buyCard.setPosition({360, 640});
  ui::Tween& pop = buyCard.addTween(ui::TweenProperty::Scale);
  pop.setScales({0.6f, 0.6f}, {1, 1});
  pop.duration = 0.35f;
  pop.realTime = true;
  pop.easing = ui::Ease::OutBack;
  ui::Label& question = hud::label(buyCard, "itemBuyTitle", "", 38, hud::kInk);
  question.place({0.5f, 0}, {0, 36}, {480, 70});
  // The question is read only here, so gameFlowData must be found before build runs, or the label
  // stays blank.
  if (gameFlowData) question.setText(gameFlowData->text("buyconfirm"));
  ui::Image& coin = buyCard.add<ui::Image>("itemBuyCoin", std::string(sprites::kCoin));
  coin.place({0.5f, 0}, {-100, 130}, {66, 66});
  ui::Label& amount = hud::label(buyCard, "itemBuyPrice", "", 54, hud::kOrange, true);
  amount.place({0.5f, 0}, {40, 126}, {260, 76});
  ui::Button& yes = hud::button(buyCard, kItemBuyButton, "", {190, 106}, hud::kGreen, std::string(sprites::kCheck));
  yes.place({0.5f, 1}, {115, -36}, {190, 106});
  ui::Button& no = hud::button(buyCard, kItemBuyCancel, "", {190, 106}, hud::kRed, std::string(sprites::kClose));
  no.place({0.5f, 1}, {-115, -36}, {190, 106});
  widgets.buyPanel = &buyDim;
  widgets.buyPrice = &amount;
  widgets.buyYes = &yes;
  widgets.buyNo = &no;
  alert_ = std::make_unique<AlertBuyItem>(AlertBuyItem::Widgets{&buyDim, &amount, &yes, &no});
  // A plain pointer is enough for the handlers: alert_ owns the dialog and lives as long as this
  // component, and they test self before using it.
  AlertBuyItem* alert = alert_.get();
  yes.onClick = [self, alert] {
    if (self) alert->OnYesButton();
  };
  no.onClick = [self, alert] {
    if (self) alert->OnNoButton();
  };
}

// False means that build has not run or the panel is gone. True says the panel was shown, not that
// it holds entries.
bool IngameShopUI::open(SHOP_TYPE type, PropPlacer* slot) {
  if (!widgets.dialog) return false;
  showList(type, slot);
  return true;
}

void IngameShopUI::showList(SHOP_TYPE t_, PropPlacer* placer) {
  // Drops the entries of the former list first, so two kinds cannot mix and ids stay unambiguous
  // for entry.
  hide();
  if (ui::Widget* d = widgets.dialog.get()) {
    d->setVisible(true);
    d->bringToFront();
  }
  placerProccessing = placer;
  t = t_;
  const char* key = titleKey(t);
  if (ui::Label* l = widgets.lbBanner.get()) l->setText(key && gameFlowData ? gameFlowData->text(key) : std::string());
  const std::vector<Ref<InstantiateObject>>* pool = gameFlowData ? poolOf(*gameFlowData, t) : nullptr;
  ui::Grid* grid = widgets.grid.get();
  if (!pool || !grid || !playerPersistentData) {
    // Only a kind without a title key is reported; absent data or widgets end the call quietly.
    if (!key) log::error("item list: kind {} has no list", shopTypeName(t));
    return;
  }
  auto add = [&](int id, const std::string& name, int price) {
    // Builds the widgets, fills them, connects the buttons and only then hands the entry to
    // entries_. The handlers carry the id instead of the pointer.
    auto entry = std::make_unique<ShopItemUI>(buildEntry(*grid, id), *playerPersistentData);
    entry->setItem(id, name, price, t, this);
    ShopItemUI* e = entry.get();
    Ref<IngameShopUI> self(this);
    // Entries are reached through the list by id: a tap that comes after the list was
    // emptied finds nothing.
    if (ui::Button* b = e->widgets().button.get())
      b->onClick = [self, id] {
        if (IngameShopUI* s = self.get())
          if (ShopItemUI* it = s->entry(id)) it->clickItem();
      };
    if (ui::Button* b = e->widgets().infoButton.get())
      b->onClick = [self, id] {
        if (IngameShopUI* s = self.get())
          if (ShopItemUI* it = s->entry(id)) it->OnDollInfoButton();
      };
    entries_.push_back(std::move(entry));
  };
  // The "none" entry comes ahead of the pool and costs nothing. The hero list goes without one.
  if (t != SHOP_TYPE::DOLL) add(-1, gameFlowData->text("none"), 0);
  for (const auto& item : *pool)
    if (const InstantiateObject* tpl = item.get()) add(tpl->id, tpl->itemName, tpl->price);
  grid->reposition();
  if (ui::ScrollView* s = widgets.scroll.get()) {
    // Without this stop, a fling left over from the former list could carry on from the new
    // offset.
    s->stopMovement();
    s->setContentOffset({0, 0});
  }
}

// Passes the chosen item to the controller. The kind comes as an argument, while the target of a
// prop is the slot remembered by showList.
void IngameShopUI::useItem(int id, SHOP_TYPE t_) {
  GameController* gc = controller();
  if (!gc) {
    log::error("item list: no game controller to use {} {}", shopTypeName(t_), id);
  } else {
    switch (t_) {
      case SHOP_TYPE::DOLL:
        gc->createDoll(id, false);
        // The kit moves over to the new doll.
        gc->createKit(playerPersistentData ? playerPersistentData->LastKit() : -1);
        break;
      case SHOP_TYPE::VEHICLE: gc->createVehicle(id); break;
      case SHOP_TYPE::KIT: gc->createKit(id); break;
      case SHOP_TYPE::PROP:
        // Empty when the list was opened without a slot or the slot has since been destroyed.
        if (PropPlacer* slot = placerProccessing.get()) {
          gc->placeProp(id, *slot);
          log::info("item list: prop {} put into slot {} ('{}')", id, slotIndex(*gc, *slot), slot->gameObject().name());
        } else {
          log::error("item list: prop {} chosen without a slot", id);
        }
        break;
      default: break;
    }
  }
  // Reached on the failing paths too, so the list closes even when nothing could be used. This
  // also destroys the entry whose clickItem made the call.
  hide();
}

void IngameShopUI::hide() {
  if (ui::Widget* d = widgets.dialog.get()) d->setVisible(false);
  while (!entries_.empty()) {
    // The widgets belong to the grid, not to the entry, so they must be destroyed separately and
    // while the entry can still name its button.
    if (ui::Button* b = entries_.back()->widgets().button.get()) b->destroy();
    entries_.pop_back();
  }
  // Would otherwise point at a destroyed entry, and a later unlock would start from it.
  iProccessing = nullptr;
}

bool IngameShopUI::shown() const {
  ui::Widget* d = widgets.dialog.get();
  return d && d->visible();
}

ShopItemUI* IngameShopUI::entry(int id) const {
  for (const auto& e : entries_)
    if (e->id == id) return e.get();
  return nullptr;
}

// Compares addresses without dereferencing e, so it can be asked about a pointer whose entry may
// already be gone.
bool IngameShopUI::isEntry(const ShopItemUI* e) const {
  return e && std::any_of(entries_.begin(), entries_.end(), [e](const auto& p) { return p.get() == e; });
}

void IngameShopUI::showUnlockDiaglog(const std::string& itemString, int price, ShopItemUI* entry) {
  if (!playerPersistentData || !alert_) return;
  // An item the balance does not cover opens nothing.
  if (playerPersistentData->Coin() < price) return;
  Ref<IngameShopUI> self(this);
  // The dialog's answer comes later, when the list may have been emptied or refilled. The id is
  // kept and looked up then, and a lookup that finds nothing gives nullptr.
  const int id = entry ? entry->id : -1;
  alert_->AlertBuyShopItem(itemString, price, [self, itemString, price, id] {
    if (IngameShopUI* s = self.get()) s->UnlockDialog(itemString, price, s->entry(id));
  });
  // showList raises its own panel to the front, so the dialog has to be raised above it again.
  if (ui::Widget* p = widgets.buyPanel.get()) p->bringToFront();
}

void IngameShopUI::UnlockDialog(const std::string& itemString, int price, ShopItemUI* entry) {
  // Remembered so that unlock can try the same purchase again without arguments.
  iString = itemString;
  iPrice = price;
  iProccessing = entry;
  unlockItem(iString, iPrice, iProccessing);
}

// Repeats the last purchase passed to UnlockDialog. Before there has been one, iString is empty
// and unlockItem returns at once.
void IngameShopUI::unlock() { unlockItem(iString, iPrice, iProccessing); }

void IngameShopUI::unlockItem(const std::string& itemString, int price, ShopItemUI* entry) {
  PlayerPersistentData* player = playerPersistentData;
  if (!player || itemString.empty()) return;
  // The purchase does not need the entry, only the lock picture does, so an entry that is gone is
  // dropped and the buy goes on.
  if (!isEntry(entry)) entry = nullptr;
  if (player->hasShopItem(itemString, entry ? entry->id : 0)) {
    // Owned already (a retried or repeated buy): nothing is charged.
    if (entry) entry->unlock();
    return;
  }
  // A refused purchase leaves the lock in place, as the entry is only unlocked after buyItem has
  // succeeded.
  if (!player->buyItem(itemString, price)) {
    log::info("item list: {} not bought; the balance does not cover {}", itemString, price);
    return;
  }
  // Buying does not use the item. The list stays open, and the next tap finds the item owned and
  // goes on to useItem.
  if (entry) entry->unlock();
}

}  // namespace rf
