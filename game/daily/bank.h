#pragma once
// The coin bank: a daily slot that pays back twice its deposit on a later day and a weekly
// slot that pays back four times a cycle's deposits when the cycle ends. Deposits go in
// steps of 1000 up to a cap that grows day by day; the new-day routine moves the bank on
// (bankNewDay).

#include <string>

#include "engine/core/object.h"

namespace rf {

class Engine;
class PlayerPersistentData;
namespace ui {
class Button;
class Label;
}  // namespace ui

inline constexpr int kBankStep = 1000;
inline constexpr int kDailyCapStart = 15000;
inline constexpr int kDailyCapMax = 35000;
inline constexpr int kWeekCapMax = 20000;

/// The bank's day of the new-day routine: the cycle's day count (n + 1, the value 7
/// ending the cycle), the grown caps, the daily payout released from the second new day
/// on, and today's weekly deposits back to 0.
void bankNewDay(PlayerPersistentData& player, int n);

class BankDepositSlot {
 public:
  enum class Type { Daily = 0, Week = 1 };
  struct Widgets {
    Ref<ui::Label> chosen, payout, deposit, weekTotal, day;
    Ref<ui::Button> increase, decrease, send, take;
  };
  BankDepositSlot(Type type, Widgets widgets, PlayerPersistentData& player, Engine& engine);

  /// Reads the cap and the payout; the chosen amount starts at 0.
  void Shown();
  void OnIncreaseButton();
  void OnDegreaseButton();
  void OnSendButton();
  void OnTakeButton();

  Type type;
  int current = 0;
  int max = 0;
  bool canTake() const;
  /// Coins already deposited against today's cap.
  int deposited() const;
  const Widgets& widgets() const { return w_; }

 private:
  void showButtons(bool paying);
  void showDeposit();

  Widgets w_;
  PlayerPersistentData& player_;
  Engine& engine_;
};

}  // namespace rf
