/*
 * Rolls the day's missions, shows them as rows with a collect button, and pays their coins and the
 * chest that collected rows fill. The player's record is the shared state: a roll stores mission
 * indices and reward tiers there as two dash-joined lists, and SetUp reads them back through
 * rows() to fill the items. Opening the panel runs Show, TotalSetup and SetUp, after which
 * update() keeps the buttons current. Collecting a row raises the chest count in the record, whose
 * change event redraws the chest and may offer a new roll. An opened chest's prize waits in
 * rewardAmount until payChest stores it.
 */
#include "game/daily/daily_mission.h"

#include <fmt/format.h>

#include <charconv>
#include <string_view>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/daily/daily_common.h"
#include "game/gameplay/game_flow_data.h"
#include "game/player/player_persistent_data.h"

namespace rf {

namespace {

/// Exactly `n` whole numbers joined by "-", each in [0, bound); nothing otherwise.
std::optional<std::array<int, kDailyMissionRows>> parseList(const std::string& text, int bound) {
  std::array<int, kDailyMissionRows> out{};
  size_t at = 0;
  for (int i = 0; i < kDailyMissionRows; ++i) {
    const size_t dash = text.find('-', at);
    const bool last = i == kDailyMissionRows - 1;
    // The last piece must have no dash after it and the earlier ones must have one, which rejects
    // lists that are too long or too short.
    if (last != (dash == std::string::npos)) return std::nullopt;
    const std::string_view piece(text.data() + at, (last ? text.size() : dash) - at);
    int v = 0;
    auto r = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    // The whole piece has to be digits: "2x" stops before the x, and "1--2" leaves an empty piece,
    // so both lists are refused.
    if (piece.empty() || r.ec != std::errc() || r.ptr != piece.data() + piece.size() || v < 0 || v >= bound)
      return std::nullopt;
    out[i] = v;
    // After the last piece dash is npos and this wraps to 0, which is harmless because the loop
    // ends there.
    at = dash + 1;
  }
  return out;
}

std::string joinList(const std::array<int, kDailyMissionRows>& v) {
  return fmt::format("{}", fmt::join(v, "-"));
}

}  // namespace

// --- the day's roll ---------------------------------------------------------------------------

DailyMissionController::DailyMissionController(PlayerPersistentData& player, const DailyContent& content)
    : player_(player), content_(content) {}

std::string DailyMissionController::DailyMissionID() const { return player_.DailyMissionID(); }
std::string DailyMissionController::DailyMissionRewardID() const { return player_.DailyMissionRewardID(); }

// Stores a new set of missions and tiers and restarts the drawn ones. With a catalogue shorter
// than the rows it returns before writing, so the stored lists stay as they were.
void DailyMissionController::SetUpOnNewDay(Random& random) {
  const int count = std::min<int>(kDailyMissionRows, static_cast<int>(content_.dailyMissions.size()));
  if (count < kDailyMissionRows) {
    log::error("daily missions: the catalogue has {} missions, {} are needed; nothing rolled", count,
               kDailyMissionRows);
    return;
  }
  // Picks are erased as they are drawn, so no mission comes twice. After 2 is drawn, left holds 0,
  // 1, 3, 4, and a pick of 2 then means mission 3.
  std::vector<int> left{0, 1, 2, 3, 4};
  std::array<int, kDailyMissionRows> ids{}, tiers{};
  for (int i = 0; i < kDailyMissionRows; ++i) {
    const int pick = random.range(0, static_cast<int>(left.size()));
    ids[i] = left[pick];
    left.erase(left.begin() + pick);
    const DailyMissionType t = content_.dailyMissions[ids[i]].dmType;
    // Progress and state are kept per mission type, not per row, so what an earlier roll left for
    // this type must be cleared here.
    player_.ZOR_ResetDailyMission(t);
    player_.ZOR_SetMissionDone(t, kMissionRunning);
  }
  for (int i = 0; i < kDailyMissionRows; ++i) {
    const auto& tiersOf = content_.dailyMissions[ids[i]].rewardTypes;
    // Tiers run from 0 to 2 at most, even for a mission that lists more. rows() parses with the
    // same bound of 3, so the two must change together.
    tiers[i] = random.range(0, std::min<int>(3, static_cast<int>(tiersOf.size())));
  }
  for (int i = 0; i < kDailyMissionRows; ++i) {
    const DailyMission& m = content_.dailyMissions[ids[i]];
    // The online mission is measured by play time rather than a progress count, so its goal goes
    // into the record at the roll.
    if (m.dmType == DailyMissionType::Online) player_.setZOR_OnlinePlayTime(m.rewardTypes[tiers[i]].require);
  }
  player_.setDailyMissionID(joinList(ids));
  player_.setDailyMissionRewardID(joinList(tiers));
}

// Gives all rows or nothing: one bad index or tier rejects the whole day. Each Row points into
// content_ and must not outlive it.
std::optional<std::array<DailyMissionController::Row, kDailyMissionRows>> DailyMissionController::rows() const {
  auto ids = parseList(DailyMissionID(), static_cast<int>(content_.dailyMissions.size()));
  if (!ids) return std::nullopt;
  std::array<Row, kDailyMissionRows> out{};
  // A tier is bounded by the tiers its own row's mission has.
  auto tiers = parseList(DailyMissionRewardID(), 3);
  if (!tiers) return std::nullopt;
  for (int i = 0; i < kDailyMissionRows; ++i) {
    const DailyMission& m = content_.dailyMissions[(*ids)[i]];
    if ((*tiers)[i] >= static_cast<int>(m.rewardTypes.size())) return std::nullopt;
    out[i] = Row{(*ids)[i], &m, m.rewardTypes[(*tiers)[i]]};
  }
  return out;
}

// --- one row ---------------------------------------------------------------------------------

DailyMissionItem::DailyMissionItem(Widgets widgets, PlayerPersistentData& player)
    : w_(std::move(widgets)), player_(player) {}

// Binds the row to a mission and takes the snapshot of progress that refresh() displays. A taken
// mission returns early, as its progress is no longer shown.
void DailyMissionItem::SetItem(int id_, DailyMissionType dmType_, int require_, int reward_) {
  id = id_;
  dmType = dmType_;
  require = require_;
  reward = reward_;
  if (ui::Image* icon = w_.icon.get()) icon->sprite = "daily" + std::to_string(id);
  daily::setText(w_.description, dailyMissionDescription(dmType, require));
  daily::setText(w_.reward, std::to_string(reward));
  const int state = player_.ZOR_GetMissionDone(dmType);
  if (state == kMissionTaken) {
    daily::setButton(w_.button, "Collected", daily::faceWaiting(), false);
    return;
  }
  progressAtSetup_ = player_.ZOR_GetMissionProgressCount(dmType);
  // A counted mission moves from running to reached here: with require 3 and progress 3 it becomes
  // collectable. The online mission is only read, so its reached state has to be set elsewhere.
  const bool met = dmType == DailyMissionType::Online ? state == kMissionReached : progressAtSetup_ >= require;
  if (met && state == kMissionRunning && dmType != DailyMissionType::Online)
    player_.ZOR_SetMissionDone(dmType, kMissionReached);
}

// Picks the button's face from the stored state, so a state changed elsewhere shows at the next
// call. The count comes from the snapshot and moves only after another SetItem.
void DailyMissionItem::refresh(int onlineSecondsLeft) {
  const int state = player_.ZOR_GetMissionDone(dmType);
  if (state == kMissionTaken) {
    daily::setButton(w_.button, "Completed", daily::faceReady(), false);
  } else if (state == kMissionReached) {
    daily::setButton(w_.button, "Collect", daily::faceReady(), true);
  } else if (dmType == DailyMissionType::Online) {
    daily::setButton(w_.button, daily::minutesSeconds(onlineSecondsLeft), daily::faceWaiting(), false);
  } else {
    daily::setButton(w_.button, fmt::format("{0}/{1}", std::min(progressAtSetup_, require), require),
                     daily::faceWaiting(), false);
  }
}

void DailyMissionItem::OnCollectButton() {
  // Taken is set together with the payment, so a second press stops here and pays nothing.
  if (player_.ZOR_GetMissionDone(dmType) != kMissionReached) return;
  {
    // The coins, the taken mark and the chest step belong to one batch, so they are committed
    // together.
    PlayerPersistentData::Batch batch(player_);
    player_.addCoin(reward);
    player_.ZOR_SetMissionDone(dmType, kMissionTaken);
    player_.setZOR_DailyMissionChestProgressCount(player_.ZOR_DailyMissionChestProgressCount() + 1);
    if (!batch.commit()) log::error("daily missions: the reward of mission {} could not be stored", id);
  }
  daily::setButton(w_.button, "Collected", daily::faceWaiting(), false);
}

// --- the panel -------------------------------------------------------------------------------

int dailyMissionChestAmount(float r) {
  // Bounds are inclusive and tested from the lowest up, so 0.25 gives 20000. With r spread evenly
  // over 0 to 1, about 70% of chests give 15000.
  if (r <= 0.1f) return 50000;
  if (r <= 0.2f) return 30000;
  if (r <= 0.3f) return 20000;
  return 15000;
}

void DailyMissionUI::awake() {
  player_ = PlayerPersistentData::instance(engine());
  if (!player_) {
    log::error("daily missions: no player record; the panel does nothing");
    return;
  }
  // Button callbacks hold a Ref and check it on each press, since a press may come after the panel
  // is gone.
  Ref<DailyMissionUI> self(this);
  for (int i = 0; i < kDailyMissionRows; ++i) {
    items_.push_back(std::make_unique<DailyMissionItem>(widgets.rows[i], *player_));
    if (ui::Button* b = widgets.rows[i].button.get()) b->onClick = [self, i] {
      if (DailyMissionUI* ui = self.get()) ui->item(i)->OnCollectButton();
    };
  }
  chestChange_ = player_->OnDailyMissionChestProgressChange.subscribe([this] {
    DailyMissionChest();
    ResetDailyNow();
  });
  daily::show(widgets.panel, false);
  daily::show(widgets.rewardPanel, false);
  daily::show(widgets.resetOffer, false);
  daily::show(widgets.chestBox, false);
}

// The subscription's callback captures a bare this, so it must be dropped before the panel goes
// away.
void DailyMissionUI::onDestroy() { chestChange_ = {}; }

DailyMissionItem* DailyMissionUI::item(int row) const {
  return row >= 0 && row < static_cast<int>(items_.size()) ? items_[row].get() : nullptr;
}

void DailyMissionUI::Show() {
  if (!player_) return;
  // The panel has to be visible first: SetUp ends with update(), which does nothing while it is
  // hidden.
  daily::show(widgets.panel, true);
  TotalSetup();
}

void DailyMissionUI::Hide() { daily::show(widgets.panel, false); }

bool DailyMissionUI::shown() const { return daily::shown(widgets.panel); }

// Makes sure the stored day can be read, rolling a new one if not, and then fills the rows.
void DailyMissionUI::TotalSetup() {
  if (!player_) return;
  DailyMissionController controller(*player_, dailyContent());
  if (!controller.rows()) {
    log::error("daily missions: stored day \"{}\" / \"{}\" cannot be read; rolling the day's missions anew",
               controller.DailyMissionID(), controller.DailyMissionRewardID());
    controller.SetUpOnNewDay(engine().random());
    if (GameFlowData* catalogue = GameFlowData::instance(engine())) catalogue->CheckOnlineTime();
  }
  SetUp();
}

void DailyMissionUI::SetUp() {
  if (!player_) return;
  DailyMissionController controller(*player_, dailyContent());
  auto rows = controller.rows();
  // Still possible after TotalSetup when the catalogue was too short to roll; the rows then keep
  // what they showed.
  if (!rows) return;
  for (int i = 0; i < kDailyMissionRows; ++i) {
    const auto& row = (*rows)[i];
    items_[i]->SetItem(row.id, row.mission->dmType, row.tier.require, row.tier.reward);
  }
  DailyMissionChest();
  ResetDailyNow();
  // Draws the button faces at once, since SetItem sets one only for taken missions.
  update();
}

void DailyMissionUI::update() {
  if (!player_ || !shown()) return;
  const GameFlowData* catalogue = GameFlowData::instance(engine());
  const int left = catalogue ? catalogue->onlineTimePlay : 0;
  for (auto& item : items_) item->refresh(left);
}

bool DailyMissionUI::chestReady() const {
  return player_ && player_->ZOR_DailyMissionChestProgressCount() >= kDailyMissionChestCount;
}

void DailyMissionUI::DailyMissionChest() {
  if (!player_) return;
  const int count = player_->ZOR_DailyMissionChestProgressCount();
  daily::setText(widgets.chestProgress, fmt::format("{0}/{1}", count, kDailyMissionChestCount));
  if (ui::Image* bar = widgets.chestBar.get())
    bar->setFillAmount(static_cast<float>(count) / static_cast<float>(kDailyMissionChestCount));
  const bool ready = count >= kDailyMissionChestCount;
  if (ui::Button* b = widgets.chestButton.get()) b->setColor(ready ? daily::faceReady() : daily::faceWaiting());
  // Only ever switches the flag on; payChest switches it off.
  if (ready) player_->setZOR_DailyMissionChestActive(true);
}

void DailyMissionUI::ResetDailyNow() {
  if (!player_) return;
  const int count = player_->ZOR_DailyMissionChestProgressCount();
  // Zero is excluded by hand because 0 is a multiple of every step and would open the offer before
  // anything was collected.
  if (count > 0 && count % kDailyMissionResetStep == 0 && player_->ZOR_DailyMissionCanReset()) {
    if (ui::Widget* list = widgets.missionList.get()) list->setAlpha(0.1f);
    daily::show(widgets.resetOffer, true);
  }
}

void DailyMissionUI::HideResetOffer() {
  if (ui::Widget* list = widgets.missionList.get()) list->setAlpha(1);
  daily::show(widgets.resetOffer, false);
}

void DailyMissionUI::OnWatchToResetDailyMissionButton() {
  if (!player_ || !player_->ZOR_DailyMissionCanReset()) return;
  Ref<DailyMissionUI> self(this);
  daily::rewardedVideo(engine(), [self] {
    DailyMissionUI* ui = self.get();
    // Checked again because the video ends later: the panel may be gone, or the reset already
    // used.
    if (!ui || !ui->player_ || !ui->player_->ZOR_DailyMissionCanReset()) return;
    // Must come before TotalSetup: the roll leaves the chest count alone, so ResetDailyNow would
    // otherwise open the offer again.
    ui->player_->setZOR_DailyMissionCanReset(false);
    DailyMissionController(*ui->player_, dailyContent()).SetUpOnNewDay(ui->engine().random());
    ui->HideResetOffer();
    ui->TotalSetup();
    if (GameFlowData* catalogue = GameFlowData::instance(ui->engine())) catalogue->CheckOnlineTime();
  });
}

void DailyMissionUI::OnOpenDailyMissionChestButton() {
  // opening_ blocks presses during the animation, and a positive rewardAmount blocks them until
  // the prize is claimed, so one chest cannot be rolled twice.
  if (!chestReady() || opening_ || rewardAmount > 0) return;
  opening_ = true;
  startSequence(openChest());
}

Sequence DailyMissionUI::openChest() {
  daily::show(widgets.chestBox, true);
  co_await waitSeconds(0.9);
  daily::show(widgets.chestBox, false);
  // The prize is only held here; coins and chest count change in payChest.
  rewardAmount = dailyMissionChestAmount(engine().random().value());
  daily::setText(widgets.rewardText, "You got " + std::to_string(rewardAmount));
  if (ui::Widget* p = widgets.rewardPanel.get()) {
    p->setVisible(true);
    for (const auto& t : p->tweens()) t->restart();
  }
  opening_ = false;
}

void DailyMissionUI::payChest(int amount) {
  if (!player_ || amount <= 0) return;
  // The chest's count goes only with its payment: an unpaid chest stays ready.
  {
    PlayerPersistentData::Batch batch(*player_);
    player_->addCoin(amount);
    player_->setZOR_DailyMissionChestProgressCount(0);
    player_->setZOR_DailyMissionChestActive(false);
    // On failure rewardAmount and the reward panel stay, so the claim can be pressed again.
    if (!batch.commit()) {
      log::error("daily missions: the chest's {} coins could not be stored", amount);
      return;
    }
  }
  rewardAmount = 0;
  daily::show(widgets.rewardPanel, false);
}

void DailyMissionUI::OnClaimButton() { payChest(rewardAmount); }

void DailyMissionUI::OnClaimX2Button() {
  if (rewardAmount <= 0) return;
  Ref<DailyMissionUI> self(this);
  const int amount = rewardAmount;
  daily::rewardedVideo(engine(), [self, amount] {
    // Pays only if the same prize is still waiting. If 15000 was claimed plainly during the video,
    // rewardAmount is 0 and the doubled 30000 is not paid.
    if (DailyMissionUI* ui = self.get(); ui && ui->rewardAmount == amount) ui->payChest(amount * 2);
  });
}

}  // namespace rf
