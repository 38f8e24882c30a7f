#pragma once
// The new-day routine and the seven-day login calendar. Once per calendar day the menu
// rolls the day's missions, adds a spin, restores the hero trials and moves the bank on a
// day, and shows the calendar with today's reward, optionally multiplied by a video.
//
// The day is the device's local date through the engine's clock; the game has no server
// time. The day the routine ran is stored as it starts, so a menu opened again that day
// grants nothing again: only the calendar reward stays pending until it is collected. A
// clock set back grants nothing until it passes the last day processed; set forward, it
// is a new day, which moves the calendar one day on however many days were skipped.

#include <array>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/platform/clock.h"
#include "game/daily/daily_content.h"

namespace rf {

class GameFlowData;
class PlayerPersistentData;
namespace ui {
class Button;
class Image;
class Label;
class Widget;
}  // namespace ui

inline constexpr int kLoginDays = 7;
inline constexpr int kLoginWeeks = 3;

/// The stored run of the new-day routine.
struct DailyProcessed {
  int year = 0, month = 0, day = 0;
  int order = 0;
  int rate = 2;
  int64_t dayNumber() const;
  /// "year:month:day:order:rate".
  std::string text() const;
  /// Nothing for text that is not five numbers with a real date, order 0 to 6, rate 2 to 5.
  static std::optional<DailyProcessed> parse(const std::string& text);
};

/// One cell of the calendar.
class LoginItem {
 public:
  struct Widgets {
    Ref<ui::Button> cell;
    Ref<ui::Label> dayLabel, caption;
    Ref<ui::Image> icon;
  };
  void SetItem(DailyRewardType type, int value, int index, int order, const GameFlowData* catalogue);
  Widgets w;
  int index = 0;
};

class DailyRewardUI : public Behaviour {
 public:
  struct Widgets {
    Ref<ui::Widget> panel;
    Ref<ui::Button> collect, video;
    std::array<LoginItem::Widgets, kLoginDays> cells;
  };
  Widgets widgets;

  /// The routine runs when the menu creates this object.
  void awake() override;

  /// The new-day routine (see the file comment).
  void CheckDaily();
  void ShowDailyLoginReward();
  /// Shows the calendar again (the menu's daily button).
  void OpenGift();
  void HidePanel();
  bool shown() const;
  void CollectReward();
  void CollectX2Reward();
  /// A tap on a cell: today's collects.
  void ClickItem(int index);

  /// Today's reward waits to be collected.
  bool pending() const { return pending_; }
  int checkOrder = 0;
  int checkCoin = 0;
  DailyRewardType drType = DailyRewardType::Coin;
  int rateReward = 2;
  int week = 0;

 private:
  void runNewDay(const LocalDateTime& today, int n);
  void collect(int coins);
  void applyVideoButton();

  PlayerPersistentData* player_ = nullptr;
  std::array<LoginItem, kLoginDays> cells_;
  bool pending_ = false;
  LocalDateTime pendingDay_{};
};

}  // namespace rf
