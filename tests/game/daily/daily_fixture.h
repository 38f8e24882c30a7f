#pragma once
// The real menu on a manual clock, on a day that is new: nothing collected yet. Reopening
// the menu builds the menu scene again, as coming back from a level does.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/ad_provider.h"
#include "game/daily/daily_menu.h"
#include "game/daily/daily_mission.h"
#include "game/daily/daily_reward.h"
#include "game/daily/lucky_spin.h"
#include "game/daily/online_bonus.h"
#include "game/daily/profile.h"
#include "game/daily/rank_panel.h"
#include "tests/game/menu/menu_fixture.h"

namespace rf::testing {

class DailyTest : public MenuTest {
 protected:
  explicit DailyTest(const std::string& gameServices = "none")
      : MenuTest(NetworkOverride::Online, "en", {}, false, gameServices) {}

  DailyMenu& daily() {
    GameObject* o = game.engine().scene().find("DailyMenu");
    return *o->getComponent<DailyMenu>();
  }
  DailyRewardUI& calendar() { return *daily().dailyReward.get(); }
  DailyMissionUI& missions() { return *daily().missions.get(); }
  LuckySpinUI& wheel() { return *daily().wheel.get(); }
  OnlineBonusUI& bonus() { return *daily().onlineBonus.get(); }
  UpdateUserInfo& profile() { return *daily().profile.get(); }
  RankPanel& rank() { return *daily().rank.get(); }
  PlayerPersistentData& player() { return game.player(); }

  /// The menu, with the calendar's entrance finished.
  void openMenu() {
    MenuTest::openMenu();
    frames(30);
  }
  /// Opens a panel by its button and lets its entrance finish, as a player would.
  void openPanel(const std::string& button) {
    ASSERT_TRUE(tap(button)) << button;
    frames(30);
  }
  /// The menu scene built again (a level left, the application started again).
  void reopenMenu() {
    ASSERT_TRUE(flow.build("menu"));
    frames(30);
  }
  /// The calendar of `day` days after the fixture's day, at ten in the morning.
  void setDay(int day) { clock().setNow(kToday.plusSeconds(static_cast<int64_t>(day) * 86400)); }
  /// What was collected last: `daysAgo` before the fixture's day, reward day `n`.
  void collectedBefore(int daysAgo, int n) {
    const LocalDateTime d = kToday.plusSeconds(-static_cast<int64_t>(daysAgo) * 86400);
    player().setDailyRewardRecord({d.year, d.month, d.day, n});
  }
  /// Video outcomes of the instant ad provider: watched to the end or not.
  void nextVideo(bool completed) {
    game.ads().script(completed ? LocalAdProvider::Outcome::Complete : LocalAdProvider::Outcome::Fail);
  }
};

}  // namespace rf::testing
