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
#include "engine/render/sdl/sprite_names.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/doll/doll.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/ingame_ui/endgame_ui_controller.h"
#include "game/ingame_ui/ingame_multilang.h"
#include "game/ingame_ui/ingame_services.h"
#include "game/ingame_ui/power_bar.h"
#include "game/player/player_persistent_data.h"
#ifdef RF_HAVE_HEROES
#include "game/heroes/try_doll.h"
#endif

namespace rf {

void IngameUIController::start() {
  if (!gameController) gameController = GameController::instance();
  if (!playerData) playerData = PlayerPersistentData::instance();
  if (!data) data = GameFlowData::instance();
  GameController* gc = gameController.get();
  if (!gc) {
    log::error("HUD: no game controller in the scene; the interface stays empty");
    return;
  }
  stateSub_ = gc->OnStateChange.subscribe([this](GAMESTATE s) { OnGameStateChange(s); });
  scoreSub_ = gc->score.OnScoreChange.subscribe([this](int64_t total) { ShowScore(total); });
  itemListSub_ = gc->OnOpenItemList.subscribe([this](SHOP_TYPE type, PropPlacer*) { openItemList(type); });
  if (playerData) {
    coinSub_ = playerData->OnCoinChange.subscribe([this](int balance) {
      if (ui::Label* l = notices.coinValue.get()) l->setText(std::to_string(balance));
    });
    if (ui::Label* l = notices.coinValue.get()) l->setText(std::to_string(playerData->Coin()));
  }
  if (IngameMultilang* ml = iMultilang.get(); ml && data) ml->ChangeLanguage(data->selectedLangpack());
  buildMirrors();
  // The controller may have set up its first dismount before this started: catch up.
  if (gc->State() != GAMESTATE::JUST_LOADED) OnGameStateChange(gc->State());
  syncFromController();
}

void IngameUIController::onDestroy() {
  stateSub_.reset();
  scoreSub_.reset();
  coinSub_.reset();
  itemListSub_.reset();
  if (ui::Widget* w = root.get()) w->destroy();
  if (GameObject* cam = miniMapCamera.get()) scene().destroy(*cam);
}

void IngameUIController::setShown(const Ref<ui::Widget>& w, bool shown) {
  if (ui::Widget* p = w.get()) p->setVisible(shown);
}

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
      setEndgameShown(true);
      GameController* gc = gameController.get();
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
    case GAMESTATE::JUST_LOADED:
      break;
  }
  shownState_ = state;
  syncFromController();
}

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
  best->setText(std::to_string(playerData && level ? playerData->getBestScore(level->levelID) : 0));
}

int64_t IngameUIController::GetBestScoreLevelEditor() const {
  CustomMaps& maps = IngameServices::of(engine()).maps();
  return maps.bestScore(maps.currentMapId()).value_or(0);
}

void IngameUIController::openItemList(SHOP_TYPE type) {
  if (IngameServices::of(engine()).shop().open(type, nullptr)) return;
  showToast(notices, data ? data->text("notavailable") : std::string());
}

void IngameUIController::buildMirrors() {
  mirrors_.clear();
  texts_.clear();
  GameController* gc = gameController.get();
  if (!gc) return;
  auto mirror = [this](const Ref<GameObject>& o, const Ref<ui::Widget>& w) { mirrors_.push_back({o, w}); };
  mirror(gc->UIs, root);
  mirror(gc->coinBar, notices.coinBar);
  mirror(gc->propsButton, play.propsButton);
  mirror(gc->useKitButton, play.useKitButton);
  mirror(gc->ejectButton, play.ejectButton);
  mirror(gc->viewMapButton, play.viewMapButton);
  mirror(gc->powButton, play.powButton);
  mirror(gc->tryDollButton, play.tryDollButton);
  mirror(gc->tryDollPanel, tryPanel.root);
  mirror(gc->minimap, miniMap.minimap);
  mirror(gc->bgMiniMap, miniMap.bgMiniMap);
  mirror(gc->infoPanel, info.root);
  mirror(gc->rateDialog, rate.root);
  mirror(gc->panel_reset, lightning.root);
  for (size_t i = 0; i < gc->newItemNotifyList.size() && i < play.badges.size(); ++i)
    mirror(gc->newItemNotifyList[i], play.badges[i]);
  auto object = [](const Ref<HudLabel>& l) {
    HudLabel* h = l.get();
    return Ref<GameObject>(h ? &h->gameObject() : nullptr);
  };
  mirror(object(gc->lbCount), notices.lbCount);
  mirror(object(gc->labelAds), notices.labelAds);
  mirror(object(gc->labelWait), notices.labelWait);
  texts_.push_back({gc->lbCount, notices.lbCount});
  texts_.push_back({gc->labelAds, notices.labelAdsText});
  texts_.push_back({gc->labelWait, notices.labelWaitText});
  texts_.push_back({gc->dollName, info.dollName});
  texts_.push_back({gc->dollInfo, info.dollInfo});
  texts_.push_back({gc->rateText, rate.rateText});
}

