#include "game/ingame_ui/panel_mission.h"

#include "engine/core/engine.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level.h"
#include "game/ingame_ui/hud_style.h"
#include "game/ingame_ui/play_panel.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/sprite_names.h"

namespace rf {

namespace {

constexpr ui::Vec2 kStripSize{680, 110};
/// Over the row of item buttons, clear of the doll and the buttons at the top; hidden far
/// enough left to be out of sight.
constexpr float kStripTop = play_layout::kButtonRowCentre.y - 80 - kStripSize.y - 20;
constexpr ui::Vec2 kShownAt{20, kStripTop};
constexpr ui::Vec2 kHiddenAt{-kStripSize.x - 40, kStripTop};

}  // namespace

void PanelMission::start() {
  if (!gameController) gameController = GameController::instance(engine());
  GameController* gc = gameController.get();
  if (!gc) return;
  state_ = gc->OnStateChange.subscribe([this](GAMESTATE s) { onState(s); });
  // The controller may have set up its first dismount before this started: catch up.
  if (gc->State() != GAMESTATE::JUST_LOADED) onState(gc->State());
}

void PanelMission::onDestroy() { state_ = {}; }

void PanelMission::onState(GAMESTATE state) {
  // A fresh set-up (first load, replay, next dismount) shows the mission; coming back from
  // the props view or the pause menu does not.
  const bool fresh = last_ == GAMESTATE::JUST_LOADED || last_ == GAMESTATE::POSTGAME;
  if (state == GAMESTATE::PREGAME_READY && fresh) {
    if (GameController* gc = gameController.get(); gc && gc->currentLevel)
      if (ShowMission(*gc->currentLevel)) TweenBack();
  }
  // In flight the strip would sit over the doll's way: a launch sends it out at once.
  if (state == GAMESTATE::SIMULATING && slideOutPending()) {
    stopSequence(pending_);
    realTween();
  }
  if (state != GAMESTATE::PAUSE) last_ = state;
}

ui::Tween* PanelMission::tweener() const {
  ui::Widget* p = panel.get();
  if (!p) return nullptr;
  for (const auto& t : p->tweens())
    if (t->property() == ui::TweenProperty::Position) return t.get();
  return nullptr;
}

bool PanelMission::ShowMission(const Level& level) {
  const UnlockMission& um = level.specialUnlock;
  if (um.missionType == MissionType::None) return false;
  if (ui::Label* l = lbDesc.get()) l->setText(level.GetMissionDesc(&um));
  std::string reward;
  for (const MissionRewardItem& item : level.missionRewardItems(&um)) {
    if (!reward.empty()) reward += " + ";
    reward += item.coinAmount != 0 ? std::to_string(item.coinAmount) + " " + item.itemName : item.itemName;
  }
  if (ui::Label* l = lbReward.get()) l->setText(reward);
  const PlayerPersistentData* record = PlayerPersistentData::instance(engine());
  if (ui::Widget* t = tickicon.get()) t->setVisible(record && um.doneMission(*record));
  if (ui::Widget* p = panel.get()) p->setVisible(true);
  if (ui::Tween* t = tweener()) t->playForward();
  return true;
}

void PanelMission::TweenBack() {
  stopSequence(pending_);
  pending_ = startSequence(slideOutLater());
}

bool PanelMission::slideOutPending() const { return engine().sequencer().running(pending_); }

Sequence PanelMission::slideOutLater() {
  co_await waitSeconds(kShownSeconds);
  realTween();
}

void PanelMission::realTween() {
  if (ui::Tween* t = tweener()) t->playReverse();
}

void buildPanelMission(ui::Widget& root, PanelMission& mission) {
  ui::Panel& strip = hud::card(root, "missionStrip", kStripSize, hud::kCream);
  strip.setAnchor({0, 0});
  strip.setPivot({0, 0});
  strip.setPosition(kHiddenAt);
  strip.setRaycastTarget(false);
  strip.setVisible(false);
  // Under every other panel of the screen: the dialogs and the results cover it.
  strip.setZOrder(-1);
  ui::Tween& slide = strip.addTween(ui::TweenProperty::Position);
  slide.setPositions(kHiddenAt, kShownAt);
  slide.duration = 0.4f;
  slide.easing = ui::Ease::OutCubic;
  ui::Label& desc = hud::label(strip, "missionStripText", "", 26, hud::kInk);
  desc.place({0, 0}, {18, 8}, {560, 56});
  desc.style.hAlign = ui::HAlign::Left;
  desc.style.wrap = true;
  ui::Label& reward = hud::label(strip, "missionStripReward", "", 24, hud::kOrange);
  reward.place({0, 1}, {18, -8}, {560, 36});
  reward.style.hAlign = ui::HAlign::Left;
  ui::Image& tick = strip.add<ui::Image>("missionStripTick", std::string(sprites::kCheck));
  tick.place({1, 0.5f}, {-14, 0}, {64, 64});
  tick.setVisible(false);
  mission.panel = &strip;
  mission.lbDesc = &desc;
  mission.lbReward = &reward;
  mission.tickicon = &tick;
}

}  // namespace rf
