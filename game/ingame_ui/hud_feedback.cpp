/*
 * Drives two effects during the flight: a tint that follows slow motion and labels that float up
 * with big awards. `buildHudFeedback` creates the widgets, and their references must reach a
 * `HudFeedback` before it runs. From `start` on, score changes arrive through a subscription and
 * lead to `showAward`, while the tint is polled in `update`. The labels form a ring reused in
 * turn, so no widget is created during play.
 */
#include "game/ingame_ui/hud_feedback.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reference_layout.h"
#include "engine/render/camera.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/ingame_camera.h"
#include "game/ingame_ui/hud_style.h"

namespace rf {

namespace {

// Awards closer together than the float time overlap, each on its own label. A fifth one within
// that time takes over the oldest label.
constexpr size_t kFloaters = 4;

}  // namespace

HudFeedbackWidgets buildHudFeedback(ui::Widget& parent) {
  HudFeedbackWidgets feedback;
  auto& tint = parent.add<ui::Panel>("slowMotionTint");
  tint.stretch(0, 0, 0, 0);
  tint.cornerRadius = 0;
  tint.setColor({0.12f, 0.16f, 0.32f, 0.22f});
  tint.setRaycastTarget(false);
  tint.setVisible(false);
  feedback.slowTint = &tint;
  for (size_t i = 0; i < kFloaters; ++i) {
    ui::Label& l = hud::label(parent, "awardFloat" + std::to_string(i), "", 46, hud::kYellow, true);
    l.setAnchor({0, 0});
    l.setSize({300, 60});
    l.setRaycastTarget(false);
    l.setVisible(false);
    // This tween must be added first: `showAward` sets the start and end positions on
    // `tweens()[0]`.
    ui::Tween& rise = l.addTween(ui::TweenProperty::Position);
    rise.duration = HudFeedback::kFloatSeconds;
    rise.easing = ui::Ease::OutCubic;
    ui::Tween& fade = l.addTween(ui::TweenProperty::Alpha);
    fade.setAlphas(1, 0);
    fade.duration = HudFeedback::kFloatSeconds;
    fade.easing = ui::Ease::InCubic;
    fade.onFinished = [label = &l] { label->setVisible(false); };
    feedback.floaters.push_back(&l);
  }
  return feedback;
}

void HudFeedback::start() {
  GameController* gc = gameController.get();
  if (!gc) return;
  // Takes the current total as the baseline, so points scored before the subscription do not count
  // as an award.
  lastTotal_ = gc->score.totalScore;
  subs_.push_back(gc->score.OnScoreChange.subscribe([this](int64_t total) {
    GameController* c = gameController.get();
    // One award is one change of the total; a reset or the end only restates it.
    const int64_t award = total - lastTotal_;
    // Updated before the checks below, so totals seen outside the simulation still move the
    // baseline. After 500 resets to 0 the difference is -500 and nothing shows; a following 120
    // then counts as 120.
    lastTotal_ = total;
    if (c && c->State() == GAMESTATE::SIMULATING && award >= kBigAward) showAward(award);
  }));
}

// The handler captures `this`, so the subscription must not outlive the component.
void HudFeedback::onDestroy() { subs_.clear(); }

void HudFeedback::update() {
  GameController* gc = gameController.get();
  GameTimeManager* tm = GameTimeManager::instance(engine());
  const bool slow = gc && tm && gc->State() == GAMESTATE::SIMULATING && tm->isSlowMotionRunning();
  if (ui::Widget* tint = slowTint.get(); tint && tint->visible() != slow) tint->setVisible(slow);
}

void HudFeedback::showAward(int64_t amount) {
  GameController* gc = gameController.get();
  // The test for an empty list also protects the modulo below from dividing by zero.
  if (!gc || floaters.empty()) return;
  IngameCamera* icam = gc->iCamera.get();
  Camera* cam = icam ? icam->cam.get() : nullptr;
  Doll* doll = gc->currentDoll.get();
  if (!cam || !doll || !doll->hip) return;
  ui::Label* l = floaters[nextFloater_++ % floaters.size()].get();
  if (!l) return;
  const Vec3 at = cam->worldToScreen(doll->hip->transform().position(), kReferenceWidth, kReferenceHeight);
  // Screen y grows downwards, so subtracting `kAbove` starts the label over the hip, and
  // subtracting `kRise` below moves it further up.
  const ui::Vec2 from{at.x, at.y - kAbove};
  l->setText("+" + std::to_string(amount));
  l->setVisible(true);
  l->setAlpha(1);
  if (l->tweens().size() >= 2) {
    // The path is fixed when the award appears; the label does not follow the doll afterwards.
    l->tweens()[0]->setPositions(from, {from.x, from.y - kRise});
    for (const auto& t : l->tweens()) t->restart();
  } else {
    l->setPosition(from);
  }
}

}  // namespace rf
