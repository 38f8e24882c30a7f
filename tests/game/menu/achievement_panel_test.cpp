// The menu's achievements panel on the real game: rows built from the shipped pool and the
// stored progress, collecting through the row's button, the statistics line, the ready
// dot and the toast.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/widgets.h"
#include "game/base/mission_types.h"
#include "game/gameplay/game_achievement.h"
#include "game/menu/achievement_panel.h"
#include "game/menu/menu_presentation.h"
#include "tests/game/menu/menu_fixture.h"

namespace rf::testing {
namespace {

class AchievementPanel : public MenuTest {
 protected:
  /// The stored key of the shipped achievement with this id.
  std::string keyOf(int id) {
    // Searched by id, since the position in the pool need not match it. A missing id marks the
    // test as failed and gives an empty key, because ADD_FAILURE does not return.
    for (const auto& a : game.catalogue().achievementPool)
      if (a->achieID == id) return a->achiePref;
    ADD_FAILURE() << "no achievement " << id;
    return {};
  }
  void storeProgress(int id, const std::string& text) { game.store().setString(keyOf(id), text); }
  ui::Button* collect(int id) { return dynamic_cast<ui::Button*>(ui.find("achievementCollect" + std::to_string(id))); }
  std::string caption(int id) {
    ui::Button* b = collect(id);
    // A missing button gives a text that no caption matches, so the comparison fails with a
    // readable message instead of using a null pointer.
    return b ? b->label().text() : "<no button>";
  }
  // No bar is -1 wide, so a missing widget fails the comparison in the same way.
  float width(const ui::Widget* w) { return w ? w->size().x : -1; }
  const AchievementItem* row(int id) {
    for (const auto& r : menu().achievements->rows())
      if (r->id == id) return r.get();
    return nullptr;
  }
};

TEST_F(AchievementPanel, RowsShowTheStoredProgressAndATierIsCollectedOnce) {
  const GameAchievement& points = *game.catalogue().achievementPool[1];
  // The pool is read by position here, while keyOf goes by id; this makes sure that both mean the
  // same achievement.
  ASSERT_EQ(points.achieID, 1);
  // The text holds progress, state and tier. State 0 is running, 1 has a reward waiting and 2 is
  // finished; collecting below turns 12:1:0 into 12:0:1, the same progress on the next tier.
  storeProgress(0, "12:1:0");
  storeProgress(1, "3000:0:0");
  storeProgress(7, "999999:2:5");
  openMenu();
  frames(2);
  EXPECT_TRUE(flow.menu().root->find("dot0")->visible()) << "a reward waits: the button's dot shows";

  ASSERT_TRUE(tap("achievementsButton"));
  frame();
  EXPECT_TRUE(shown("achievementsPanel"));
  EXPECT_FALSE(shown("mainPanel"));
  ASSERT_EQ(menu().achievements->rows().size(), 9u);
  EXPECT_EQ(text("achievementsEarned"), "1/9 (11%) achievements earned");
  // One of nine is 11.1%, shown as 11. The bar is sized from that whole percentage: 820 x 0.11 =
  // 90.2, cut to 90, whereas 820 / 9 would give 91.
  EXPECT_EQ(width(ui.find("achievementsBar")), 90) << "11% of 820, truncated";

  EXPECT_EQ(caption(0), "Collect");
  EXPECT_TRUE(collect(0)->interactable());
  EXPECT_EQ(caption(1), "3000/" + std::to_string(points.achieAmount[0]));
  EXPECT_FALSE(collect(1)->interactable());
  const double share = 3000.0 / points.achieAmount[0];
  EXPECT_NEAR(width(row(1)->widgets().barFill.get()), share * kAchievementBarWidth, 0.5);
  EXPECT_EQ(caption(7), "Completed");
  EXPECT_FALSE(collect(7)->interactable());
  // Progress 12 is past the first tier's amount, so an unlimited fill would be wider than the bar.
  EXPECT_EQ(width(row(0)->widgets().barFill.get()), kAchievementBarWidth) << "the bar stops at full";

  const GameAchievement& dismounts = *game.catalogue().achievementPool[0];
  // Balance and mission count are read before the tap, so the checks below measure what this one
  // collect adds.
  const int coins = game.player().Coin();
  const int avatar = game.player().ZOR_GetAMissionProgressCount(AvatarMissionType::CompleteAchievement,
                                                                 kAvatarCompleteAchievement);
  ASSERT_TRUE(tap("achievementCollect0"));
  frame();
  EXPECT_EQ(game.player().Coin(), coins + dismounts.achieReward[0]);
  EXPECT_EQ(game.store().getString(keyOf(0)), "12:0:1");
  EXPECT_EQ(caption(0), "12/" + std::to_string(dismounts.achieAmount[1])) << "the row shows the next tier";
  EXPECT_FALSE(collect(0)->interactable());
  EXPECT_EQ(game.player().ZOR_GetAMissionProgressCount(AvatarMissionType::CompleteAchievement,
                                                        kAvatarCompleteAchievement),
            avatar + 1);
  // The return value is ignored because tap reports that the widget was shown, not that the button
  // reacted.
  tap("achievementCollect0");
  frame();
  EXPECT_EQ(game.player().Coin(), coins + dismounts.achieReward[0]) << "a second tap pays nothing";
  // Achievements 0 and 1 are running again, so the first one in another state is 7, which is
  // finished and has nothing to collect.
  EXPECT_FALSE(flow.menu().root->find("dot0")->visible()) << "the first achievement not running is finished";

  ASSERT_TRUE(tap("achievementsBackButton"));
  frame();
  EXPECT_FALSE(shown("achievementsPanel"));
  EXPECT_TRUE(shown("mainPanel"));
}

TEST_F(AchievementPanel, ReopeningRefreshesTheSameRowsAndAReachedTierRaisesTheToast) {
  openMenu();
  ASSERT_TRUE(tap("achievementsButton"));
  frame();
  EXPECT_EQ(caption(0), "0/" + std::to_string(game.catalogue().achievementPool[0]->achieAmount[0]));
  ASSERT_TRUE(tap("achievementsBackButton"));
  frame();

  auto* toast = flow.menu().root->find("toast");
  ASSERT_NE(toast, nullptr);
  EXPECT_FALSE(toast->visible());
  // The progress arrives while the panel is closed, so the toast has to come from the update and
  // not from opening the panel.
  game.catalogue().UpdateAchievement(kAchieveCompleteDismount, 10);
  frame();
  EXPECT_TRUE(toast->visible());
  EXPECT_EQ(text("toastText"), "An achievement reward is ready!");

  ASSERT_TRUE(tap("achievementsButton"));
  frame();
  EXPECT_EQ(menu().achievements->rows().size(), 9u) << "rows are built once per menu";
  // This counts the widgets in the tree, so rows built a second time would be found even if the
  // panel's own list left them out.
  EXPECT_EQ(countWidgets(*flow.menu().root, "achievementRow"), 9);
  EXPECT_EQ(caption(0), "Collect");
  // While shown, progress elsewhere shows at once.
  game.catalogue().UpdateAchievement(kAchieveScorePoints, 100);
  // No frame runs between the update and this check, so the caption has to change within the
  // update call.
  EXPECT_EQ(caption(1), "100/" + std::to_string(game.catalogue().achievementPool[1]->achieAmount[0]));
}

}  // namespace
}  // namespace rf::testing
