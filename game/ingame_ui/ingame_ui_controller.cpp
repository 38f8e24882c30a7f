/*
 * Keeps the HUD widgets in step with the game. start() subscribes to the controller, score, trial
 * and coin events, then reads the current values once, because events report only later changes. A
 * state change picks which panels are visible, while the other events refresh offers, dialogs,
 * countdown, loadout icons or the interface as a whole. The handlers read the values they need
 * from the game controller instead of keeping copies; only a few last-shown values are remembered,
 * to notice real changes. Widgets are reached through weak handles, and missing ones are skipped.
 */
#include "game/ingame_ui/ingame_ui_controller.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/doll/doll.h"
#include "game/gameplay/camera_overview.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/heroes/try_doll.h"
#include "game/ingame_ui/endgame_ui_controller.h"
#include "game/ingame_ui/hud_style.h"
#include "game/ingame_ui/ingame_multilang.h"
#include "game/ingame_ui/ingame_services.h"
#include "game/ingame_ui/power_bar.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/sprite_names.h"

namespace rf {

// Handles set beforehand are kept, and only empty ones fall back to the live instances. Without a
// controller nothing is subscribed. The world panels are recorded before the catch-up call, since
// PREGAME_READY already restyles them.
void IngameUIController::start() {
  if (!gameController) gameController = GameController::instance();
  if (!playerData) playerData = PlayerPersistentData::instance();
  if (!data) data = GameFlowData::instance();
  GameController* gc = gameController.get();
  if (!gc) {
    log::error("HUD: no game controller in the scene; the interface stays empty");
    return;
  }
  // The callbacks capture this object, so their subscriptions are kept in subs_ and dropped in
  // onDestroy.
  subs_.push_back(gc->OnStateChange.subscribe([this](GAMESTATE s) { OnGameStateChange(s); }));
  subs_.push_back(gc->score.OnScoreChange.subscribe([this](int64_t total) { ShowScore(total); }));
  subs_.push_back(gc->OnOpenItemList.subscribe([this](SHOP_TYPE type, PropPlacer* slot) { openItemList(type, slot); }));
  subs_.push_back(gc->OnOffersChange.subscribe([this] { ShowOffers(); }));
  subs_.push_back(gc->OnPanelsChange.subscribe([this] { ShowPanels(); }));
  subs_.push_back(gc->OnCountdownChange.subscribe([this] { ShowCountdown(); }));
  subs_.push_back(gc->OnShowInterface.subscribe([this](bool shown) { ShowInterface(shown); }));
  subs_.push_back(gc->OnLoadoutChange.subscribe([this] { ShowLoadout(); }));
  if (TryDoll* trial = tryDoll.get()) subs_.push_back(trial->OnChange.subscribe([this] { ShowTryPanel(); }));
  if (playerData) {
    subs_.push_back(playerData->OnCoinChange.subscribe([this](int balance) {
      if (ui::Label* l = notices.coinValue.get()) l->setText(std::to_string(balance));
    }));
    // The event above fires on a change only, so the opening balance is written here.
    if (ui::Label* l = notices.coinValue.get()) l->setText(std::to_string(playerData->Coin()));
  }
  // The labels are translated only when both the multilang component and the flow data exist;
  // otherwise they keep the text they were built with.
  if (IngameMultilang* ml = iMultilang.get(); ml && data) ml->ChangeLanguage(data->selectedLangpack());
  for (const Ref<ui::Panel>& p : {play.scoreCard, play.powerFrame, notices.coinBar})
    if (ui::Panel* panel = p.get()) worldPanels_.push_back({p, panel->outlineWidth, panel->outlineColor});
  // The controller may have set up its first dismount before this started: catch up.
  if (gc->State() != GAMESTATE::JUST_LOADED) OnGameStateChange(gc->State());
  ShowInterface(gc->interfaceShown());
  ShowOffers();
  ShowPanels();
  ShowCountdown();
  ShowLoadout();
}

// The subscriptions go first, so no event can reach this object while its widgets are being taken
// down. The mini map camera is an object of its own and needs its own destroy.
void IngameUIController::onDestroy() {
  subs_.clear();
  if (ui::Widget* w = root.get()) w->destroy();
  if (GameObject* cam = miniMapCamera.get()) scene().destroy(*cam);
}

void IngameUIController::setShown(const Ref<ui::Widget>& w, bool shown) {
  if (ui::Widget* p = w.get()) p->setVisible(shown);
}

// The text is compared first, so the refresh methods can run often without setting a label to what
// it already says.
void IngameUIController::setText(const Ref<ui::Label>& l, const std::string& text) {
  if (ui::Label* p = l.get(); p && p->text() != text) p->setText(text);
}

// Visibility is set on every call, but the endgame controller is told only when the value flips.
// Going from PREGAME_READY to SIMULATING passes false twice and disables nothing a second time.
void IngameUIController::setEndgameShown(bool shown) {
  setShown(endgame, shown);
  if (shown == endgameShown_) return;
  endgameShown_ = shown;
  if (EndgameUIController* e = endgameController.get()) {
    if (shown) {
      e->onPanelEnabled();
    } else {
      e->onPanelDisabled();
    }
  }
}

// The three play states set every group in full, so they do not depend on the state before.
// POSTGAME and PAUSE hide the play panel and leave the flags of its groups alone.
void IngameUIController::OnGameStateChange(GAMESTATE state) {
  PowerBar* bar = pBar.get();
  switch (state) {
    case GAMESTATE::PREGAME_READY:
      setShown(simulating, true);
      setEndgameShown(false);
      setShown(pause, false);
      setShown(groupBottomPropPlacing, false);
      setShown(groupBottomSimulating, false);
      setShown(powerBarObject, true);
      if (bar) bar->prepare();
      setShown(simulatingGrid, false);
      setShown(buttonGrid, true);
      if (ui::Grid* g = buttonGrid.get()) g->reposition();
      // The stored best is on the card from the first frame, not from the first points.
      if (GameController* gc = gameController.get()) ShowScore(gc->score.totalScore);
      // This is the only state that restyles the panels, so a change of sky shows on them at the
      // next PREGAME_READY.
      fitPanelsToBackdrop();
      break;
    case GAMESTATE::PREGAME_PROPS:
      setShown(simulating, true);
      setEndgameShown(false);
      setShown(pause, false);
      setShown(groupBottomPropPlacing, true);
      setShown(groupBottomSimulating, false);
      setShown(powerBarObject, true);
      if (bar) bar->propsplacing();
      setShown(buttonGrid, false);
      setShown(simulatingGrid, false);
      break;
    case GAMESTATE::SIMULATING:
      setShown(simulating, true);
      setEndgameShown(false);
      setShown(pause, false);
      setShown(groupBottomPropPlacing, false);
      setShown(groupBottomSimulating, true);
      setShown(powerBarObject, true);
      if (bar) bar->simulating();
      setShown(buttonGrid, false);
      setShown(simulatingGrid, true);
      if (ui::Grid* g = simulatingGrid.get()) g->reposition();
      break;
    case GAMESTATE::POSTGAME: {
      setShown(simulating, false);
      setShown(pause, false);
      // The panel is enabled before show() hands over the scores, so onPanelEnabled runs without
      // the new figures.
      setEndgameShown(true);
      GameController* gc = gameController.get();
      // This leaves the switch, not the method, so the state is still recorded below.
      if (!gc) break;
      const Score& s = gc->score;
      if (EndgameUIController* e = endgameController.get())
        e->show(s.totalScore, s.damageScore, s.airScore, s.flipScore, s.boneBreakScore, s.vehicleScore,
                s.dismemberScore);
      ShowScore(s.totalScore);
      break;
    }
    case GAMESTATE::PAUSE:
      setShown(simulating, false);
      setEndgameShown(false);
      setShown(pause, true);
      break;
    case GAMESTATE::JUST_LOADED: break;
  }
  shownState_ = state;
}

// The width and colour were saved in start(), before a rim was ever applied, so each panel can get
// its own outline back. Without a level or a sky colour the backdrop counts as not dark.
void IngameUIController::fitPanelsToBackdrop() {
  GameController* gc = gameController.get();
  Level* level = gc ? gc->currentLevel.get() : nullptr;
  const std::optional<Color> sky = level ? level->backdropColour() : std::nullopt;
  const bool dark = sky && hud::darkBackdrop(*sky);
  for (const WorldPanel& w : worldPanels_)
    if (ui::Panel* p = w.panel.get()) hud::fitToBackdrop(*p, dark, w.width, w.colour);
}

// The total comes from the caller, but the best is read from storage on each call: from the custom
// map in editor mode, from the player data otherwise.
void IngameUIController::ShowScore(int64_t total) {
  if (ui::Label* l = lbScore.get()) l->setText(std::to_string(total));
  ui::Label* best = lbBest.get();
  if (!best) return;
  if (GameData::of(engine()).gameMode == GameMode::EDITOR) {
    best->setText(std::to_string(GetBestScoreLevelEditor()));
    return;
  }
  GameController* gc = gameController.get();
  Level* level = gc ? gc->currentLevel.get() : nullptr;
  // Without player data or a level the card shows 0.
  best->setText(std::to_string(playerData && level ? playerData->getBestScore(level->levelID) : 0));
}

int64_t IngameUIController::GetBestScoreLevelEditor() const {
  CustomMaps& maps = IngameServices::of(engine()).maps();
  // With the local provider the map id is 0, no record is found, and the result is 0.
  return maps.shownBestScore(maps.currentMapId()).value_or(0);
}

// When the shop has no list to open, the player gets a toast instead, with an empty text if the
// flow data is missing.
void IngameUIController::openItemList(SHOP_TYPE type, PropPlacer* slot) {
  if (IngameServices::of(engine()).shop().open(type, slot)) return;
  showToast(notices, data ? data->text("notavailable") : std::string());
}

void IngameUIController::ShowOffers() {
  GameController* gc = gameController.get();
  if (!gc) return;
  setShown(play.propsButton, gc->propsOffered());
  setShown(play.viewMapButton, gc->viewMapOffered());
  setShown(play.tryDollButton, gc->tryHeroOffered());
  setShown(play.ejectButton, gc->ejectOffered());
  setShown(play.useKitButton, gc->useKitOffered());
  setShown(play.powButton, gc->powerOffered());
  // The position in badges is also the index the controller is asked for, so both must keep the
  // same order.
  for (size_t i = 0; i < play.badges.size(); ++i) setShown(play.badges[i], gc->newItemBadge(i));
}

// Texts are set before their dialogs are shown, so a dialog does not open with the words of the
// last one.
void IngameUIController::ShowPanels() {
  GameController* gc = gameController.get();
  if (!gc) return;
  setShown(lightning.root, gc->panelResetShown());
  setText(rate.rateText, gc->ratePromptText());
  setShown(rate.root, gc->ratePromptShown());
  setText(info.dollName, gc->dollInfoName());
  setText(info.dollInfo, gc->dollInfoText());
  setShown(info.root, gc->dollInfoShown());
  setShown(tryPanel.root, gc->tryHeroPanelShown());
  // This has to follow the line that shows the trial panel, because ShowTryPanel returns at once
  // while the panel is hidden.
  ShowTryPanel();
  setShown(miniMap.minimap, gc->miniMapShown());
  setShown(miniMap.bgMiniMap, gc->miniMapShown());
  refreshMiniMapCamera();
}

void IngameUIController::ShowCountdown() {
  GameController* gc = gameController.get();
  if (!gc) return;
  const int number = gc->countdownNumber();
  setText(notices.lbCount, number > 0 ? std::to_string(number) : std::string());
  setShown(notices.lbCount, gc->countdownShown());
  // Each new number pops in.
  if (number != countdownNumber_ && number > 0)
    if (ui::Widget* w = notices.lbCount.get(); w && !w->tweens().empty()) w->tweens().front()->restart();
  // Remembering the number makes the pop run once per value: 3, 3, 2 restarts it for the first 3
  // and for the 2. A 0 is remembered too, so a later countdown from 3 pops again.
  countdownNumber_ = number;
}

void IngameUIController::ShowInterface(bool shown) {
  setShown(root, shown);
  setShown(notices.coinBar, shown);
}

// Each icon is touched only when its id differs from the one shown last, with -1 standing for no
// doll or no kit.
void IngameUIController::ShowLoadout() {
  GameController* gc = gameController.get();
  if (!gc) return;
  Doll* doll = gc->currentDoll.get();
  const int dollId = doll ? doll->id : -1;
  const int vehicleId = gc->lastVehicleID;
  InstantiateObject* kitItem = gc->currentKit.get();
  const int kitId = kitItem ? kitItem->id : -1;
  // The icon is the child named after its button, so a button "kit" is searched for "kit_icon". A
  // missing child, or one that is not an image, is skipped.
  auto icon = [](const Ref<ui::Button>& b, const std::string& sprite) {
    if (ui::Button* button = b.get())
      if (auto* img = dynamic_cast<ui::Image*>(button->find(button->name() + "_icon"))) img->sprite = sprite;
  };
  const std::string none(sprites::kClose);
  if (dollId != iconDoll_) {
    iconDoll_ = dollId;
    // No doll gives -1, which is raised to 0 and shows "doll0", whereas an empty vehicle or kit
    // slot shows the close sprite.
    icon(play.dollButton, "doll" + std::to_string(std::max(0, dollId)));
  }
  if (vehicleId != iconVehicle_) {
    iconVehicle_ = vehicleId;
    icon(play.vehicleButton, vehicleId >= 0 ? "vehicle" + std::to_string(vehicleId) : none);
  }
  if (kitId != iconKit_) {
    iconKit_ = kitId;
    icon(play.kitButton, kitId >= 0 ? "kit" + std::to_string(kitId) : none);
    icon(play.useKitButton, kitId >= 0 ? "kit" + std::to_string(kitId) : none);
  }
}

// A hidden panel is not refreshed, which loses nothing, because ShowPanels calls this again when
// it opens.
void IngameUIController::ShowTryPanel() {
  TryDoll* trial = tryDoll.get();
  ui::Widget* panelWidget = tryPanel.root.get();
  if (!trial || !panelWidget || !panelWidget->visible()) return;
  if (ui::Image* img = tryPanel.dollImage.get()) img->sprite = "doll" + std::to_string(trial->dollId);
  if (ui::Label* l = tryPanel.dollName.get()) l->setText(TryDoll::heroName(engine(), trial->dollId));
  if (ui::Label* l = tryPanel.dollInfo.get(); l && data)
    l->setText(data->text(TryDoll::heroDescriptionKey(trial->dollId)));
  // Exactly one of the two buttons shows: with 1 trial left it is freeTrial, with 0 it is
  // watchFreeTrial.
  setShown(tryPanel.freeTrial, trial->todayLeft > 0);
  setShown(tryPanel.watchFreeTrial, trial->todayLeft <= 0);
}

void IngameUIController::refreshMiniMapCamera() {
  GameController* gc = gameController.get();
  GameObject* camObj = miniMapCamera.get();
  if (!gc || !camObj) return;
  const bool want = gc->miniMapShown();
  // ShowPanels runs for every panel change, so this stops an open map from being framed again when
  // another dialog changes.
  if (want == camObj->activeSelf()) return;
  camObj->setActive(want);
  auto* overview = camObj->getComponent<CameraOverview>();
  if (!overview) return;
  overview->sceneView = want;
  // The first picture is framed at once, not at the next physics step (none runs while paused).
  if (want) overview->frame(0);
}

}  // namespace rf
