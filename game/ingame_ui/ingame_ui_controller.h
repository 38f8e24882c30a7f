#pragma once
// The in-game HUD: shows the panel group of each game state, arms the power bar, shows
// the running score and the stored best, and hands a finished dismount to the results
// screen. It owns the widgets of what the controller offers and shows (lightning offer,
// countdown, dialogs, the buttons of the flight) and redraws them from the controller's
// answers whenever one of its events says they changed.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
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
class IngameMultilang;
class PlayerPersistentData;
class PowerBar;
class PropPlacer;
class TryDoll;
namespace ui {
class Grid;
class Label;
class Widget;
}  // namespace ui

class IngameUIController : public Behaviour {
 public:
  void start() override;
  void onDestroy() override;

  /// The controller's OnStateChange handler.
  void OnGameStateChange(GAMESTATE state);
  /// The score's OnScoreChange handler.
  void ShowScore(int64_t total);
  /// Best score of the custom map being played; 0 without its record.
  int64_t GetBestScoreLevelEditor() const;

  /// The buttons the controller offers, as it answers them now (OnOffersChange).
  void ShowOffers();
  /// The controller's panels and dialogs, as it answers them now (OnPanelsChange).
  void ShowPanels();
  /// The countdown number; a new number pops in (OnCountdownChange).
  void ShowCountdown();
  /// The interface root and the coin counter (OnShowInterface).
  void ShowInterface(bool shown);
  /// The icons of the choose buttons for the current doll, vehicle and kit (OnLoadoutChange).
  void ShowLoadout();
  /// The hero trial panel's hero and its free or video variant.
  void ShowTryPanel();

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

  // --- widgets it owns ---
  /// The whole in-game interface (hidden while the controller hides the interface).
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
  /// The hero trial the trial panel shows; none without the hero library.
  Ref<TryDoll> tryDoll;

  /// The last state row run (JUST_LOADED before the first).
  GAMESTATE shownState() const { return shownState_; }

 private:
  void setShown(const Ref<ui::Widget>& w, bool shown);
  void setText(const Ref<ui::Label>& l, const std::string& text);
  void setEndgameShown(bool shown);
  void refreshMiniMapCamera();
  void openItemList(SHOP_TYPE type, PropPlacer* slot);
  /// The dark panels over the world, rimmed on the current level's sky when it is dark.
  void fitPanelsToBackdrop();

  /// A dark panel over the world with the outline it was built with.
  struct WorldPanel {
    Ref<ui::Panel> panel;
    float width;
    Color colour;
  };
  std::vector<WorldPanel> worldPanels_;

  std::vector<Subscription> subs_;
  GAMESTATE shownState_ = GAMESTATE::JUST_LOADED;
  int countdownNumber_ = 0;
  bool endgameShown_ = false;
  int iconDoll_ = -2, iconVehicle_ = -2, iconKit_ = -2;
};

}  // namespace rf
