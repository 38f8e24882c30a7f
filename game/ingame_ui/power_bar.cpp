/*
 * Swings a launch strength between 0 and 1 while the button is held and hands it to the game
 * controller on release. The state calls choose which of the dismount, ready and reset buttons
 * shows, and a one-second sequence brings the reset button in during the flight. start() looks up
 * the controller if none was set and puts the bar at zero.
 */
#include "game/ingame_ui/power_bar.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/game_controller.h"
#include "game/ingame_ui/hud_style.h"

namespace rf {

namespace {

void show(const Ref<ui::Widget>& w, bool shown) {
  if (ui::Widget* p = w.get()) p->setVisible(shown);
}

Color lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void PowerBar::start() {
  if (!gc) gc = GameController::instance();
  setValue(0);
  down = false;
  prepare();
}

void PowerBar::update() {
  if (down) advance(engine().time().deltaTime());
}

void PowerBar::setValue(float v) {
  value_ = std::clamp(v, 0.0f, 1.0f);
  refreshFill();
}

void PowerBar::refreshFill() {
  ui::Image* img = imageSprite.get();
  if (!img) return;
  // Each half of the range is stretched to a full blend: 0.25 gives the colour midway from green
  // to yellow, 0.75 midway from yellow to red.
  img->setFillAmount(value_);
  // Green while weak, through yellow, to the hazard red of a full launch.
  img->setColor(value_ < 0.5f ? lerp(hud::kGreen, hud::kYellow, value_ * 2)
                              : lerp(hud::kYellow, hud::kRed, (value_ - 0.5f) * 2));
}

void PowerBar::advance(float dt) {
  // The clamp makes the turn exact: at 0.99 a frame of 0.02 s adds 0.036, the fill stops at 1 and
  // side becomes -1. From 0 with side still 0, the first call moves nothing and sets the direction
  // to up.
  setValue(value_ + dt * static_cast<float>(side) * kSpeed);
  if (value_ >= 1) {
    side = -1;
  } else if (value_ <= 0) {
    side = 1;
  }
}

void PowerBar::dismountDown() { down = true; }

void PowerBar::dismountUp() {
  if (!down) return;
  down = false;
  GameController* c = gc.get();
  if (!c) {
    log::error("power bar: no game controller to launch");
    return;
  }
  if (c->State() != GAMESTATE::PREGAME_READY) {
    log::info("power bar: released outside the ready state; no launch");
    return;
  }
  c->startSimulate(value_);
}

void PowerBar::dismountCancel() { down = false; }

void PowerBar::readyDismount() {
  if (GameController* c = gc.get()) c->readySimulate();
}

void PowerBar::resetDismount() {
  if (GameController* c = gc.get()) c->resetSimulate();
}

void PowerBar::ShowReset() { show(reset, true); }

void PowerBar::prepare() {
  setValue(0);
  if (showReset_) stopSequence(showReset_);
  show(dismount, true);
  show(reset, false);
  show(ready, false);
}

void PowerBar::propsplacing() {
  show(dismount, false);
  show(reset, false);
  show(ready, true);
}

void PowerBar::simulating() {
  show(dismount, false);
  show(ready, false);
  // Coming back from a pause the reset button waits its second again.
  show(reset, false);
  if (showReset_) stopSequence(showReset_);
  showReset_ = startSequence(showResetLater());
}

Sequence PowerBar::showResetLater() {
  co_await waitSeconds(1);
  // Cleared before the button shows, so resetPending() is already false by then.
  showReset_ = {};
  ShowReset();
}

}  // namespace rf
