/*
 * Draws the loading screen and runs a timed wait that ends in the menu. The wait and the bar are
 * counted separately, the first by a sequence and the second by adding up frame times, but both
 * use kLoadingSeconds, so they finish together. One loader at a time holds the engine's instance
 * slot; a second one removes itself before it can start another load.
 */
#include "game/menu/loading_scene.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/check_network.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/gameplay_scene.h"
#include "game/ingame_ui/hud_style.h"
#include "game/presentation/sprite_names.h"

namespace rf {

namespace {
/// Tips shown under the bar, one picked per run.
constexpr const char* kTips[] = {"tip_power", "tip_props", "tip_kits", "tip_coins"};
}  // namespace

GameLoaderStart* GameLoaderStart::instance(Engine& engine) { return engine.instances().get<GameLoaderStart>(); }

void GameLoaderStart::start() {
  if (!engine().instances().claim(*this)) {
    scene().destroy(gameObject());
    return;
  }
  // Remembers that this loader holds the slot. A rejected duplicate leaves it false, so its
  // onDestroy does not release the slot of the first.
  registered_ = true;
  startSequence(startUp());
}

Sequence GameLoaderStart::startUp() {
  co_await waitSeconds(kLoadingSeconds);
  if (LoadUIAsync* loader = engine().get<LoadUIAsync>())
    loader->LoadSceneQuietly("menu");
  else
    log::error("loading: no scene loader; staying on the loading screen");
}

void GameLoaderStart::update() {
  elapsed_ += engine().time().deltaTime();
  // After 2 of the 8 seconds the bar is a quarter full. The cap holds it at 1 if frames go on
  // after the time is up, as they do when no scene loader was found.
  if (ui::Image* b = bar.get()) b->setFillAmount(std::min(1.0f, elapsed_ / kLoadingSeconds));
}

void GameLoaderStart::onDestroy() {
  if (registered_) engine().instances().release(*this);
  if (ui::Widget* w = root.get()) w->destroy();
}

Ref<GameLoaderStart> installLoadingScene(Scene& scene, ui::Widget& parent) {
  const GameFlowData* catalogue = GameFlowData::instance(scene.engine());
  ui::Widget& root = hud::layer(parent, kLoadingUiRoot);
  ui::Panel& sky = root.add<ui::Panel>("loadingBackdrop");
  sky.stretch();
  sky.cornerRadius = 0;
  sky.setColor({0.16f, 0.18f, 0.26f, 1});
  ui::Label& title = hud::label(root, "loadingTitle", "RAGFALL", 130, hud::kOrange, true);
  title.place({0.5f, 0}, {0, 380}, {700, 180});
  title.style.outlineWidth = 8;
  ui::Tween& bob = title.addTween(ui::TweenProperty::Scale);
  bob.setScales({1, 1}, {1.06f, 1.06f});
  bob.duration = 0.9f;
  bob.loop = ui::TweenLoop::PingPong;
  // The title and the bone move in real time, so a changed time scale slows the bar but not them.
  bob.realTime = true;
  bob.restart();
  ui::Image& bone = root.add<ui::Image>("loadingBone", std::string(sprites::kBone));
  bone.place({0.5f, 0}, {0, 600}, {220, 110});
  ui::Tween& spin = bone.addTween(ui::TweenProperty::Rotation);
  spin.setRotations(0, 360);
  spin.duration = 2;
  spin.loop = ui::TweenLoop::Loop;
  spin.realTime = true;
  spin.restart();
  ui::Image& frame = root.add<ui::Image>("loadingBarFrame");
  frame.place({0.5f, 0}, {0, 860}, {560, 44});
  frame.cornerRadius = 22;
  frame.setColor(hud::kInk);
  ui::Image& fill = frame.add<ui::Image>("loadingBar");
  // Six units in on each side leave 548 by 32 of the 560 by 44 frame, so the corner radius of 16
  // rounds the ends fully.
  fill.stretch(6, 6, 6, 6);
  fill.cornerRadius = 16;
  fill.setColor(hud::kGreen);
  fill.fillMethod = ui::FillMethod::Horizontal;
  fill.setFillAmount(0);
  // The result indexes kTips directly, so this relies on range leaving out its upper bound, here
  // 4.
  const int tip = scene.engine().random().range(0, static_cast<int>(std::size(kTips)));
  ui::Label& tipLabel =
      hud::label(root, "loadingTip", catalogue ? catalogue->text(kTips[tip]) : std::string(), 32, hud::kCream, false);
  tipLabel.place({0.5f, 0}, {0, 940}, {640, 120});
  tipLabel.style.wrap = true;

  GameObject& obj = scene.createObject("GameLoaderStart");
  obj.addComponent<CheckNetworkPause>();
  // The object can stay active here, unlike the editor shell's: the loader has no awake, and its
  // start does not itself read root or bar.
  auto& loader = obj.addComponent<GameLoaderStart>();
  loader.root = &root;
  loader.bar = &fill;
  return Ref<GameLoaderStart>(&loader);
}

}  // namespace rf
