/*
 * Runs a coin bonus on a timer. The controller, kept in the engine, holds the time of the last
 * payment and the next amount; the menu component polls it in update, showing either the countdown
 * or, at zero, the ready flag and toast. Opening the panel plays a short box sequence that ends
 * with the reward visible, and only then do the two take buttons act. Both go through pay, which
 * stores the coins first and restarts the timer afterwards.
 */
#include "game/daily/online_bonus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/daily/daily_common.h"
#include "game/player/player_persistent_data.h"

namespace rf {

// The wait counts from creation, so the first bonus also takes the full rewardDuration.
OnlineBonusController::OnlineBonusController(Engine& engine) : engine_(engine) {
  lastTimeGetReward = Clock::of(engine_).runningSeconds();
  nextReward = engine_.random().rangeInclusive(1000, 4999);
}

OnlineBonusController& OnlineBonusController::of(Engine& engine) {
  if (auto* c = engine.get<OnlineBonusController>()) return *c;
  return engine.emplace<OnlineBonusController>(engine);
}

bool OnlineBonusController::ready() const {
  return rewardDuration <= Clock::of(engine_).runningSeconds() - lastTimeGetReward;
}

int OnlineBonusController::secondsLeft() const {
  // Rounded up, so the timer shows 00:00 exactly when the bonus is ready.
  const double left = rewardDuration - (Clock::of(engine_).runningSeconds() - lastTimeGetReward);
  // The clamp keeps a long overdue bonus at 0 rather than negative. With 0.2 s left the result is
  // 1, so it reaches 0 together with ready().
  return static_cast<int>(std::ceil(std::clamp(left, 0.0, rewardDuration)));
}

void OnlineBonusController::restart() {
  lastTimeGetReward = Clock::of(engine_).runningSeconds();
  nextReward = engine_.random().rangeInclusive(1000, 4999);
}

void OnlineBonusUI::start() {
  // Clearing the flag lets the update() below raise it and send the toast again if the bonus is
  // already waiting when the menu starts.
  if (PlayerPersistentData* player = PlayerPersistentData::instance(engine())) player->setZOR_OnlineBonus(false);
  OnlineBonusController::of(engine());
  daily::show(widgets.bonusPanel, false);
  update();
}

void OnlineBonusUI::update() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (!player) return;
  OnlineBonusController& bonus = OnlineBonusController::of(engine());
  const int left = bonus.secondsLeft();
  if (left > 0) {
    daily::show(widgets.timerPanel, true);
    daily::setText(widgets.timerLabel, daily::minutesSeconds(left));
    isCounting = true;
    return;
  }
  daily::show(widgets.timerPanel, false);
  daily::setText(widgets.timerLabel, "");
  isCounting = false;
  // Once per readiness: the flag lights the menu's dot, the toast says so.
  if (!player->ZOR_OnlineBonus()) {
    player->setZOR_OnlineBonus(true);
    if (notify) notify(2);
  }
}

bool OnlineBonusUI::rewardShown() const { return daily::shown(widgets.reward); }

void OnlineBonusUI::OpenPanelOnlineBonus() {
  // opening_ covers the time the box sequence runs, so a second press cannot start it twice.
  if (opening_ || !OnlineBonusController::of(engine()).ready() || daily::shown(widgets.bonusPanel)) return;
  opening_ = true;
  startSequence(openBox());
}

Sequence OnlineBonusUI::openBox() {
  daily::show(widgets.menuPanel, false);
  daily::show(widgets.bonusPanel, true);
  daily::show(widgets.reward, false);
  daily::show(widgets.box, true);
  // The reward is still hidden during this wait, so TakeReward and TakeRewardx2 return early until
  // the box has gone.
  co_await waitSeconds(0.9);
  daily::show(widgets.box, false);
  if (ui::Widget* r = widgets.reward.get()) {
    r->setVisible(true);
    for (const auto& t : r->tweens()) t->restart();
  }
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (player && player->Sound())
    if (AudioSource* s = gameObject().getComponent<AudioSource>()) s->playOneShot("coin");
  daily::setText(widgets.rewardText, "You got " + std::to_string(OnlineBonusController::of(engine()).nextReward));
  opening_ = false;
}

void OnlineBonusUI::pay(int amount) {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  OnlineBonusController& bonus = OnlineBonusController::of(engine());
  // After a payment restart() makes ready() false, so a second call for the same box pays nothing.
  if (!player || !bonus.ready()) return;
  {
    PlayerPersistentData::Batch batch(*player);
    player->setZOR_OnlineBonus(false);
    player->addCoin(amount);
    // Returning here skips the restart and leaves the reward on screen, so the bonus stays ready
    // and can be taken again.
    if (!batch.commit()) {
      log::error("online bonus: the {} coins could not be stored", amount);
      return;
    }
  }
  daily::show(widgets.reward, false);
  daily::show(widgets.bonusPanel, false);
  daily::show(widgets.menuPanel, true);
  bonus.restart();
  update();
}

void OnlineBonusUI::TakeReward() {
  if (!rewardShown()) return;
  pay(OnlineBonusController::of(engine()).nextReward);
}

void OnlineBonusUI::TakeRewardx2() {
  if (!rewardShown()) return;
  Ref<OnlineBonusUI> self(this);
  daily::rewardedVideo(engine(), [self] {
    OnlineBonusUI* ui = self.get();
    // The component may be gone, or the reward already taken, by the time the video ends, so both
    // are checked again. An amount of 1500 pays 3000.
    if (!ui || !ui->rewardShown()) return;
    ui->pay(2 * OnlineBonusController::of(ui->engine()).nextReward);
  });
}

}  // namespace rf