void IngameUIController::syncFromController() {
  for (const Mirror& m : mirrors_) {
    GameObject* o = m.object.get();
    ui::Widget* w = m.widget.get();
    if (o && w) w->setVisible(o->activeSelf());
  }
  for (const TextMirror& t : texts_) {
    HudLabel* h = t.source.get();
    ui::Label* l = t.label.get();
    if (h && l && l->text() != h->text) l->setText(h->text);
  }
  GameController* gc = gameController.get();
  if (!gc) return;
  // Each new countdown number pops in.
  if (HudLabel* count = gc->lbCount.get(); count && count->tweenPlays() != countTweenPlays_) {
    countTweenPlays_ = count->tweenPlays();
    if (ui::Widget* w = notices.lbCount.get(); w && !w->tweens().empty()) w->tweens().front()->restart();
  }
  refreshItemIcons();
  refreshTryPanel();
  refreshMiniMapCamera();
}

void IngameUIController::lateUpdate() { syncFromController(); }

void IngameUIController::refreshItemIcons() {
  GameController* gc = gameController.get();
  if (!gc) return;
  Doll* doll = gc->currentDoll.get();
  const int dollId = doll ? doll->id : -1;
  const int vehicleId = gc->lastVehicleID;
  InstantiateObject* kitItem = gc->currentKit.get();
  const int kitId = kitItem ? kitItem->id : -1;
  auto icon = [](const Ref<ui::Button>& b, const std::string& sprite) {
    if (ui::Button* button = b.get())
      if (auto* img = dynamic_cast<ui::Image*>(button->find(button->name() + "_icon"))) img->sprite = sprite;
  };
  const std::string none(sprites::kClose);
  if (dollId != iconDoll_) {
    iconDoll_ = dollId;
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

void IngameUIController::refreshTryPanel() {
#ifdef RF_HAVE_HEROES
  GameController* gc = gameController.get();
  GameObject* panelObj = gc ? gc->tryDollPanel.get() : nullptr;
  TryDoll* trial = panelObj ? panelObj->getComponent<TryDoll>() : nullptr;
  ui::Widget* panelWidget = tryPanel.root.get();
  if (!trial || !panelWidget || !panelWidget->visible()) return;
  if (ui::Image* img = tryPanel.dollImage.get()) img->sprite = "doll" + std::to_string(trial->dollId);
  if (ui::Label* l = tryPanel.dollName.get()) l->setText(TryDoll::heroName(trial->dollId));
  if (ui::Label* l = tryPanel.dollInfo.get(); l && data) l->setText(data->text(TryDoll::heroDescriptionKey(trial->dollId)));
  setShown(tryPanel.freeTrial, trial->todayLeft > 0);
  setShown(tryPanel.watchFreeTrial, trial->todayLeft <= 0);
#endif
}

void IngameUIController::refreshMiniMapCamera() {
  GameController* gc = gameController.get();
  GameObject* camObj = miniMapCamera.get();
  if (!gc || !camObj) return;
  GameObject* map = gc->minimap.get();
  const bool want = map && map->activeSelf();
  if (want == camObj->activeSelf()) return;
  camObj->setActive(want);
  if (!want) return;
  // Frame the whole level: its overview points, or the bounds of its decorations.
  Level* level = gc->currentLevel.get();
  if (!level) return;
  float minX = level->xBound.x, maxX = level->xBound.y, minY = level->yBound.x, maxY = level->yBound.y;
  bool first = true;
  for (const auto& p : level->points) {
    GameObject* o = p.get();
    if (!o) continue;
    Vec3 at = o->transform().position();
    if (first) {
      minX = maxX = at.x;
      minY = maxY = at.y;
      first = false;
    }
    minX = std::min(minX, at.x);
    maxX = std::max(maxX, at.x);
    minY = std::min(minY, at.y);
    maxY = std::max(maxY, at.y);
  }
  if (Camera* cam = camObj->getComponent<Camera>()) {
    const float halfW = std::max(1.0f, (maxX - minX) * 0.5f), halfH = std::max(1.0f, (maxY - minY) * 0.5f);
    cam->orthographicSize = std::max(halfH, halfW / cam->aspect) * 1.1f;
    camObj->transform().setPosition(Vec3{(minX + maxX) * 0.5f, (minY + maxY) * 0.5f, -10});
  }
}

}  // namespace rf
