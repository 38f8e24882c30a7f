#pragma once
// The game as the window runs it, without the window: the real content and a real store
// in a temporary folder, the scene flow over a 720x1280 interface root, frames of 1/60 s.
// Presses go through the interface root's pointer entry. The clock is a manual one on a
// fixed day that the frames move on; unless a test asks for a new day, today's login reward
// is collected already, as for a player who has been in the menu today.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/headless.h"
#include "engine/platform/clock.h"
#include "engine/services/ad_provider.h"
#include "engine/services/tarnel_bridge.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/check_network.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/gameplay_scene.h"
#include "game/menu/menu_scene.h"
#include "game/menu/menu_ui_controller.h"
#include "game/player/player_keys.h"
#include "game/player/player_persistent_data.h"
#include "game/startup/game_bootstrap.h"
#include "game/startup/scene_flow.h"
#include "tests/support/frames.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {

class MenuTest : public ::testing::Test {
 protected:
  /// `settings`: the text of the data folder's "settings.json" (none when empty).
  explicit MenuTest(NetworkOverride network = NetworkOverride::Online, const std::string& lang = "en",
                    const std::string& settings = {}, bool todayCollected = true,
                    const std::string& gameServices = "none")
      : game(options(dir, network, lang, settings, gameServices)), flow(game, ui.root()) {
    ui.setWindowSize(720, 1280);
    game.engine().emplace<Clock>(Clock::manual(kToday));
    if (todayCollected) {
      game.player().setDailyRewardRecord({kToday.year, kToday.month, kToday.day, 0});
      game.player().set(keys::ZOR_DailyProcessed, "2024:6:10:0:2");
    }
  }

  /// The fixture's day: a Monday.
  static constexpr LocalDateTime kToday{2024, 6, 10, 10, 0, 0, DayOfWeek::Monday};
  Clock& clock() { return Clock::of(game.engine()); }

  static GameBootstrapOptions options(const TempDir& d, NetworkOverride network, const std::string& lang,
                                      const std::string& settings, const std::string& gameServices) {
    if (!settings.empty()) std::ofstream(d.path() / "settings.json") << settings;
    GameBootstrapOptions o;
    o.dataDir = d.path();
    o.lang = lang;
    o.network = network;
    o.gameServicesProvider = gameServices;
    return o;
  }

  /// Straight into the menu (the loading scene has its own tests).
  void openMenu() {
    ASSERT_TRUE(flow.build("menu"));
    frame();
  }
  MenuUIController& menu() { return *flow.menu().controller; }

  void frame() {
    const float dt = game.loop().frameSeconds();
    game.loop().frame();
    flow.afterFrame();
    ui.update(dt * game.engine().time().timeScale(), dt);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  bool runUntil(const std::function<bool()>& pred, double seconds) {
    return runFramesUntil(pred, seconds, game.loop().frameSeconds(), [this] { frame(); });
  }

  /// Frames until `seconds` of game time have passed at whatever time scale runs.
  void advanceScaled(double seconds) {
    double passed = 0;
    while (passed + 1e-6 < seconds) {
      passed += game.loop().frameSeconds() * game.engine().time().timeScale();
      frame();
    }
  }

  bool shown(const std::string& name) { return ui.findVisible(name) != nullptr; }
  std::string text(const std::string& name) {
    auto* l = dynamic_cast<ui::Label*>(ui.find(name));
    return l ? l->text() : "<no label " + name + ">";
  }
  /// A tap at the centre of the shown widget; false when none is shown.
  bool tap(const std::string& name) {
    std::optional<ui::Vec2> at = ui.visibleCentre(name);
    if (!at) return false;
    const ui::Vec2 px = ui.fit().toWindow(*at);
    ui.pointerDown(px);
    ui.pointerUp(px);
    return true;
  }
  int countWidgets(const ui::Widget& w, const std::string& name) {
    int n = w.name() == name ? 1 : 0;
    for (const auto& c : w.children())
      if (!c->destroyRequested()) n += countWidgets(*c, name);
    return n;
  }
  bool owns(const std::string& item) { return game.player().hasShopItem(item, 0); }

  TempDir dir;
  GameBootstrap game;
  ui::UiRoot ui;
  SceneFlow flow;
};

}  // namespace rf::testing
