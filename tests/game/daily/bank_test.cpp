// The coin bank: its caps and payouts over the new days of the calendar, and the slots'
// rules for choosing, depositing and taking, in the real menu.

#include <gtest/gtest.h>

#include <string>

#include "tests/game/daily/daily_fixture.h"

namespace rf::testing {
namespace {

// Plays the coin bank through the menu's own buttons and compares the player's stored coins and
// deposits with the texts of the panel. Slot 0 is the daily deposit and slot 1 the weekly one. The
// fixture's day counter drives the calendar: each step sets the clock, builds the menu again so
// that the new day is handled, and collects its reward. That reward adds coins, so a test that
// compares balances reads them after the day has changed, not before. Day 0 is opened and
// collected by the test itself.
class BankTest : public DailyTest {
 protected:
  /// The next calendar day with its new day and reward collected, and the bank shown.
  void nextDay() {
    ++day_;
    setDay(day_);
    reopenMenu();
    ASSERT_TRUE(calendar().pending()) << "day " << day_;
    ASSERT_TRUE(tap("dailyCollectButton"));
  }
  void openBank() { openPanel("bankButton"); }
  BankDepositSlot& slot(int i) { return *daily().bank[i]; }
  void tapTimes(const std::string& name, int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(tap(name)) << name;
  }
  int day_ = 0;
};

TEST_F(BankTest, CapsGrowDayByDayAndTheDailyPayoutIsReleasedFromTheSecondDay) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  const int daily[] = {15000, 17000, 19000, 21000, 23000, 25000, 27000, 29000, 31000, 33000, 35000, 35000, 35000};
  const int weekly[] = {15000, 16000, 17000, 18000, 19000, 20000, 20000, 20000, 20000};
  // No deposit is made here, so the caps follow the days alone: the daily cap is 15000 + 2000 * d
  // up to 35000 on day 10, the weekly one 15000 + 1000 * d up to 20000 on day 5.
  for (int d = 0; d < 13; ++d) {
    if (d > 0) nextDay();
    EXPECT_EQ(player().ZOR_MaxCoinDailyDeposit(), daily[d]) << "day " << d;
    if (d < 9) {
      EXPECT_EQ(player().ZOR_MaxCoinWeekDeposit(), weekly[d]) << "day " << d;
    }
    EXPECT_EQ(player().ZOR_DailyDepositCanTake(), d > 0) << "day " << d;
    // The count starts again with each cycle of seven: day 6 gives 6, day 7 gives 0, day 12 gives
    // 5.
    EXPECT_EQ(player().ZOR_WeekDepositDayCount(), d % 7) << "day " << d;
  }
}

TEST_F(BankTest, ChoosingStopsAtTheBalanceAndTheCapLessWhatIsDeposited) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  player().setCoin(1500);
  openBank();
  tapTimes("bankIncrease0", 3);
  EXPECT_EQ(slot(0).current, 1000) << "a second thousand is more than the balance";
  EXPECT_EQ(text("bankChosen0"), "1000");
  ASSERT_TRUE(tap("bankDeposit0"));
  EXPECT_EQ(player().Coin(), 500);
  // The stored daily deposit is the payout, twice what was put in, while the label below shows the
  // 1000 paid in.
  EXPECT_EQ(player().ZOR_CoinDailyDeposit(), 2000) << "the daily slot pays back twice";
  EXPECT_EQ(text("bankPayout0"), "2000");
  EXPECT_EQ(text("bankDepositLabel0"), "1000/15000");
  EXPECT_EQ(slot(0).current, 0);

  // The deposit needs more than the amount in hand.
  player().setCoin(1000);
  ASSERT_TRUE(tap("bankIncrease1"));
  EXPECT_EQ(slot(1).current, 1000);
  // An amount equal to the balance can be chosen but not deposited: 1000 of 1000 leaves the coins
  // and the weekly deposit unchanged.
  ASSERT_TRUE(tap("bankDeposit1"));
  EXPECT_EQ(player().Coin(), 1000);
  EXPECT_EQ(player().ZOR_CoinWeekDeposit(), 0);
  ASSERT_TRUE(tap("bankDecrease1"));
  ASSERT_TRUE(tap("bankDecrease1"));
  EXPECT_EQ(slot(1).current, 0) << "never below 0";

