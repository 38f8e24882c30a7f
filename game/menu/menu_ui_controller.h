#pragma once
// The menu scene's controller: the main panel, the level list with its entries, buying
// levels (and the last level that comes with owning all others), the map editor's
// purchase, and the dialog that confirms a purchase. Widgets are built by
// installMenuScene (menu_scene.h); this file holds what they do.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/menu/menu_multilang.h"

namespace rf {

class GameFlowData;
class Level;
class LevelController;
class MenuAchievements;
class MenuShopUI;
struct MissionRewardItem;
class MenuUIController;
class PlayerPersistentData;
struct UnlockMission;
namespace ui {
class Button;
class Image;
class Label;
class Tween;
class Widget;
}  // namespace ui

/// The level every other level unlocks once they are all owned, found by its id.
inline constexpr int kAllMapsLevelID = 40;
/// Owning more levels than this grants the all-maps level.
inline constexpr int kAllMapsOwnedCount = 37;
/// A level whose picture is the start level's.
inline constexpr int kStartLevelID = 999;
/// Video trials of levels a day: above this count the trial button stays hidden.
inline constexpr int kMaxLevelTrialsPerDay = 14;
/// The map editor costs this much and needs one coin more in hand.
inline constexpr int kEditorPrice = 10000;

/// One entry of the level list.
class LevelItemUI {
 public:
  /// The entry's widgets (built by the menu's screens).
  struct Widgets {
    Ref<ui::Button> button;
    Ref<ui::Label> name, price, trialCaption;
    Ref<ui::Image> picture, priceBackground, lockOverlay, coinIcon;
    Ref<ui::Button> trialButton, missionAlert;
  };

  LevelItemUI(Widgets widgets, PlayerPersistentData& player, GameFlowData& catalogue);
  ~LevelItemUI();

  void setItem(int id, const std::string& name, int price, const UnlockMission* um, MenuUIController* menuUI,
               Level* lv);
  void clickItem();
  void watchVideoFreeTrial();
  void OnMissionAlertButton();
  /// Hides the lock; the all-maps level gets its own name and picture back.
  void unlock();

  int id = 0;
  /// The price charged (the price label shows the catalogue price).
  int price = 0;
  std::string itemString;
  const UnlockMission* um = nullptr;
  Level* level() const;
  const Widgets& widgets() const { return w_; }
  bool trialShown() const;
  bool locked() const;

 private:
  void onCoinChange(int balance);

  Widgets w_;
  PlayerPersistentData& player_;
  GameFlowData& catalogue_;
  MenuUIController* menu_ = nullptr;
  Ref<Level> level_;
  std::string name_;
  Subscription coinChange_;
};

/// The confirmation dialog of a purchase: of a level in the menu, or of an item in the
/// in-game shop (which hands its own confirmation over).
class AlertBuyItem {
 public:
  struct Widgets {
    Ref<ui::Widget> panel;
    Ref<ui::Label> message;
    Ref<ui::Button> yes, no;
  };
  explicit AlertBuyItem(Widgets widgets);

  void AlertBuyLevelItem(const std::string& mapString, int price, LevelItemUI* levelItemUI, MenuUIController* menu);
  /// The in-game shop's confirmation: `confirm` runs on yes.
  void AlertBuyShopItem(const std::string& itemString, int price, std::function<void()> confirm);
  void OnYesButton();
  void OnNoButton();

  bool shown() const;
  bool alertLevelItem = true;
  const std::string& item() const { return item_; }
  int price() const { return price_; }

 private:
  void open(const std::string& item, int price);
  void close();

  Widgets w_;
  std::string item_;
  int price_ = 0;
  LevelItemUI* levelItem_ = nullptr;
  Ref<MenuUIController> menu_;
  std::function<void()> shopConfirm_;
};

class MenuUIController : public Behaviour {
 public:
  /// The widgets the controller drives.
  struct Widgets {
    Ref<ui::Widget> root, mainPanel, levelPanel, levelGrid, levelScroll, noInternet;
    Ref<ui::Label> editorLocked, editorUnlocked;
    Ref<ui::Button> soundToggle, slowToggle, coinButton;
    /// Builds one level entry under the grid.
    std::function<LevelItemUI::Widgets(ui::Widget& grid, int index)> makeLevelEntry;
  };
  ~MenuUIController() override;

  Widgets widgets;
  std::unique_ptr<AlertBuyItem> alert;
  std::unique_ptr<MenuShopUI> shop;
  std::unique_ptr<MenuAchievements> achievements;
  /// The mission popup of the level list (level_controller.h).
  std::unique_ptr<LevelController> levelController;
  MenuMultilang menuLang;
  /// Analytics and ads reach the services through the engine; the captions through here.
  void awake() override;
  void start() override;
  void onDestroy() override;

  static MenuUIController* instance(Engine& engine);

  void ShowLevels();
  void HideLevels();
  /// Time scale 1, the level and trial flag into the catalogue, then the gameplay scene.
  void LoadLevel(Level* lv, bool isFreeTrial);
  void ShowConfirmUnlock(const std::string& mapString, int price, LevelItemUI* levelItemUI);
  void ConfirmUnlock(const std::string& mapString, int price, LevelItemUI* levelItemUI);
  /// Buys the remembered level again (nothing when it is owned by now).
  void unlock();
  /// The starting levels and vehicle, for a player who lacks them.
  void FreeUnlock();
  void ShowEditorMode();
  void ShowLockEditor();
  void Sound();
  void Slow();
  /// Sets both toggles' looks from the stored values.
  void CheckVolumeAndSlow();
  /// A developer aid: a million coins.
  void OnCoinButton();
  /// The privacy button: opens the consent service's privacy options form.
  void OnCornfirmAds();
  /// The no-internet panel's close button.
  void HideInternetPanel();
  /// The mission popup of a level entry: the mission's text and one line per reward.
  void ShowMapQuest(const std::string& text, const std::vector<MissionRewardItem>& rewards);
  void HideMapQuest();
  /// The achievements panel (achievement_panel.h).
  void ShowAchie();
  void UpdateAchie();
  void HideAchie();

  const std::vector<std::unique_ptr<LevelItemUI>>& levelItems() const { return items_; }
  LevelItemUI* levelItem(int id) const;
  bool levelsShown() const;

 private:
  void unlockItem(const std::string& itemString, int price, LevelItemUI* entry);
  void applyCaptions();
  void refreshInternetPanel();

  PlayerPersistentData* player_ = nullptr;
  GameFlowData* catalogue_ = nullptr;
  std::vector<std::unique_ptr<LevelItemUI>> items_;
  std::string mString_;
  int mPrice_ = 0;
  LevelItemUI* mProccessing_ = nullptr;
  Subscription panels_;
};

}  // namespace rf
