#pragma once
// The in-game HUD: shows the panel group of each game state, arms the power bar, shows
// the running score and the stored best, and hands a finished dismount to the results
// screen. It also keeps the controller's own interface objects (lightning offer, countdown,
// dialogs, buttons the controller shows and hides) and the widgets that draw them in step.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/base/game_types.h"
#include "game/ingame_ui/hero_panels.h"
#include "game/ingame_ui/hud_notices.h"
#include "game/ingame_ui/lightning_offer_panel.h"
#include "game/ingame_ui/mini_map_panel.h"
#include "game/ingame_ui/pause_panel.h"
#include "game/ingame_ui/play_panel.h"
#include "game/ingame_ui/rate_dialog.h"

namespace rf {

class Camera;
class EndgameUIController;
class GameController;
class GameFlowData;
class GameObject;
class HudLabel;
class IngameMultilang;
class PlayerPersistentData;
class PowerBar;
namespace ui {
class Grid;
class Label;
class Widget;
}  // namespace ui

class IngameUIController : public Behaviour {
 public:
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

  /// The controller's OnStateChange handler.
  void OnGameStateChange(GAMESTATE state);
  /// The score's OnScoreChange handler.
  void ShowScore(int64_t total);
  /// Best score of the custom map being played; 0 without its record.
  int64_t GetBestScoreLevelEditor() const;

  /// Brings the widgets in line with the controller's objects now (the HUD does it after
  /// every frame by itself).
  void syncFromController();

  // --- the fields of the HUD ---
  Ref<GameController> gameController;
  PlayerPersistentData* playerData = nullptr;
  GameFlowData* data = nullptr;
  Ref<PowerBar> pBar;
  Ref<ui::Widget> groupBottomPropPlacing, groupBottomSimulating, simulating, pause, endgame;
  Ref<EndgameUIController> endgameController;
  Ref<ui::Label> lbScore, lbBest;
  Ref<IngameMultilang> iMultilang;
  Ref<ui::Grid> buttonGrid, simulatingGrid;

  // --- widgets it keeps in step ---
  /// The whole in-game interface (hidden with the controller's interface root).
  Ref<ui::Widget> root;
  Ref<ui::Widget> powerBarObject;
  PlayPanel play;
  HudNotices notices;
  LightningOfferPanel lightning;
  RateDialog rate;
  HeroInfoPanel info;
  TryDollPanel tryPanel;
  MiniMapPanel miniMap;
  PausePanel pausePanel;
  /// The overview camera that draws the mini map while it is shown.
  Ref<GameObject> miniMapCamera;

  /// The last state row run (JUST_LOADED before the first).
  GAMESTATE shownState() const { return shownState_; }

 private:
  struct Mirror {
    Ref<GameObject> object;
    Ref<ui::Widget> widget;
  };
  struct TextMirror {
    Ref<HudLabel> source;
    Ref<ui::Label> label;
  };
  void buildMirrors();
  void setShown(const Ref<ui::Widget>& w, bool shown);
  void setEndgameShown(bool shown);
  void refreshItemIcons();
  void refreshTryPanel();
  void refreshMiniMapCamera();
  void openItemList(SHOP_TYPE type);

  std::vector<Mirror> mirrors_;
  std::vector<TextMirror> texts_;
  Subscription stateSub_, scoreSub_, coinSub_, itemListSub_;
  GAMESTATE shownState_ = GAMESTATE::JUST_LOADED;
  int countTweenPlays_ = 0;
  bool endgameShown_ = false;
  int iconDoll_ = -2, iconVehicle_ = -2, iconKit_ = -2;
};

}  // namespace rf
