/*
 * Runs the new-day routine once per local day and drives the calendar that pays its reward.
 * CheckDaily compares the clock with two stored days, the last collected and the last processed. A
 * later day goes to runNewDay, which stores the day's grants with its order and rate; a day
 * processed but not collected only gets its calendar back. ShowDailyLoginReward must load the
 * reward's type and value before collect can pay it, and pending_ lets it be paid once.
 */
#include "game/daily/daily_reward.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/base/instantiate_object.h"
#include "game/daily/bank.h"
#include "game/daily/daily_common.h"
#include "game/daily/daily_mission.h"
#include "game/gameplay/game_flow_data.h"
#include "game/ingame_ui/hud_style.h"
#include "game/player/player_keys.h"
#include "game/player/player_persistent_data.h"

namespace rf {

namespace {

/// The first start: nothing was ever processed or collected. It is a new day whatever the
/// device's date says, even one before the stored default's.
bool firstStart(const PlayerPersistentData& player) {
  return player.get(keys::ZOR_DailyProcessed).empty() && player.dailyRewardRecord().rewardIndex < 0;
}

std::string itemName(const GameFlowData* catalogue, SHOP_TYPE type, int position) {
  if (!catalogue) return {};
  const auto* pool = catalogue->pool(type);
  if (!pool || position < 0 || position >= static_cast<int>(pool->size())) return {};
  const InstantiateObject* item = (*pool)[position].get();
  return item ? item->itemName : std::string();
}

/// The item key of a calendar item reward (by pool position, as the calendar shows it).
std::string rewardItemKey(const GameFlowData* catalogue, DailyRewardType type, int position) {
  SHOP_TYPE shop = SHOP_TYPE::NONE;
  if (type == DailyRewardType::Vehicle) shop = SHOP_TYPE::VEHICLE;
  if (type == DailyRewardType::Prop) shop = SHOP_TYPE::PROP;
  if (type == DailyRewardType::Doll) shop = SHOP_TYPE::DOLL;
  const auto* pool = catalogue ? catalogue->pool(shop) : nullptr;
  // A missing catalogue, or a position the pool lacks, leaves the position itself as the id, so
  // itemKey still gets a number to build a key from.
  int id = position;
  if (pool && position >= 0 && position < static_cast<int>(pool->size()) && (*pool)[position])
    id = (*pool)[position]->id;
  return itemKey(shop, id);
}

}  // namespace

// --- the stored run ----------------------------------------------------------------------------

int64_t DailyProcessed::dayNumber() const { return LocalDateTime::make(year, month, day).dayNumber(); }

std::string DailyProcessed::text() const { return fmt::format("{}:{}:{}:{}:{}", year, month, day, order, rate); }

std::optional<DailyProcessed> DailyProcessed::parse(const std::string& text) {
  int v[5] = {};
  size_t at = 0;
  for (int i = 0; i < 5; ++i) {
    const size_t colon = text.find(':', at);
    const bool last = i == 4;
    // The first four pieces must end at a colon and the fifth must not: "2024:5:3:1" fails at the
    // fourth piece, and a sixth number fails at the fifth.
    if (last != (colon == std::string::npos)) return std::nullopt;
    const std::string_view piece(text.data() + at, (last ? text.size() : colon) - at);
    auto r = std::from_chars(piece.data(), piece.data() + piece.size(), v[i]);
    // The number must fill its whole piece, so "3x" and a value too large for an int are refused.
    // A minus sign passes here and is left to the range checks below.
    if (piece.empty() || r.ec != std::errc() || r.ptr != piece.data() + piece.size()) return std::nullopt;
    at = colon + 1;
  }
  DailyProcessed p{v[0], v[1], v[2], v[3], v[4]};
  const LocalDateTime date = LocalDateTime::make(p.year, p.month, p.day);
  if (p.year < 1970 || p.year > 9999 || date.month != p.month || date.day != p.day) return std::nullopt;
  if (p.order < 0 || p.order >= kLoginDays || p.rate < 2 || p.rate > 5) return std::nullopt;
  return p;
}

// --- a calendar cell -------------------------------------------------------------------------

void LoginItem::SetItem(DailyRewardType type, int value, int index_, int order, const GameFlowData* catalogue) {
  // Both count from 0, so index 2 is labelled as day 3, or as today when order is also 2.
  index = index_;
  const bool today = index == order;
  const std::string dayText = catalogue ? catalogue->text(today ? "today" : "day") : std::string();
  daily::setText(w.dayLabel, today ? dayText : fmt::format("{} {}", dayText, index + 1));
  if (ui::Button* b = w.cell.get()) b->setColor(today ? hud::kRed : hud::kGrey);
  std::string icon, caption;
  switch (type) {
    case DailyRewardType::Coin:
      icon = "gold";
      caption = fmt::format("+ {0}", value);
      break;
    case DailyRewardType::Vehicle:
      icon = "vehicle" + std::to_string(value);
      caption = itemName(catalogue, SHOP_TYPE::VEHICLE, value);
      break;
    case DailyRewardType::Prop:
      icon = "prop" + std::to_string(value);
      caption = itemName(catalogue, SHOP_TYPE::PROP, value);
      break;
    case DailyRewardType::Doll:
      icon = "doll" + std::to_string(value);
      caption = itemName(catalogue, SHOP_TYPE::DOLL, value);
      break;
    case DailyRewardType::Avatar:
      icon = "avatar" + std::to_string(value);
      caption = fmt::format("avatar{0}", value);
      break;
    case DailyRewardType::Frame:
      icon = "frame" + std::to_string(value);
      caption = fmt::format("frame{0}", value);
      break;
  }
  if (ui::Image* i = w.icon.get()) i->sprite = icon;
  daily::setText(w.caption, caption);
}

// --- the routine -------------------------------------------------------------------------------

void DailyRewardUI::awake() {
  player_ = PlayerPersistentData::instance(engine());
  // The cells need their widgets before CheckDaily, which may fill and show the calendar at once.
  // For the same reason the panel is hidden before that call and not after it.
  for (int i = 0; i < kLoginDays; ++i) cells_[i].w = widgets.cells[i];
  daily::show(widgets.panel, false);
  if (!player_) {
    log::error("daily reward: no player record; no new day");
    return;
  }
  CheckDaily();
}

// Decides by day numbers, with the later of collected and processed as the last day. Collected 99,
// processed 100: today 101 is a new day, today 100 shows the waiting calendar again, and today 99
// only logs. With both at 100, today 100 does nothing and leaves the panel as it is.
void DailyRewardUI::CheckDaily() {
  if (!player_) return;
  const LocalDateTime today = Clock::of(engine()).now();
  const DailyRewardRecord collected = player_->dailyRewardRecord();
  const int64_t collectedDay = LocalDateTime::make(collected.year, collected.month, collected.day).dayNumber();
  const std::string processedText = player_->get(keys::ZOR_DailyProcessed);
  const std::optional<DailyProcessed> processed = DailyProcessed::parse(processedText);
  if (!processedText.empty() && !processed)
    log::error("daily reward: the stored new day \"{}\" cannot be read; the collected day decides", processedText);

  const int64_t last = std::max(collectedDay, processed ? processed->dayNumber() : collectedDay);
  pending_ = false;
  if (firstStart(*player_) || today.dayNumber() > last) {
    // The next order follows the last collected index, not the last processed one, so a reward
    // left uncollected is offered again on the next new day. The clamp keeps a damaged index
    // within -1 to 6.
    runNewDay(today, std::clamp(collected.rewardIndex, -1, kLoginDays - 1));
    return;
  }
  // Processed today and not collected yet: the calendar waits, nothing else is granted.
  if (processed && processed->dayNumber() == today.dayNumber() && collectedDay < today.dayNumber()) {
    // Order and rate come from the stored run, so opening the menu again does not draw another
    // multiplier.
    checkOrder = processed->order;
    rateReward = processed->rate;
    pendingDay_ = today;
    pending_ = true;
    ShowDailyLoginReward();
  } else if (last > today.dayNumber()) {
    log::info("daily reward: the clock reads {}-{:02}-{:02}, before the last day processed; nothing to grant",
              today.year, today.month, today.day);
  }
}

// n is the last collected index, -1 when there is none. An n of 2 gives order 3, the fourth day;
// an n of 6 gives 7, which wraps to 0 and starts the next week.
void DailyRewardUI::runNewDay(const LocalDateTime& today, int n) {
  int order = n + 1;
  GameFlowData* catalogue = GameFlowData::instance(engine());
  {
    PlayerPersistentData::Batch batch(*player_);
    if (n == kLoginDays - 2) player_->setZOR_AllowCheckRank(true);
    if (order > kLoginDays - 1) {
      order = 0;
      player_->setZOR_AllowCheckRank(false);
      for (int frame : {kFrameTopScoreFirst, kFrameTopScoreSecond, kFrameTopScoreThird}) {
        auto t = AvatarFrameMissionType::TopHighestScore;
        player_->store().setInt(PlayerPersistentData::frameMissionProgressKey(t, frame), 0);
        player_->store().setInt(PlayerPersistentData::frameMissionDoneKey(t, frame), kMissionRunning);
      }
      // The count stops rising at 2, the index of the last of three calendar weeks, so later
      // rounds repeat that week.
      if (player_->DailyRewardWeekCount() <= 1) player_->setDailyRewardWeekCount(player_->DailyRewardWeekCount() + 1);
    }
    checkOrder = order;
    rateReward = player_->ZOR_RateRewardCoin(engine().random());
    // Stored first: whatever happens next, this day is not processed twice.
    player_->set(keys::ZOR_DailyProcessed, DailyProcessed{today.year, today.month, today.day, order, rateReward}.text());
    player_->set(keys::RewardedLevelPlayToday, 0);
    player_->setSpin(player_->Spin() + 1);
    player_->setZOR_TodayFreeTrial(2);
    DailyMissionController(*player_, dailyContent()).SetUpOnNewDay(engine().random());
    // The bank gets n as it came in, not the wrapped order: on the day the calendar restarts it is
    // 6 while order is 0.
    bankNewDay(*player_, n);
    if (!batch.commit()) log::error("daily reward: the new day could not be stored");
  }
  // The countdown follows the day's new Online target.
  if (catalogue) catalogue->CheckOnlineTime();
  pendingDay_ = today;
  pending_ = true;
  ShowDailyLoginReward();
}

void DailyRewardUI::applyVideoButton() {
  if (ui::Button* v = widgets.video.get()) {
    v->setVisible(drType == DailyRewardType::Coin);
    v->setText(fmt::format("Watch Video Claim x{0}", rateReward));
  }
}

// Loads today's reward into checkCoin and drType, which collect reads, then redraws the seven
// cells. drList must hold at least one week, since the clamp of the week needs a valid upper
// bound.
void DailyRewardUI::ShowDailyLoginReward() {
  if (!player_) return;
  const auto& weeks = dailyContent().drList;
  week = std::clamp(player_->DailyRewardWeekCount(), 0, static_cast<int>(weeks.size()) - 1);
  checkOrder = std::clamp(checkOrder, 0, kLoginDays - 1);
  const DailyRewardList& list = weeks[week];
  checkCoin = list.drRewards[checkOrder].value;
  drType = list.drRewards[checkOrder].drType;
  applyVideoButton();
  const GameFlowData* catalogue = GameFlowData::instance(engine());
  for (int i = 0; i < kLoginDays; ++i)
    cells_[i].SetItem(list.drRewards[i].drType, list.drRewards[i].value, i, checkOrder, catalogue);
  if (ui::Button* c = widgets.collect.get()) c->setInteractable(pending_);
  if (ui::Widget* p = widgets.panel.get()) {
    p->setVisible(true);
    for (const auto& t : p->tweens()) t->restart();
  }
}

void DailyRewardUI::OpenGift() { ShowDailyLoginReward(); }

void DailyRewardUI::HidePanel() { daily::show(widgets.panel, false); }

bool DailyRewardUI::shown() const { return daily::shown(widgets.panel); }

void DailyRewardUI::ClickItem(int index) {
  if (index == checkOrder) CollectReward();
}

// Both ways of collecting end here. pending_ is tested again because a video's callback can arrive
// after the plain reward was taken, and it must then pay nothing. The coins argument matters for a
// coin reward only.
void DailyRewardUI::collect(int coins) {
  if (!player_ || !pending_) return;
  // The day the reward belongs to, even when midnight passed with the calendar open.
  const LocalDateTime& today = pendingDay_;
  const GameFlowData* catalogue = GameFlowData::instance(engine());
  {
    PlayerPersistentData::Batch batch(*player_);
    switch (drType) {
      case DailyRewardType::Coin: player_->addCoin(coins); break;
      case DailyRewardType::Avatar:
        player_->ZOR_SetAMissionDone(AvatarMissionType::DailyReward, kMissionTaken, kAvatarDailyReward);
        break;
      case DailyRewardType::Frame:
        player_->ZOR_SetAFMissionDone(AvatarFrameMissionType::DailyReward, kMissionTaken, kFrameDailyReward);
        break;
      default: player_->unlockItem(rewardItemKey(catalogue, drType, checkCoin)); break;
    }
    // The record goes into the same batch as the reward. Its date stops CheckDaily from offering
    // this day again, and its index is the n of the next new day.
    player_->setDailyRewardRecord({today.year, today.month, today.day, checkOrder});
    // On a failed commit pending_ stays true and the panel stays open, so the player can try
    // again.
    if (!batch.commit()) {
      log::error("daily reward: the reward of day {} could not be stored", checkOrder + 1);
      return;
    }
  }
  pending_ = false;
  HidePanel();
}

void DailyRewardUI::CollectReward() { collect(checkCoin); }

void DailyRewardUI::CollectX2Reward() {
  if (!pending_ || drType != DailyRewardType::Coin) return;
  // Through the Ref the callback can tell that this object is gone by the time the video ends. A
  // reward of 200 at rate 3 pays 600.
  Ref<DailyRewardUI> self(this);
  daily::rewardedVideo(engine(), [self] {
    if (DailyRewardUI* ui = self.get()) ui->collect(ui->checkCoin * ui->rateReward);
  });
}

}  // namespace rf
