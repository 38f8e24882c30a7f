#pragma once
// The menu's achievements panel: a statistics line with a completion bar over a scrolling
// list, one row per achievement of the catalogue's pool in pool order, each with its
// description, its prize, a progress bar and the collect button
// ("achievementCollect<ID>"). The rows are built the first time the panel opens in a menu
// scene and refreshed on every later opening and whenever the pool's progress changes.
// The panel also shows the achievement-ready toast when the pool asks for it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace rf {

class Engine;
class GameAchievement;
class GameFlowData;
struct MenuMultilang;
class PlayerPersistentData;
class ZOR_Notification;
namespace ui {
class Button;
class Grid;
class Image;
class Label;
class ScrollView;
class Widget;
}  // namespace ui

/// The row's progress bar at full length, and the completion bar's length per percent.
inline constexpr float kAchievementBarWidth = 398;
inline constexpr float kCompletionBarPerPercent = 8.2f;

/// One row of the panel.
class AchievementItem {
 public:
  struct Widgets {
    Ref<ui::Widget> row;
    Ref<ui::Image> icon, barFill;
    Ref<ui::Label> description, prize;
    Ref<ui::Button> button;
  };
  AchievementItem(Widgets widgets, Engine& engine);

  /// Shows `gAchie` as stored now: text, prize, bar and the button by state.
  void SetItem(const GameAchievement& gAchie);
  /// The collect button: takes the reward of every achievement of the row's id, counts
  /// towards the avatar mission of completed achievements, then sets the button.
  void TakePrize();

  int id = 0;
  const Widgets& widgets() const { return w_; }

 private:
  void setButton(const std::string& caption, bool enabled, int state);

  Widgets w_;
  Engine& engine_;
};

class MenuAchievements {
 public:
  struct Widgets {
    Ref<ui::Widget> panel, mainPanel;
    Ref<ui::ScrollView> scroll;
    Ref<ui::Grid> grid;
    Ref<ui::Label> statistics;
    Ref<ui::Image> completionBar;
    Ref<ui::Button> back;
  };
  MenuAchievements(Widgets widgets, Engine& engine);
  ~MenuAchievements();
  MenuAchievements(const MenuAchievements&) = delete;
  MenuAchievements& operator=(const MenuAchievements&) = delete;

  /// Hides the main panel and shows this one; builds the rows the first time, refreshes
  /// them after; the list scrolls back to its start.
  void ShowAchie();
  /// Row i shows pool entry i again.
  void UpdateAchie();
  void HideAchie();

  bool shown() const;
  const std::vector<std::unique_ptr<AchievementItem>>& rows() const { return rows_; }

  /// Where the achievement-ready notice shows.
  Ref<ZOR_Notification> toast;

 private:
  void build();

  Widgets w_;
  Engine& engine_;
  std::vector<std::unique_ptr<AchievementItem>> rows_;
  Subscription updated_, notified_;
};

/// Builds the panel under `root` (hidden); its title takes the menu's language captions.
std::unique_ptr<MenuAchievements> installAchievementsPanel(Engine& engine, ui::Widget& root, ui::Widget& mainPanel,
                                                           MenuMultilang& lang);

}  // namespace rf
