/*
 * Carries out scene changes and draws the loader over them. A change is requested by a name
 * pending in LoadUIAsync; afterFrame notices it, puts the mask up, and on a later call builds the
 * scene and lets the loader finish. The first scene skips this path, since start builds "loading"
 * directly. Widgets of the scenes go under one layer, while the coin display and the mask sit in
 * an overlay that outlives each scene.
 */
#include "game/startup/scene_flow.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/widgets.h"
#include "game/editor/game_editor_controller.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/gameplay_scene.h"
#include "game/gameplay/level.h"
#include "game/ingame_shop/ingame_shop.h"
#include "game/ingame_ui/hud_style.h"
#include "game/menu/loading_scene.h"
#include "game/menu/shop_coin_ui.h"
#include "game/services/screen_ads.h"
#include "game/startup/game_bootstrap.h"

namespace rf {

SceneFlow::SceneFlow(GameBootstrap& game, ui::Widget& uiRoot) : game_(game), uiRoot_(uiRoot) {
  // Scenes' widgets under one layer, the overlay above every one of them.
  ui::Widget& scenes = hud::layer(uiRoot, "scenes");
  ui::Widget& overlay = hud::layer(uiRoot, "overlay");
  scenes_ = &scenes;
  overlay_ = &overlay;
  // Created once here; build only switches it on or off for each scene.
  ShopCoinUI& coins = ShopCoinUI::create(game.engine(), game.player(), overlay);
  coins.SetCoin(false);
  ui::Panel& mask = hud::dimmer(overlay, kLoaderMask);
  mask.setColor({0.08f, 0.09f, 0.12f, 0.92f});
  mask.setVisible(false);
  ui::Image& frame = mask.add<ui::Image>("loaderProgressFrame");
  frame.setAnchor({0.5f, 0.5f});
  frame.setPivot({0.5f, 0.5f});
  // The extra 12 leaves a margin of 6 on either side of the full bar, matching the bar's x
  // position of 6 below.
  frame.setSize({LoadUIAsync::kProgressWidth / 1.4f + 12, 30});
  frame.setColor(hud::kInk);
  frame.cornerRadius = 15;
  // The bar's width is the progress in the loader's units; it is drawn at 1/1.4 so that
  // the whole bar fits the 720-wide screen.
  ui::Image& bar = frame.add<ui::Image>(kLoaderProgress);
  // Anchor and pivot are both at the left edge, so the bar grows to the right as showLoader widens
  // it.
  bar.setAnchor({0, 0.5f});
  bar.setPivot({0, 0.5f});
  bar.setPosition({6, 0});
  bar.setSize({0, 18});
  bar.setColor(hud::kGreen);
  bar.cornerRadius = 9;
  mask_ = &mask;
  progress_ = &bar;
}

SceneFlow::~SceneFlow() = default;

const std::string& SceneFlow::sceneName() const { return game_.engine().scene().name(); }

ui::Widget* SceneFlow::mask() const { return mask_.get(); }
ui::Image* SceneFlow::progressBar() const { return progress_.get(); }

void SceneFlow::start() { build("loading"); }

// Copies the loader's state to the widgets, with the bar scaled as in the constructor: a progress
// width of 140 is drawn as 100.
void SceneFlow::showLoader() {
  LoadUIAsync& loader = game_.sceneLoader();
  if (ui::Widget* m = mask_.get()) m->setVisible(loader.maskShown());
  if (ui::Image* bar = progress_.get()) bar->setSize({loader.progressWidth() / 1.4f, 18});
}

// True only when this call built a scene. With a masked change to "menu", the first call shows the
// mask at half progress and returns false with the request still pending; the next call finds the
// mask visible and builds. Without a mask the scene is built at once.
bool SceneFlow::afterFrame() {
  LoadUIAsync& loader = game_.sceneLoader();
  if (loader.pending().empty()) {
    showLoader();
    return false;
  }
  // The mask is up for one drawn frame before the scene is built.
  ui::Widget* m = mask_.get();
  if (loader.maskShown() && m && !m->visible()) {
    loader.setProgress(0.5f);
    showLoader();
    return false;
  }
  const std::string name = loader.takePending();
  const bool ok = build(name);
  // Called whether or not the build worked, so a failed one also ends the loader's run.
  loader.finish();
  showLoader();
  return ok;
}

// Installs the named scene and its widgets, and sets the coin display and banner object to suit
// it. An unknown name, or gameplay without any level, is logged and answers false before a scene
// is loaded.
bool SceneFlow::build(const std::string& name) {
  ui::Widget* parent = scenes_.get();
  if (!parent) return false;
  Engine& engine = game_.engine();
  menu_ = {};
  hud_ = {};
  ShopCoinUI* coins = ShopCoinUI::instance(engine);
  if (name == "loading") {
    installLoadingScene(engine.loadScene("loading"), *parent);
    engine.scene().createObject("HiddenBanner").addComponent<HiddenBanner>();
    if (coins) coins->SetCoin(false);
  } else if (name == "menu") {
    menu_ = installMenuScene(engine.loadScene("menu"), *parent);
    engine.scene().createObject("HiddenBanner").addComponent<HiddenBanner>();
    if (coins) coins->SetCoin(true);
    // Later visits to the menu only set the same flag again. The object is absent when no ad
    // bridge was started.
    if (StartUpAppOpen* startUpAd = engine.get<StartUpAppOpen>()) startUpAd->screenReady();
  } else if (name == "gameplay") {
    GameFlowData& catalogue = game_.catalogue();
    Level* level = catalogue.levelTemplate.get();
    // When no level has been chosen, the first of the catalogue is played.
    if (!level && !catalogue.levelList.empty()) level = catalogue.levelList.front().get();
    if (!level) {
      log::error("scene flow: no level to play; staying in \"{}\"", sceneName());
      return false;
    }
    // enterGameplay loads the scene itself, so engine.scene() below is already the new one.
    GameplaySceneObjects objs = game_.enterGameplay(*level);
    hud_ = installIngameUi(engine.scene(), *parent, objs.controller.get());
    // Comes after the in-game UI because the shop is installed into the hud_ just filled.
    installIngameShop(engine.scene(), hud_, &game_.folder());
    engine.scene().createObject("ShowBanner").addComponent<ShowBanner>();
    if (coins) coins->SetCoin(false);
  } else if (name == "gameplayeditormode") {
    installEditorScene(engine.loadScene("gameplayeditormode"), *parent);
    if (coins) coins->SetCoin(true);
  } else {
    log::error("scene flow: no scene \"{}\" in this build", name);
    return false;
  }
  // Counts successful builds only; the failures above have already returned.
  ++loads_;
  log::info("scene flow: \"{}\" loaded", name);
  return true;
}

}  // namespace rf