  // A cap of 17000 with 8000 in already stops at 9000 more.
  player().setZOR_MaxCoinDailyDeposit(17000);
  // The stored value is the payout, so 16000 means 8000 paid in. The balance of 100000 is no
  // limit, and twelve taps would otherwise reach 12000.
  player().setZOR_CoinDailyDeposit(16000);
  player().setCoin(100000);
  ASSERT_TRUE(tap("bankCloseButton"));
  openBank();
  tapTimes("bankIncrease0", 12);
  EXPECT_EQ(slot(0).current, 9000);
}

TEST_F(BankTest, AWaitingPayoutRefusesDepositsUntilItIsTaken) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  player().setCoin(10000);
  openBank();
  ASSERT_TRUE(tap("bankIncrease0"));
  ASSERT_TRUE(tap("bankDeposit0"));
  ASSERT_TRUE(tap("bankTake0"));
  EXPECT_EQ(player().Coin(), 9000) << "nothing to take on the day of the deposit";
  ASSERT_TRUE(tap("bankCloseButton"));

  nextDay();
  openBank();
  ASSERT_TRUE(slot(0).canTake());
  ASSERT_TRUE(tap("bankIncrease0"));
  EXPECT_EQ(slot(0).current, 1000) << "the amount can still be chosen";
  // Read after the new day's reward was paid, so that only the bank can change it from here on.
  const int before = player().Coin();
  ASSERT_TRUE(tap("bankDeposit0"));
  EXPECT_EQ(player().Coin(), before) << "but not deposited";
  ASSERT_TRUE(tap("bankTake0"));
  EXPECT_EQ(player().Coin(), before + 2000);
  EXPECT_EQ(player().ZOR_CoinDailyDeposit(), 0);
  EXPECT_EQ(text("bankPayout0"), "0");
  ASSERT_TRUE(tap("bankTake0"));
  EXPECT_EQ(player().Coin(), before + 2000) << "taken once";
  ASSERT_TRUE(tap("bankDeposit0"));  // the 1000 chosen while the payout waited
  EXPECT_EQ(player().Coin(), before + 1000) << "after taking, deposits work again the same day";
  // Reopening the menu the same day releases nothing new.
  reopenMenu();
  EXPECT_FALSE(player().ZOR_DailyDepositCanTake());
}

TEST_F(BankTest, TheWeeklySlotPaysFourTimesTheCycleWhenTheCycleEnds) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  player().setCoin(100000);
  for (int d = 0; d < 3; ++d) {
    if (d > 0) nextDay();
    openBank();
    tapTimes("bankIncrease1", 5);
    ASSERT_TRUE(tap("bankDeposit1"));
    // This value holds one day's deposits and starts again the next day, while the total keeps
    // growing at four times the amount: 3 * 5000 * 4 = 60000.
    EXPECT_EQ(player().ZOR_CoinWeekDeposit(), 5000) << "today's deposits, day " << d;
    ASSERT_TRUE(tap("bankCloseButton"));
  }
  EXPECT_EQ(player().ZOR_TotalCoinWeekDeposit(), 60000);
  openBank();
  // The label shows what was paid in, the total divided by four: 60000 / 4 = 15000.
  EXPECT_EQ(text("bankWeekTotal1"), "Saved this week: 15000");
  EXPECT_EQ(text("bankDay1"), "3/7");
  const int coins = player().Coin();
  ASSERT_TRUE(tap("bankTake1"));
  EXPECT_EQ(player().Coin(), coins) << "the cycle has not ended";
  ASSERT_TRUE(tap("bankCloseButton"));
  while (day_ < 7) nextDay();
  EXPECT_TRUE(player().ZOR_WeekDepositCanTake());
  openBank();
  const int before = player().Coin();
  ASSERT_TRUE(tap("bankTake1"));
  EXPECT_EQ(player().Coin(), before + 60000);
  EXPECT_EQ(player().ZOR_TotalCoinWeekDeposit(), 0);
  EXPECT_EQ(text("bankWeekTotal1"), "Saved this week: 0");
  EXPECT_EQ(player().ZOR_GetAMissionProgressCount(AvatarMissionType::ClaimWeekDeposit, kAvatarClaimWeekDeposit), 1)
      << "the weekly payout feeds its avatar";
}

}  // namespace
}  // namespace rf::testing
