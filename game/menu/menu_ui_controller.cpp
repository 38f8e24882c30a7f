/*
 * Runs the main menu: the panels, the level list, the purchase dialog, the editor entry and the
 * sound and slow toggles. awake() finds the player record and the catalogue, and the level entries
 * are built from them when the list is first shown. A tap on an owned level stores it in the
 * catalogue and starts the scene loader. A tap on a locked one goes through ShowConfirmUnlock(),
 * the dialog and ConfirmUnlock() to unlockItem(), which charges the player and then updates the
 * entry. Ownership, coins and settings live in the player record; the widgets are redrawn from it.
 */
#include "game/menu/menu_ui_controller.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/tarnel_bridge.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/base/mission_types.h"
#include "game/gameplay/check_network.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/gameplay_scene.h"
#include "game/gameplay/level.h"
#include "game/menu/achievement_panel.h"
#include "game/menu/level_controller.h"
#include "game/menu/menu_presentation.h"
#include "game/menu/menu_shop_ui.h"
#include "game/menu/shop_coin_ui.h"
#include "game/player/player_keys.h"
#include "game/player/player_persistent_data.h"
#include "game/player/unlock_mission.h"
#include "game/presentation/sprite_names.h"
#include "game/services/consent.h"

namespace rf {

namespace {

void show(const Ref<ui::Widget>& w, bool on) {
  // An unset reference is ignored, so callers need not check optional widgets.
  if (ui::Widget* p = w.get()) p->setVisible(on);
}
template <class T>
void show(const Ref<T>& w, bool on) {
  if (T* p = w.get()) p->setVisible(on);
}

// Sprite name by level id: 7 gives "level7", while the start level has a name of its own.
std::string levelPicture(int id) { return id == kStartLevelID ? "startlevel" : "level" + std::to_string(id); }

void logEvent(Engine& engine, const std::string& name) {
  if (TarnelBridge* services = engine.get<TarnelBridge>()) services->LogEvent(name);
}

}  // namespace

// --- level entry ---------------------------------------------------------------------------

LevelItemUI::LevelItemUI(Widgets widgets, PlayerPersistentData& player, GameFlowData& catalogue)
    : w_(std::move(widgets)), player_(player), catalogue_(catalogue) {}

LevelItemUI::~LevelItemUI() = default;

Level* LevelItemUI::level() const { return level_.get(); }

void LevelItemUI::setItem(int id_, const std::string& name, int catalogPrice, const UnlockMission* um_,
                          MenuUIController* menuUI, Level* lv) {
  id = id_;
  name_ = name;
  um = um_;
  menu_ = menuUI;
  level_ = lv;
  // Full price only while the stored buy_map value is 1, otherwise half, rounded down by integer
  // division: 5001 becomes 2500. This is the amount passed on to the purchase.
  price = player_.get(keys::buy_map) == 1 ? catalogPrice : catalogPrice / 2;
  // The key of this level in the player record; unlockItem() counts owned levels by the same
  // "LEVEL" prefix.
  itemString = "LEVEL" + std::to_string(id);
  // Scripts find an entry by its level.
  if (ui::Button* b = w_.button.get()) b->setName("level" + std::to_string(id));
  if (ui::Button* b = w_.trialButton.get()) b->setName("levelTrial" + std::to_string(id));
  if (ui::Label* l = w_.price.get()) l->setText(std::to_string(catalogPrice));
  if (ui::Label* l = w_.name.get()) l->setText(name);
  // The alert shows only while the level has a special mission that the player has not finished.
  show(w_.missionAlert, um && um->missionType != MissionType::None && !um->doneMission(player_));
  if (ui::Image* p = w_.picture.get()) p->sprite = levelPicture(id);
  const bool owned = player_.hasShopItem(itemString, id);
  // The overlay is also the entry's lock state: locked() reads its visibility, so it must be set
  // before onCoinChange() runs below.
  show(w_.lockOverlay, !owned);
  if (!owned && id == kAllMapsLevelID) {
    // The hidden last level: nothing of it shows until every other level is owned.
    if (ui::Label* l = w_.name.get()) l->setText("??????");
    if (ui::Image* p = w_.picture.get()) p->sprite = std::string(sprites::kLock);
    if (ui::Label* l = w_.price.get()) {
      l->setText(catalogue_.text("ZOR_allmapsunlock"));
      l->style.wrap = true;
      l->setPosition({0, 0});
    }
    if (ui::Image* bg = w_.priceBackground.get()) {
      bg->setAnchor({0.5f, 0.5f});
      bg->setPivot({0.5f, 0.5f});
      bg->setPosition({0, 0});
      bg->setSize({260, 110});
    }
    if (ui::Label* l = w_.price.get()) l->setSize({240, 100});
    show(w_.coinIcon, false);
    show(w_.trialButton, false);
  }
  // Hidden first, because onCoinChange() only ever turns the trial button on. Called right after,
  // it shows the button again if the balance is short.
  show(w_.trialButton, false);
  onCoinChange(player_.Coin());
  coinChange_ = player_.OnCoinChange.subscribe([this](int balance) { onCoinChange(balance); });
  if (ui::Label* l = w_.trialCaption.get()) l->setText(catalogue_.text("ZOR_watchvideofreetrial"));
}

// Offers the trial when all conditions hold: the price is above the balance, the day's trial count
// is within its limit, the level is not the hidden last one, and the entry is still locked. With a
// price of 500, a balance of 300 offers it and 500 does not. Once unlock() has hidden the overlay,
// later balance changes cannot bring the button back.
void LevelItemUI::onCoinChange(int balance) {
  // Once shown for a short balance the trial stays: earning coins later leaves it.
  if (balance < price && player_.get(keys::RewardedLevelPlayToday) <= kMaxLevelTrialsPerDay && id != kAllMapsLevelID &&
      locked())
    show(w_.trialButton, true);
  if (ui::Image* bg = w_.priceBackground.get()) bg->setColor({0.36f, 0.72f, 0.38f, 1});
}

bool LevelItemUI::trialShown() const {
  ui::Button* b = w_.trialButton.get();
  return b && b->visible();
}

// Reads the overlay instead of the player record; an entry without an overlay counts as unlocked.
bool LevelItemUI::locked() const {
  ui::Image* lock = w_.lockOverlay.get();
  return lock && lock->visible();
}

// Checks the connection first: offline, the tap only raises the no-internet panel and nothing is
// loaded, sold or logged. Without a CheckNetwork instance the check is skipped.
void LevelItemUI::clickItem() {
  if (!menu_) return;
  Engine& engine = menu_->engine();
  CheckNetwork* net = CheckNetwork::instance(engine);
  if (net && !net->IsConnected()) {
    net->ActiveInternetMenu(true);
    return;
  }
  GameData::of(engine).gameMode = GameMode::NORMAL;
  if (player_.hasShopItem(itemString, id))
    menu_->LoadLevel(level_.get(), false);
  else
    menu_->ShowConfirmUnlock(itemString, price, this);
  // Logged for both branches, so a tap that merely asks for confirmation counts too. The id is
  // padded to two digits: level 3 gives "play_level_03".
  logEvent(engine, fmt::format("play_level_{:02}", id));
}

void LevelItemUI::watchVideoFreeTrial() {
  if (!menu_) return;
  Engine& engine = menu_->engine();
  logEvent(engine, fmt::format("trail_level_{}", id));
  AdMediationBridge* ads = engine.get<AdMediationBridge>();
  if (!ads) {
    log::info("level list: no ad service; no trial of level {}", id);
    return;
  }
  // The video ends later, when the menu or the level may be gone, so the callback holds Refs and
  // checks them before it acts.
  Ref<MenuUIController> menu(menu_);
  Ref<Level> lv = level_;
  PlayerPersistentData* player = &player_;
  // Paid only for a video watched to the end.
  ads->ShowRewarAdsIron(
      [menu, lv, player] {
        MenuUIController* m = menu.get();
        if (!m || !lv) return;
        // The trial is counted before the level loads, and only here, so a video broken off uses
        // up none. The level itself stays locked in the player record.
        player->set(keys::RewardedLevelPlayToday, player->get(keys::RewardedLevelPlayToday) + 1);
        m->LoadLevel(lv.get(), true);
      },
      [] {});
}

void LevelItemUI::OnMissionAlertButton() {
  // Both the text and the rewards come from the level, so without one there is nothing to show.
  Level* lv = level_.get();
  if (!menu_ || !lv) return;
  menu_->ShowMapQuest(lv->GetMissionDesc(um), lv->missionRewardItems(um));
}

// Changes the looks only; the caller records the ownership. The trial button is hidden as well,
// since a balance change during the purchase could have shown it while the lock was still up. The
// last level also gets back the name and picture that setItem() masked.
void LevelItemUI::unlock() {
  show(w_.lockOverlay, false);
  show(w_.trialButton, false);
  if (id == kAllMapsLevelID) {
    if (ui::Label* l = w_.name.get()) l->setText(name_);
    if (ui::Image* p = w_.picture.get()) p->sprite = levelPicture(id);
  }
}

// --- confirmation dialog ---------------------------------------------------------------------

AlertBuyItem::AlertBuyItem(Widgets widgets) : w_(std::move(widgets)) { close(); }

void AlertBuyItem::open(const std::string& item, int price) {
  item_ = item;
  price_ = price;
  if (ui::Widget* p = w_.panel.get()) {
    p->setVisible(true);
    // Restarts the tweens of the panel's direct children so that the opening animation plays each
    // time, not just the first.
    for (const auto& child : p->children())
      for (const auto& t : child->tweens()) t->restart();
  }
}

void AlertBuyItem::close() {
  if (ui::Widget* p = w_.panel.get()) p->setVisible(false);
}

// Prepares the dialog for a level. The shop callback is cleared, so that Yes can only lead to
// ConfirmUnlock() with this entry.
void AlertBuyItem::AlertBuyLevelItem(const std::string& mapString, int price, LevelItemUI* levelItemUI,
                                     MenuUIController* menu) {
  alertLevelItem = true;
  levelItem_ = levelItemUI;
  menu_ = menu;
  shopConfirm_ = {};
  open(mapString, price);
  if (ui::Label* m = w_.message.get()) m->setText(std::to_string(price));
}

// The counterpart for shop items: the level entry and menu are cleared and Yes runs the given
// callback, which has to do the purchase itself.
void AlertBuyItem::AlertBuyShopItem(const std::string& itemString, int price, std::function<void()> confirm) {
  alertLevelItem = false;
  levelItem_ = nullptr;
  menu_ = {};
  shopConfirm_ = std::move(confirm);
  open(itemString, price);
  if (ui::Label* m = w_.message.get()) m->setText(std::to_string(price));
}

void AlertBuyItem::OnYesButton() {
  // Closed before the purchase runs, so a callback that opens the dialog again is not shut
  // straight away. close() keeps the item and price, which are still needed below.
  close();
  if (alertLevelItem) {
    if (MenuUIController* m = menu_.get()) m->ConfirmUnlock(item_, price_, levelItem_);
  } else if (shopConfirm_) {
    shopConfirm_();
  }
}

void AlertBuyItem::OnNoButton() { close(); }

bool AlertBuyItem::shown() const {
  ui::Widget* p = w_.panel.get();
  return p && p->visible();
}

// --- menu controller ---------------------------------------------------------------------------

MenuUIController::~MenuUIController() = default;

MenuUIController* MenuUIController::instance(Engine& engine) { return engine.instances().get<MenuUIController>(); }

// Claims the single controller slot before anything else; a second controller returns at once and
// leaves the music, panels and promotion alone. The player record and the catalogue are fetched
// next, because the music and ShowLevels() depend on them.
void MenuUIController::awake() {
  if (!engine().instances().claim(*this)) {
    log::error("menu: a second menu controller; keeping the first");
    return;
  }
  player_ = PlayerPersistentData::instance(engine());
  catalogue_ = GameFlowData::instance(engine());
  if (!player_ || !catalogue_) log::error("menu: no player record or catalogue; the menu does nothing");
  if (ShopCoinUI* coins = ShopCoinUI::instance(engine())) coins->SetCoin(true);

  // The music: one of the menu's clips, playing when the sound is on.
  if (AudioSource* music = gameObject().getComponent<AudioSource>()) {
    static const char* const kClips[] = {"music_loop", "music_bounce", "music_drift"};
    music->clip = kClips[engine().random().range(0, static_cast<int>(std::size(kClips)))];
    music->loop = true;
    // Without a player record the music stays off.
    if (player_ && player_->Sound())
      music->play();
    else
      music->stop();
  }
  show(widgets.mainPanel, true);
  show(widgets.levelPanel, false);
  if (TarnelBridge* services = engine().get<TarnelBridge>()) services->ShowPromotion();
  // Has to follow the panel setup above, since ShowLevels() swaps the two panels and hides the
  // promotion again.
  if (catalogue_ && catalogue_->loadLevelsList) ShowLevels();
  if (CheckNetwork* net = CheckNetwork::instance(engine())) {
    // Later changes arrive through the subscription; the direct call below picks up a panel state
    // set before the menu existed.
    panels_ = net->OnPanelsChange.subscribe([this] { refreshInternetPanel(); });
    refreshInternetPanel();
  }
}

void MenuUIController::start() {
  // The scene loader left the old scene slowed down; the menu runs at full speed.
  engine().time().setTimeScale(1);
  applyCaptions();
  ShowLockEditor();
  CheckVolumeAndSlow();
  // By now awake() may have built the level entries, and FreeUnlock() opens those of the starting
  // levels. Entries built later read the ownership from the player record.
  FreeUnlock();
}

void MenuUIController::onDestroy() {
  // Drops the subscription first so that no panel change reaches a controller being torn down. The
  // entries and panels that refer to widgets go next, and the widget tree itself is destroyed
  // last.
  panels_ = {};
  items_.clear();
  shop.reset();
  achievements.reset();
  levelController.reset();
  engine().instances().release(*this);
  if (ui::Widget* w = widgets.root.get()) w->destroy();
}

void MenuUIController::applyCaptions() {
  if (catalogue_) menuLang.ChangeLanguage(catalogue_->selectedLangpack());
}

void MenuUIController::refreshInternetPanel() {
  CheckNetwork* net = CheckNetwork::instance(engine());
  // Without a network checker the panel stays hidden.
  show(widgets.noInternet, net && net->panelMenuShown());
}

void MenuUIController::ShowMapQuest(const std::string& text, const std::vector<MissionRewardItem>& rewards) {
  LevelController* lc = levelController.get();
  if (!lc) return;
  // Opens the quest panel with its text first, then adds the rewards one by one.
  lc->ShowMapQuest(text);
  for (const MissionRewardItem& r : rewards) lc->GetMapQuestItem(r.itemName, r.map ? 1 : 0, r.itemSpriteName, r.coinAmount);
}

void MenuUIController::HideMapQuest() {
  if (levelController) levelController->OnCloseButton();
}

void MenuUIController::ShowAchie() {
  if (achievements) achievements->ShowAchie();
}
void MenuUIController::UpdateAchie() {
  if (achievements) achievements->UpdateAchie();
}
void MenuUIController::HideAchie() {
  if (achievements) achievements->HideAchie();
}

void MenuUIController::OnCornfirmAds() {
  ConsentFlow* consent = engine().get<ConsentFlow>();
  // The options can be opened only for a player to whom consent applies; otherwise the reason is
  // logged.
  if (!consent || !consent->isHaveGDPR()) {
    log::error("Error showing privacy options form with error: {}",
               consent ? "privacy options are not required for this player" : "no consent service");
    return;
  }
  consent->showPrivacyOptions();
}

void MenuUIController::HideInternetPanel() {
  if (CheckNetwork* net = CheckNetwork::instance(engine())) net->HiddenPanelMenu();
}

bool MenuUIController::levelsShown() const {
  ui::Widget* p = widgets.levelPanel.get();
  return p && p->visible();
}

// Null when the id is not listed or the list has not been built yet, so callers check the result.
LevelItemUI* MenuUIController::levelItem(int id) const {
  for (const auto& item : items_)
    if (item->id == id) return item.get();
  return nullptr;
}

void MenuUIController::ShowLevels() {
  if (TarnelBridge* services = engine().get<TarnelBridge>()) services->HidePromotion();
  show(widgets.mainPanel, false);
  show(widgets.levelPanel, true);
  GameData::of(engine()).gameMode = GameMode::NORMAL;
  // The entries are built once and survive HideLevels(); showing the list again only switches
  // panels.
  if (!items_.empty() || !catalogue_ || !player_) return;
  ui::Widget* grid = widgets.levelGrid.get();
  if (!grid || !widgets.makeLevelEntry) return;
  int index = 0;
  for (const auto& ref : catalogue_->levelList) {
    Level* lv = ref.get();
    // A negative price keeps a level off the list. The index counts listed levels only: of three
    // levels priced 0, -1 and 500, the first and third get 0 and 1.
    if (!lv || lv->price < 0) continue;
    auto item = std::make_unique<LevelItemUI>(widgets.makeLevelEntry(*grid, index++), *player_, *catalogue_);
    item->setItem(lv->levelID, lv->displayName(), lv->price, &lv->specialUnlock, this, lv);
    // The click handlers keep a raw pointer, which stays valid because items_ owns the entry
    // through a unique_ptr and growing the vector does not move it.
    LevelItemUI* raw = item.get();
    if (ui::Button* b = item->widgets().button.get()) b->onClick = [raw] { raw->clickItem(); };
    if (ui::Button* b = item->widgets().trialButton.get()) b->onClick = [raw] { raw->watchVideoFreeTrial(); };
    if (ui::Button* b = item->widgets().missionAlert.get()) b->onClick = [raw] { raw->OnMissionAlertButton(); };
    items_.push_back(std::move(item));
  }
  if (auto* g = dynamic_cast<ui::Grid*>(grid)) g->reposition();
}

void MenuUIController::HideLevels() {
  if (TarnelBridge* services = engine().get<TarnelBridge>()) services->ShowPromotion();
  show(widgets.mainPanel, true);
  show(widgets.levelPanel, false);
  // The settings may have changed since the main panel was last seen, so the toggles are redrawn
  // before its entrance plays.
  CheckVolumeAndSlow();
  if (auto* entrance = gameObject().getComponent<MenuButtonAnimation>()) entrance->PlayEntrance();
}

// Hands the level over through the catalogue, so the level and the trial flag are both written
// before the loader is asked to start. A null level or a missing catalogue changes nothing.
void MenuUIController::LoadLevel(Level* lv, bool isFreeTrial) {
  if (!lv || !catalogue_) return;
  engine().time().setTimeScale(1);
  catalogue_->levelTemplate = lv;
  catalogue_->isFreeTrial = isFreeTrial;
  if (LoadUIAsync* loader = engine().get<LoadUIAsync>())
    loader->LoadGameplay();
  else
    log::error("menu: no scene loader; the level does not start");
}

void MenuUIController::ShowConfirmUnlock(const std::string& mapString, int price, LevelItemUI* levelItemUI) {
  ShopCoinUI* coins = ShopCoinUI::instance(engine());
  // The coin display makes the check when there is one; otherwise the balance is compared
  // directly, and a balance equal to the price is enough.
  const bool enough = coins ? coins->CheckEnoughCoin(price) : (player_ && player_->Coin() >= price);
  if (!enough || !alert) return;
  alert->AlertBuyLevelItem(mapString, price, levelItemUI, this);
}

void MenuUIController::ConfirmUnlock(const std::string& mapString, int price, LevelItemUI* levelItemUI) {
  // Remembered so that unlock() can repeat the purchase later without the dialog.
  mString_ = mapString;
  mPrice_ = price;
  mProccessing_ = levelItemUI;
  unlockItem(mapString, price, levelItemUI);
}

void MenuUIController::unlock() { unlockItem(mString_, mPrice_, mProccessing_); }

// Charges for an item and then updates what depends on it. The order matters: the entry opens only
// after buyItem() succeeds, and the levels are counted after the new one is recorded.
void MenuUIController::unlockItem(const std::string& itemString, int price, LevelItemUI* entry) {
  if (!player_ || itemString.empty()) return;
  // Owned already (a second tap, a retried unlock): nothing is charged twice.
  if (player_->hasShopItem(itemString, 0)) return;
  if (!player_->buyItem(itemString, price)) return;
  if (entry) entry->unlock();
  // The count must exceed the limit; reaching it is not enough. The last level is then given
  // without a charge, and its entry is opened only if the list has been built.
  if (player_->getCountShopItemOfType("LEVEL") > kAllMapsOwnedCount) {
    const std::string last = "LEVEL" + std::to_string(kAllMapsLevelID);
    if (LevelItemUI* item = levelItem(kAllMapsLevelID)) item->unlock();
    player_->unlockItem(last);
    player_->ZOR_SetAMissionProgressCount(AvatarMissionType::OwnedAllMap, 1, kAvatarOwnedAllMap);
  }
}

// Grants the starting levels and vehicle free of charge. Items already owned are skipped, so
// running this at every menu start is harmless. VEHICLE0 carries -1 because it has no entry in the
// level list.
void MenuUIController::FreeUnlock() {
  if (!player_) return;
  struct Start {
    const char* item;
    int levelID;  ///< the entry to open, -1 for none
  };
  for (const Start& s : {Start{"LEVEL0", 0}, Start{"LEVEL1", 1}, Start{"LEVEL2", 2}, Start{"VEHICLE0", -1}})
    if (!player_->hasShopItem(s.item, 0)) {
      player_->unlockItem(s.item);
      if (LevelItemUI* entry = s.levelID >= 0 ? levelItem(s.levelID) : nullptr) entry->unlock();
    }
}

void MenuUIController::ShowLockEditor() {
  // Editor_Lock() is true once the editor has been bought, the reverse of what the name suggests.
  const bool bought = player_ && player_->Editor_Lock();
  show(widgets.editorLocked, !bought);
  show(widgets.editorUnlocked, bought);
}

// One button with two uses: an owner enters the editor, anyone else buys it. Buying does not
// enter; it only swaps the lock picture, and the next tap loads the editor.
void MenuUIController::ShowEditorMode() {
  if (!player_) return;
  if (player_->Editor_Lock()) {
    GameData::of(engine()).gameMode = GameMode::EDITOR;
    if (LoadUIAsync* loader = engine().get<LoadUIAsync>()) loader->LoadGameEditorMode();
    return;
  }
  // Buying needs one coin more than the price.
  if (player_->Coin() <= kEditorPrice) return;
  // The ownership flag is set by the callback given to purchase(); if that returns false the lock
  // display is left as it was.
  if (!player_->purchase(kEditorPrice, [this] { player_->setEditor_Lock(true); })) return;
  ShowLockEditor();
}

void MenuUIController::Sound() {
  if (!player_) return;
  // toggle() returns the new value, so the music follows the setting just stored.
  const bool on = player_->toggle(keys::Sound);
  if (AudioSource* music = gameObject().getComponent<AudioSource>()) {
    if (on)
      music->play();
    else
      music->stop();
  }
  CheckVolumeAndSlow();
}

void MenuUIController::Slow() {
  if (!player_) return;
  player_->toggle(keys::Slow);
  CheckVolumeAndSlow();
}

void MenuUIController::CheckVolumeAndSlow() {
  if (!player_) return;
  const auto look = [](const Ref<ui::Button>& b, bool on) {
    // A setting that is off is dimmed, not hidden, so its button can still be tapped to turn it on
    // again.
    if (ui::Button* button = b.get()) button->setAlpha(on ? 1.0f : 0.45f);
  };
  look(widgets.soundToggle, player_->Sound());
  look(widgets.slowToggle, player_->Slow());
}

void MenuUIController::OnCoinButton() {
  if (player_) player_->addCoin(1000000);
}

}  // namespace rf
