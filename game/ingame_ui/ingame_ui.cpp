/*
 * Builds the in-game interface in one pass and returns handles to its main parts. The widgets are
 * made first, because the behaviours on the "IngameUI" object are then handed references to them.
 * After that the captions are paired with language keys and the buttons with operations of the
 * game controller, the power bar, the endgame controller or the hero trial. From then on presses
 * travel from button to operation, and the results come back to the widgets through the events
 * IngameUIController subscribes to. The mini map camera is created last, on an object of its own,
 * and starts switched off.
 */
#include "game/ingame_ui/ingame_ui.h"

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/camera_overview.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/heroes/try_doll.h"
#include "game/ingame_ui/endgame_ui_controller.h"
#include "game/ingame_ui/hud_feedback.h"
#include "game/ingame_ui/hud_style.h"
#include "game/ingame_ui/ingame_multilang.h"
#include "game/ingame_ui/ingame_ui_controller.h"
#include "game/ingame_ui/mini_map_panel.h"
#include "game/ingame_ui/panel_mission.h"
#include "game/ingame_ui/power_bar.h"
#include "game/ingame_ui/results_panel.h"

namespace rf {

namespace {

/// Every button calls through a weak handle: a press that arrives after the scene went
/// does nothing. What the operation shows or hides reaches the widgets through the
/// controller's events at once, so a dialog a button closed no longer takes the next press
/// of the same frame.
template <class T>
void onClick(const Ref<ui::Button>& button, Ref<T> target, void (T::*op)()) {
  // A button that was not built is skipped, so callers need no check of their own. Assigning
  // replaces the handler the button had before.
  if (ui::Button* b = button.get())
    b->onClick = [target, op] {
      if (T* t = target.get()) (t->*op)();
    };
}

// Gives the label inside a button so it can be translated like a free-standing one. A missing
// button yields an empty handle, which IngameMultilang passes over.
Ref<ui::Label> caption(const Ref<ui::Button>& button) {
  ui::Button* b = button.get();
  return b ? Ref<ui::Label>(&b->label()) : Ref<ui::Label>();
}

}  // namespace

IngameUi installIngameUi(Scene& scene, ui::Widget& parent, GameController* controller) {
  IngameUi out;
  // A controller passed in wins over the live instance. With neither, the error is logged and the
  // build goes on: gc stays empty, and the buttons wired to it do nothing when clicked.
  GameController* gcPtr = controller ? controller : GameController::instance();
  if (!gcPtr) log::error("HUD: installed without a game controller");
  Ref<GameController> gc(gcPtr);

  // Widgets, back to front: the play panel, the notices, the controller's panels, the
  // results and the pause panel on top.
  ui::Widget& root = hud::layer(parent, kIngameUiRoot);
  out.root = &root;
  HudFeedbackWidgets feedbackWidgets = buildHudFeedback(root);
  PlayPanel play = buildPlayPanel(root);
  MiniMapPanel miniMap = buildMiniMapPanel(root);
  HudNotices notices = buildHudNotices(root);
  LightningOfferPanel lightning = buildLightningOfferPanel(root);
  ResultsPanel results = buildResultsPanel(root);
  RateDialog rate = buildRateDialog(root);
  HeroInfoPanel info = buildHeroInfoPanel(root);
  TryDollPanel tryPanel = buildTryDollPanel(root);
  PausePanel pausePanel = buildPausePanel(root);
  // The countdown and the ad notice stay readable over the results.
  if (ui::Widget* w = notices.lbCount.get()) w->bringToFront();
  // The order of these calls matters among the raised widgets too: the toast is raised last, so it
  // ends up above the coin bar and the notices.
  if (ui::Widget* w = notices.labelAds.get()) w->bringToFront();
  if (ui::Widget* w = notices.labelWait.get()) w->bringToFront();
  if (ui::Widget* w = notices.coinBar.get()) w->bringToFront();
  if (ui::Widget* w = notices.toast.get()) w->bringToFront();

  // Behaviours.
  GameObject& obj = scene.createObject("IngameUI");
  // These references stay in use while further components are added to the same object, so the
  // code relies on addComponent leaving the earlier ones where they are.
  auto& bar = obj.addComponent<PowerBar>();
  auto& endgame = obj.addComponent<EndgameUIController>();
  auto& multilang = obj.addComponent<IngameMultilang>();
  auto& pauseMark = obj.addComponent<PauseUIController>();
  auto& hudCtl = obj.addComponent<IngameUIController>();
  auto& feedback = obj.addComponent<HudFeedback>();
  auto& mission = obj.addComponent<PanelMission>();
  // Unlike the other build calls, this one fills in a behaviour instead of returning handles, so
  // it has to wait until the component exists.
  buildPanelMission(root, mission);
  mission.gameController = gc;
  feedback.gameController = gc;
  feedback.slowTint = feedbackWidgets.slowTint;
  feedback.floaters = feedbackWidgets.floaters;
  out.feedback = &feedback;
  out.powerBar = &bar;
  out.endgame = &endgame;
  out.multilang = &multilang;
  out.pause = &pauseMark;
  out.hud = &hudCtl;

  // The power bar works directly on the fill image and the three buttons, while its visibility is
  // switched by IngameUIController through powerBarObject.
  bar.gc = gc;
  bar.imageSprite = play.powerFill;
  bar.dismount = play.dismount;
  bar.reset = play.reset;
  bar.ready = play.ready;

  endgame.panel = results;
  endgame.notices = notices;
  pauseMark.panel = pausePanel.root;

  // These handles have to be in place before the controller's start() runs: it subscribes to
  // events and fills the first texts there once, and skips whatever is still empty.
  hudCtl.gameController = gc;
  hudCtl.pBar = &bar;
  hudCtl.groupBottomPropPlacing = play.groupBottomPropPlacing;
  hudCtl.groupBottomSimulating = play.groupBottomSimulating;
  hudCtl.simulating = play.root;
  hudCtl.pause = pausePanel.root;
  hudCtl.endgame = results.root;
  hudCtl.endgameController = &endgame;
  hudCtl.lbScore = play.scoreValue;
  hudCtl.lbBest = play.bestValue;
  hudCtl.iMultilang = &multilang;
  hudCtl.buttonGrid = play.buttonGrid;
  hudCtl.simulatingGrid = play.simulatingGrid;
  // The controller destroys this root widget in its onDestroy, which is how the widgets disappear
  // together with the scene although they hang under a parent from outside it.
  hudCtl.root = &root;
  hudCtl.powerBarObject = play.powerBar;
  // The complete widget sets are handed over besides the single handles above, because offers,
  // badges and loadout icons are looked up in them.
  hudCtl.play = play;
  hudCtl.notices = notices;
  hudCtl.lightning = lightning;
  hudCtl.rate = rate;
  hudCtl.info = info;
  hudCtl.tryPanel = tryPanel;
  hudCtl.miniMap = miniMap;
  hudCtl.pausePanel = pausePanel;

  // The captions, each under its language key.
  multilang.lbScore = play.scoreCaption;
  multilang.lbBest = play.bestCaption;
  multilang.lbDismount = caption(play.dismount);
  multilang.lbReady = caption(play.ready);
  multilang.lbReset = caption(play.reset);
  multilang.lbClearProp = caption(play.clearProp);
  multilang.lbPause = pausePanel.title;
  multilang.lbToMenu = caption(pausePanel.toMenuButton);
  multilang.lbResume = caption(pausePanel.resumeButton);
  multilang.lbComplete = results.lbComplete;
  multilang.lbcoins = results.lbcoins;
  multilang.lbVehicle = caption(play.vehicleButton);
  multilang.lbKit = caption(play.kitButton);
  // The six captions follow the order in which the part scores are passed to
  // EndgameUIController::show after the total: damage, air, flips, bones, vehicle, dismemberment.
  // Changing one order without the other would put a score beside the wrong caption.
  multilang.lbdamage = results.captions[0];
  multilang.lbair = results.captions[1];
  multilang.lbflip = results.captions[2];
  multilang.lbbone = results.captions[3];
  multilang.lbvehicle = results.captions[4];
  multilang.lbdis = results.captions[5];
  multilang.lbagain = caption(results.replayButton);
  multilang.lbtolevel = caption(results.tomenuButton);
  multilang.lbeject = caption(play.ejectButton);
  multilang.lbusekit = caption(play.useKitButton);
  multilang.lbDoll = caption(play.dollButton);
  multilang.lbProps = caption(play.propsButton);
  multilang.lbPose = caption(play.poseButton);
  // One key may serve several labels: "tryhero" captions both the button in the play panel and the
  // title of the trial panel.
  multilang.moreCaptions = {
      {results.lbTotal, "score"},
      {results.lbBestScore, "best"},
      {results.highScoreText, "newbest"},
      {caption(results.editMapButton), "editmap"},
      {results.missionTitle, "missioncomplete"},
      {caption(results.closeMissionButton), "collect"},
      {caption(play.powButton), "power"},
      {caption(play.tryDollButton), "tryhero"},
      {lightning.title, "lightningbonus"},
      {lightning.info, "lightningbonusinfo"},
      {caption(lightning.lightningButton), "ZOR_watchvideo"},
      {caption(lightning.noThanksButton), "nothanks"},
      {caption(rate.rateNowButton), "ratenow"},
      {caption(rate.rateLaterButton), "ratelater"},
      {caption(rate.neverRateButton), "ratenever"},
      {tryPanel.title, "tryhero"},
      {caption(tryPanel.freeTrial), "ZOR_watchvideofreetrial"},
      {caption(tryPanel.watchFreeTrial), "ZOR_watchvideo"},
  };

  // The dismount button: hold to swing the bar, release to launch.
  if (ui::Button* b = play.dismount.get()) {
    // The handlers capture a weak handle, not the reference, so a press that outlives the power
    // bar is ignored.
    Ref<PowerBar> pb(&bar);
    b->onPress = [pb] {
      if (PowerBar* p = pb.get()) p->dismountDown();
    };
    b->onRelease = [pb] {
      if (PowerBar* p = pb.get()) p->dismountUp();
    };
    // A cancelled press has its own operation, since treating it as a release would launch the
    // doll.
    b->onCancel = [pb] {
      if (PowerBar* p = pb.get()) p->dismountCancel();
    };
  }
  onClick(play.ready, Ref<PowerBar>(&bar), &PowerBar::readyDismount);
  // The reset button re-checks the banner first.
  onClick(play.reset, gc, &GameController::ClickResetSimulate);
  onClick(play.clearProp, gc, &GameController::ClearProps);
  onClick(play.dollButton, gc, &GameController::selectDolls);
  onClick(play.vehicleButton, gc, &GameController::selectVehicles);
  onClick(play.kitButton, gc, &GameController::selectKits);
  onClick(play.propsButton, gc, &GameController::selectProps);
  onClick(play.poseButton, gc, &GameController::nextPose);
  onClick(play.ejectButton, gc, &GameController::Eject);
  onClick(play.useKitButton, gc, &GameController::UseKit);
  onClick(play.powButton, gc, &GameController::ZOR_Pow);
  onClick(play.pauseButton, gc, &GameController::pauseGame);
  onClick(play.viewMapButton, gc, &GameController::OnViewMapButton);
  onClick(play.tryDollButton, gc, &GameController::OnTryDollButton);
  onClick(pausePanel.resumeButton, gc, &GameController::resumeGame);
  onClick(pausePanel.toMenuButton, gc, &GameController::toMenu);
  onClick(lightning.lightningButton, gc, &GameController::ForceLighting);
  onClick(lightning.noThanksButton, gc, &GameController::SetDisablePanelReset);
  onClick(rate.rateNowButton, gc, &GameController::RateNow);
  onClick(rate.rateLaterButton, gc, &GameController::RateLater);
  onClick(rate.neverRateButton, gc, &GameController::NeverRate);
  onClick(info.closeInfoButton, gc, &GameController::OnCloseDollInfoButton);
  // The results buttons go to the endgame controller, not to the game controller.
  Ref<EndgameUIController> eg(&endgame);
  onClick(results.x2Button, eg, &EndgameUIController::X2Coin);
  onClick(results.buttonAdsTryMore, eg, &EndgameUIController::WatchAdTryOnceMore);
  onClick(results.unlockLevelButton, eg, &EndgameUIController::UnlockLevel);
  onClick(results.replayButton, eg, &EndgameUIController::replay);
  onClick(results.tomenuButton, eg, &EndgameUIController::toLevels);
  onClick(results.editMapButton, eg, &EndgameUIController::backToMap);
  onClick(results.closeMissionButton, eg, &EndgameUIController::OnCloseButton);
  // The hero trial is optional. Without its object or component hudCtl.tryDoll stays empty, the
  // two trial buttons get no handler, and the close button is left to the fallback below.
  if (GameObject* panelObj = scene.find(kTryDollObject)) {
    if (TryDoll* trial = panelObj->getComponent<TryDoll>()) {
      Ref<TryDoll> t(trial);
      hudCtl.tryDoll = t;
      onClick(tryPanel.freeTrial, t, &TryDoll::OnTryButton);
      // Both buttons run the same operation. The HUD shows one of them at a time: freeTrial while
      // free trials are left today, watchFreeTrial once there are none.
      onClick(tryPanel.watchFreeTrial, t, &TryDoll::OnTryButton);
      onClick(tryPanel.closeTryButton, t, &TryDoll::OnCloseButton);
    }
  }
  // Without the hero library (or its panel behaviour) the close button still closes.
  if (ui::Button* close = tryPanel.closeTryButton.get(); close && !close->onClick)
    onClick(tryPanel.closeTryButton, gc, &GameController::closeTryHeroPanel);

  // Only an empty label is filled, so a text it already has is kept.
  if (ui::Label* wait = notices.labelWaitText.get(); wait && wait->text().empty())
    if (GameFlowData* data = GameFlowData::instance()) wait->setText(data->text("pleasewait"));

  // The overview camera of the mini map, off until the map is shown.
  GameObject& camObj = scene.createObject("MiniMapCamera");
  auto& cam = camObj.addComponent<Camera>();
  // The camera draws into this named target instead of the screen, and its aspect below has to
  // match the size of that target.
  cam.renderTarget = kMiniMapTarget;
  // The cast keeps the division from being done in whole numbers: a map of 300 by 200 would
  // otherwise give 1 instead of 1.5.
  cam.aspect = static_cast<float>(kMiniMapWidth) / kMiniMapHeight;
  cam.depth = -1;
  cam.orthographicSize = 20;
  cam.backgroundColor = {0.42f, 0.62f, 0.76f, 1};
  camObj.transform().setPosition(Vec3{0, 0, -10});
  auto& overview = camObj.addComponent<CameraOverview>();
  // The game controller gets the overview as well, so it and the HUD both refer to the same
  // component.
  if (GameController* c = gc.get()) c->cameraOverview = &overview;
  // IngameUIController::refreshMiniMapCamera compares the wanted state with this active flag, so
  // starting inactive makes the first opening of the map count as a change.
  camObj.setActive(false);
  // The camera is a separate object and would not go with "IngameUI", so the controller keeps a
  // handle and destroys it in onDestroy.
  hudCtl.miniMapCamera = &camObj;
  return out;
}

}  // namespace rf
