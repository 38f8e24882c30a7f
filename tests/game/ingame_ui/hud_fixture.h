#pragma once
// The game as it starts (real content, real SQLite store in a temporary folder, real
// Bullet) with the gameplay scene on one level and the in-game interface installed on a
// 720x1280 interface root. Presses go through the interface root's pointer entry, as
// the window's do.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"
#include "game/doll/doll.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/ingame_ui/endgame_ui_controller.h"
#include "game/ingame_ui/ingame_ui.h"
#include "game/ingame_ui/ingame_ui_controller.h"
#include "game/ingame_ui/power_bar.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/frames.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {

class HudTest : public ::testing::Test {
 protected:
  explicit HudTest(int levelID = 0, uint64_t seed = 1, std::string lang = "en") : game(options(dir, seed, lang)) {
    ui.setWindowSize(720, 1280);
    Level* level = game.catalogue().findLevel(levelID);
    if (!level) {
      ADD_FAILURE() << "no level " << levelID << " in the content";
      return;
    }
    game.enterGameplay(*level);
    hud = installIngameUi(engine().scene(), ui.root(), game.controller());
    EXPECT_TRUE(runUntil([this] { return gc().State() == GAMESTATE::PREGAME_READY; }, 1.0));
  }

  static GameBootstrapOptions options(const TempDir& d, uint64_t seed, const std::string& lang) {
    GameBootstrapOptions o;
    o.seed = seed;
    o.dataDir = d.path();
    o.lang = lang;
    return o;
  }

  Engine& engine() { return game.engine(); }
  GameController& gc() { return *game.controller(); }
  PlayerPersistentData& player() { return game.player(); }
  PowerBar& bar() { return *hud.powerBar; }
  EndgameUIController& results() { return *hud.endgame; }
  /// The results screen's end buttons are up.
  bool buttonsUp() { return results().endButtonsShown(); }

  /// One frame of the game and of the interface.
  void frame() {
    const float dt = game.loop().frameSeconds();
    game.loop().frame();
    ui.update(dt * engine().time().timeScale(), dt);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  bool runUntil(const std::function<bool()>& pred, double seconds) {
    return runFramesUntil(pred, seconds, game.loop().frameSeconds(), [this] { frame(); });
  }
  void advance(double seconds) { frames(static_cast<int>(seconds / game.loop().frameSeconds() + 0.5)); }

  /// The widget of that name, shown or not.
  ui::Widget* widget(const std::string& name) { return ui.find(name); }
  /// Shown on screen (itself and every parent visible).
  bool shown(const std::string& name) { return ui.findVisible(name) != nullptr; }
  std::string text(const std::string& name) {
    auto* l = dynamic_cast<ui::Label*>(ui.find(name));
    return l ? l->text() : std::string("<no label " + name + ">");
  }

  /// Presses at the centre of the shown widget of that name; false when none is shown.
  bool press(const std::string& name) {
    std::optional<ui::Vec2> at = ui.visibleCentre(name);
    if (!at) return false;
    pressedAt_ = ui.fit().toWindow(*at);
    ui.pointerDown(pressedAt_);
    return true;
  }
  void release() { ui.pointerUp(pressedAt_); }
  bool tap(const std::string& name) {
    if (!press(name)) return false;
    release();
    return true;
  }

  /// SIMULATING without a doll, so the end of the dismount is up to the test.
  void simulateWithoutDoll() {
    if (Doll* d = gc().currentDoll.get()) engine().scene().destroy(d->gameObject());
    gc().currentDoll.reset();
    frame();
    gc().setState(GAMESTATE::SIMULATING);
    frame();
  }
  /// Ends a dollless dismount with these points (as damage) and lets the HUD show it.
  void endWith(int64_t points) {
    simulateWithoutDoll();
    if (points) gc().score.addScore(points, SCORE_TYPE::DAMAGE);
    gc().endGame();
    frame();
  }

  TempDir dir;
  GameBootstrap game;
  ui::UiRoot ui;
  IngameUi hud;

 private:
  ui::Vec2 pressedAt_;
};

}  // namespace rf::testing
