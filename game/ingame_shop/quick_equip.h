#pragma once
// Quick equip: whole setups (doll, vehicle, kit) saved as packs with a thumbnail of the
// scene, applied to the dismount with one tap. The pack list shows one slot per pack;
// each slot applies its pack, saves the dismount's setup into it, or opens the pack
// editor. The editor tries its picks on the dismount's own doll at the level's spawn
// (so the thumbnail shows the pack) and puts the dismount's setup back when it closes.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/base/game_types.h"

namespace rf {

class DataFolder;
class GameController;
class GameFlowData;
class PlayerPersistentData;
class ZOR_QuickEquip;
namespace ui {
class Button;
class Image;
class Label;
class Widget;
}  // namespace ui

/// One saved pack in the list.
class ZOR_QuickEquipSlot {
 public:
  ZOR_QuickEquipSlot(int id, ZOR_QuickEquip& owner) : id(id), owner_(owner) {}

  /// Loads the thumbnail and shows the pack's items.
  void onEnable();
  /// Applies the pack; answers the items it skipped (not owned, or gone), as shown.
  std::vector<std::string> OnUseButton();
  /// Opens the pack editor on this pack.
  void OnFixButton();
  /// Reads "/ScreenShot_<id>.png"; false when there is none (the default look stays).
  bool loadThumbnail();

  int id = 0;
  Ref<ui::Image> img;
  /// The three small icons of the pack's doll, vehicle and kit.
  Ref<ui::Image> icons[3];
  /// The loaded thumbnail's sprite name, empty while there is none.
  std::string fSprite;

 private:
  ZOR_QuickEquip& owner_;
};

/// One item button of the pack editor.
class ZOR_DemoPackItem {
 public:
  enum class KIND { doll = 0, vehicle = 1, kit = 2 };
  ZOR_DemoPackItem(KIND kind, int id, ZOR_QuickEquip& owner);

  /// Shows the lock and disables the button of an item not owned.
  void onEnable();
  void OnSelectButton();

  KIND kind;
  SHOP_TYPE st;
  int id;
  std::string itemString;
  Ref<ui::Image> itemSprite;
  Ref<ui::Button> itemButton;
  Ref<ui::Image> lockGo;

 private:
  ZOR_QuickEquip& owner_;
};

class ZOR_QuickEquip : public Behaviour {
 public:
  /// Pack ids of the list's slots.
  static constexpr int kFirstPack = 1, kPackCount = 3;

  ZOR_QuickEquip();
  ~ZOR_QuickEquip() override;

  void awake() override;
  void update() override;
  void onDestroy() override;

  /// Builds the button, the pack list and the editor. `buttonParent` holds the quick-equip
  /// button (the play panel), `parent` the panels (the interface root).
  void build(ui::Widget& buttonParent, ui::Widget& parent);

  void ShowEquip1();
  void ShowEquip2();
  void HideEquip1();
  void HideEquip2();
  void CreateDoll(int id, bool tryDoll);
  void createVehicle(int id);
  void createKit(int id);
  /// Saves the editor's choice as pack `packId`, with a 200x200 thumbnail.
  void OnSaveButton();
  /// Saves the dismount's current setup as pack `id` (the list's save button).
  void saveCurrent(int id);

  // --- read by the slots, the items and tests ---
  GameController* controller();
  PlayerPersistentData* player() const { return playerPersistentData; }
  GameFlowData* catalogue() const { return gameFlowData; }
  DataFolder* folder() const { return dataFolder; }
  bool listShown() const;
  bool editorShown() const;
  bool popupShown() const;
  std::vector<ZOR_QuickEquipSlot>& slots() { return slots_; }
  /// The last words shown in the toast (a skipped item, a saved pack).
  const std::string& lastNotice() const { return lastNotice_; }
  /// Raised with the text of each notice; the HUD shows it as a toast.
  Event<const std::string&> OnNotice;
  /// The HUD's toast on OnNotice.
  Subscription toastLink;

  Ref<ui::Widget> equip1Panel, equip2Panel;
  Ref<ui::Button> quickEquipButton;
  int packId = kFirstPack;
  int dollId = -1, vehicleId = -1, kitId = -1;
  int lastSelectedPose = 0;
  Ref<ui::Widget> alertPopup;
  Ref<ui::Label> editorTitle;
  GameFlowData* gameFlowData = nullptr;
  PlayerPersistentData* playerPersistentData = nullptr;
  DataFolder* dataFolder = nullptr;
  Ref<GameController> gameController;

 private:
  struct Setup {
    int doll = 0, vehicle = -1, kit = -1;
    /// The doll the record remembers (not a hero on trial).
    int recordedDoll = 0;
  };
  Setup currentSetup();
  void restore(const Setup& s);
  void notice(const std::string& text);
  void showAlertPopup();
  void buildEditor(ui::Widget& parent);
  void refreshSlots();
  void refreshEditor();
  void onStateChange(GAMESTATE s);

  std::vector<ZOR_QuickEquipSlot> slots_;
  std::vector<ZOR_DemoPackItem> items_;
  /// The dismount's setup while the editor borrows its doll.
  Setup kept_;
  bool keptValid_ = false;
  /// A thumbnail was asked for: the slots reload once it is written.
  bool thumbnailPending_ = false;
  std::string lastNotice_;
  Subscription stateChange_;
};

/// Widget names: "packApply<N>", "packSave<N>", "packEdit<N>".
std::string packWidgetName(const char* verb, int packId);
inline constexpr const char* kQuickEquipButton = "quickEquipButton";
inline constexpr const char* kQuickEquipPanel = "quickEquipPanel";
inline constexpr const char* kPackEditor = "packEditor";

}  // namespace rf
