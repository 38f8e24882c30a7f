/*
 * Moves coins between the player's balance and the two bank slots. bankNewDay sets the day count,
 * the caps and the daily payout flag in the player data; a slot then reads its cap in Shown(),
 * which must run before the buttons and again once the caps change. Sending and taking exclude
 * each other through canTake(). Both write their changes in one batch and refresh the widgets only
 * after it commits.
 */
#include "game/daily/bank.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/widgets.h"
#include "game/daily/daily_common.h"
#include "game/ingame_ui/hud_style.h"
#include "game/player/player_persistent_data.h"

namespace rf {

void bankNewDay(PlayerPersistentData& player, int n) {
  player.setZOR_WeekDepositDayCount(n + 1);
  const int d = player.ZOR_WeekDepositDayCount();
  const int m = player.ZOR_MaxCoinDailyDeposit();
  int daily = 0;
  // Below 27000 the cap follows the day count: day 1 gives 17000 and day 6 gives 27000. From there
  // it grows by 2000 from its own last value, whatever the day, until it stays at 35000.
  if (m >= kDailyCapMax)
    daily = kDailyCapMax;
  else if (m < 27000)
    daily = d * 2000 + kDailyCapStart;
  else
    daily = m + 2000;
  player.setZOR_MaxCoinDailyDeposit(daily);
  const int w = player.ZOR_MaxCoinWeekDeposit();
  player.setZOR_MaxCoinWeekDeposit(w < kWeekCapMax ? d * 1000 + kDailyCapStart : kWeekCapMax);
  // On the day-based branch, day 0 gives exactly 15000 and leaves the flag alone.
  if (daily > kDailyCapStart) player.setZOR_DailyDepositCanTake(true);
  // The payout total is a separate value and is not touched, so earlier days still count toward
  // it.
  player.setZOR_CoinWeekDeposit(0);
}

BankDepositSlot::BankDepositSlot(Type t, Widgets widgets, PlayerPersistentData& player, Engine& engine)
    : type(t), w_(std::move(widgets)), player_(player), engine_(engine) {}

bool BankDepositSlot::canTake() const {
  return type == Type::Week ? player_.ZOR_WeekDepositCanTake() : player_.ZOR_DailyDepositCanTake();
}

int BankDepositSlot::deposited() const {
  // The daily value is stored already doubled, so half of it is what was sent; the weekly value
  // holds the coins as sent.
  return type == Type::Week ? player_.ZOR_CoinWeekDeposit() : player_.ZOR_CoinDailyDeposit() / 2;
}

void BankDepositSlot::showButtons(bool paying) {
  // While a payout waits the take button is the bright one.
  if (ui::Button* b = w_.send.get()) b->setColor(paying ? hud::kGrey : hud::kGreen);
  if (ui::Button* b = w_.take.get()) b->setColor(paying ? hud::kOrange : hud::kGrey);
}

void BankDepositSlot::showDeposit() {
  // While a daily payout waits, the stored value is the older deposit still to be collected, so 0
  // is shown against the cap.
  daily::setText(w_.deposit, fmt::format("{0}/{1}", canTake() ? 0 : deposited(), max));
  if (type == Type::Week) {
    const int total = player_.ZOR_TotalCoinWeekDeposit();
    daily::setText(w_.payout, std::to_string(total));
    // The total is stored as the fourfold payout; dividing by 4 gives back the coins deposited.
    daily::setText(w_.weekTotal, daily::formatText(daily::text(engine_, "ZOR_bankweektotal"), total / 4));
  } else {
    daily::setText(w_.payout, std::to_string(player_.ZOR_CoinDailyDeposit()));
  }
}

void BankDepositSlot::Shown() {
  if (type == Type::Week) {
    max = player_.ZOR_MaxCoinWeekDeposit();
    daily::setText(w_.day, fmt::format("{0}/7", player_.ZOR_WeekDepositDayCount() + 1));
  } else {
    max = player_.ZOR_MaxCoinDailyDeposit();
  }
  showButtons(canTake());
  showDeposit();
  current = 0;
  daily::setText(w_.chosen, "0");
}

void BankDepositSlot::OnIncreaseButton() {
  if (current >= max || player_.Coin() < current + kBankStep) return;
  // With a cap of 17000 and 15000 deposited, the choice stops at 2000.
  if (current < max - deposited()) {
    current += kBankStep;
    daily::setText(w_.chosen, std::to_string(current));
  }
}

void BankDepositSlot::OnDegreaseButton() {
  if (current > 0 && current % kBankStep == 0) {
    current -= kBankStep;
    daily::setText(w_.chosen, std::to_string(current));
  }
}

void BankDepositSlot::OnSendButton() {
  // The balance must exceed the amount, so at least one coin stays behind: 3000 can be sent from
  // 3001 but not from 3000.
  if (canTake() || current <= 0 || player_.Coin() <= current) return;
  const int amount = current;
  {
    // The coins leave the balance and arrive in the slot together or not at all.
    PlayerPersistentData::Batch batch(player_);
    if (type == Type::Week) {
      player_.setZOR_CoinWeekDeposit(player_.ZOR_CoinWeekDeposit() + amount);
      // Sending 3000 counts 3000 against the cap and adds 12000 to the payout.
      player_.setZOR_TotalCoinWeekDeposit(player_.ZOR_TotalCoinWeekDeposit() + 4 * amount);
    } else {
      player_.setZOR_CoinDailyDeposit(player_.ZOR_CoinDailyDeposit() + 2 * amount);
    }
    player_.addCoin(-amount);
    // On failure the chosen amount is kept, so the player can press send again.
    if (!batch.commit()) {
      log::error("bank: the deposit of {} coins could not be stored", amount);
      return;
    }
  }
  daily::logEvent(engine_, type == Type::Week ? "week_deposit" : "daily_deposit");
  showDeposit();
  current = 0;
  daily::setText(w_.chosen, "0");
  log::info("Send {} Coin To Bank Success!", amount);
}

void BankDepositSlot::OnTakeButton() {
  if (!canTake()) return;
  int paid = 0;
  {
    PlayerPersistentData::Batch batch(player_);
    if (type == Type::Week) {
      // Read before the value is cleared below, since the same number is credited and logged.
      paid = player_.ZOR_TotalCoinWeekDeposit();
      player_.setZOR_WeekDepositCanTake(false);
      player_.addCoin(paid);
      player_.setZOR_TotalCoinWeekDeposit(0);
      player_.ZOR_SetAMissionProgressCount(AvatarMissionType::ClaimWeekDeposit, 1, kAvatarClaimWeekDeposit);
    } else {
      paid = player_.ZOR_CoinDailyDeposit();
      player_.setZOR_DailyDepositCanTake(false);
      player_.addCoin(paid);
      player_.setZOR_CoinDailyDeposit(0);
    }
    if (!batch.commit()) {
      log::error("bank: taking {} coins could not be stored", paid);
      return;
    }
  }
  showButtons(false);
  showDeposit();
  log::info("Take {} Coin From Bank Success!", paid);
}

}  // namespace rf
