// The level list's mission popup and its reward items on the real content, and the
// gameplay screen's mission strip that slides in on a fresh set-up and out 5 s later.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/base/instantiate_object.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level.h"
#include "game/ingame_ui/ingame_ui_controller.h"
#include "game/ingame_ui/panel_mission.h"
#include "game/menu/level_controller.h"
#include "tests/game/menu/menu_fixture.h"

namespace rf::testing {
namespace {

/// What one reward item shows.
struct Shown {
  // The coin text is empty for an item that is no coin reward, so a case spells out all three
  // texts and compares them as one value.
  std::string name, sprite, coins;
  bool operator==(const Shown&) const = default;
};
// Lets a failed comparison of two lists print readable rows instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "{" << s.name << ", " << s.sprite << ", '" << s.coins << "'}";
}

// Opens the popup straight through the menu, without a tap on a level, so a test can feed it
// missions that the real content does not hold.
class MissionPopup : public MenuTest {
 protected:
  // Reads the live widgets in list order, so it must be called after the popup was filled and
  // before its items are replaced.
  std::vector<Shown> items() {
    std::vector<Shown> out;
    for (const MapQuestItem& item : menu().levelController->mapQuestItemList)
      out.push_back({item.itemName->text(), item.itemSprite->sprite, item.coinAmount->text()});
    return out;
  }
  // Level 0 only lends its two conversion methods; the mission shown is the one passed in. A
  // failed ASSERT leaves just this helper, and the calling test goes on.
  void showMission(const UnlockMission& um) {
    Level* level = game.catalogue().findLevel(0);
    ASSERT_NE(level, nullptr);
    menu().ShowMapQuest(level->GetMissionDesc(&um), level->missionRewardItems(&um));
    frame();
  }
};

TEST_F(MissionPopup, EachRewardKindShowsItsItem) {
  // Names come from the catalogue, so renaming a vehicle or level in the content does not break
  // the expected rows.
  const std::string van = game.catalogue().findItem(SHOP_TYPE::VEHICLE, 6)->itemName;
  const std::string hole = game.catalogue().findLevel(3)->levelName;
  struct Case {
    const char* what;
    UnlockMission um;
    std::vector<Shown> shown;
  };
  // The cases run in this order without closing the popup in between, so leftovers would show as a
  // wrong count. Doll 999 is skipped while its 20 coins still show, which leaves one item. With
  // MissionType::None both rewards are ignored, although they are filled in. Cases 1 and 2 are
  // used again by index below.
  const Case cases[] = {
      {"vehicle and coins",
       {false, MissionType::Play, 0, 3, SHOP_TYPE::VEHICLE, 6, SHOP_TYPE::COIN, 500},
       {{van, "vehicle6", ""}, {"Coin", "gold", "500"}}},
      {"second reward none", {false, MissionType::Play, 0, 3, SHOP_TYPE::VEHICLE, 6, SHOP_TYPE::NONE, 0}, {{van, "vehicle6", ""}}},
      {"a level", {false, MissionType::Play, 0, 3, SHOP_TYPE::LEVEL, 3, SHOP_TYPE::NONE, 0}, {{hole, "level3", ""}}},
      {"an id nobody has", {false, MissionType::Play, 0, 3, SHOP_TYPE::DOLL, 999, SHOP_TYPE::COIN, 20}, {{"Coin", "gold", "20"}}},
      {"no mission", {false, MissionType::None, 0, 3, SHOP_TYPE::VEHICLE, 6, SHOP_TYPE::COIN, 500}, {}},
  };
  openMenu();
  for (const Case& c : cases) {
    showMission(c.um);
    EXPECT_TRUE(shown("missionPopup")) << c.what;
    EXPECT_EQ(items(), c.shown) << c.what;
    EXPECT_EQ(countWidgets(ui.root(), "missionReward"), static_cast<int>(c.shown.size()))
        << c.what << ": a second showing replaces the first one's items";
  }
  // A level thumbnail is framed wider than an item icon.
  showMission(cases[2].um);
  // A copy, because the next showing refills the list. Its root handle must turn false once the
  // widget is gone, so holding the copy must not keep the widget alive.
  const MapQuestItem level = menu().levelController->mapQuestItemList.at(0);
  EXPECT_GT(level.itemSprite->size().x, level.itemSprite->size().y);
  showMission(cases[1].um);
  frame();
  EXPECT_FALSE(level.root) << "replaced items are gone";
  const MapQuestItem vehicle = menu().levelController->mapQuestItemList.at(0);
  EXPECT_TRUE(vehicle.itemSprite->preserveAspect) << "an item icon keeps its aspect";

  ASSERT_TRUE(tap("missionCloseButton"));
  frame();
  EXPECT_FALSE(shown("missionPopup"));
  EXPECT_EQ(countWidgets(ui.root(), "missionReward"), 0);
  EXPECT_TRUE(menu().levelController->mapQuestItemList.empty());
}

class MissionStrip : public MenuTest {
 protected:
  // Looked up afresh at each call, since the gameplay scene and its strip exist only after the
  // level was loaded.
  PanelMission& strip() {
    IngameUIController* hud = flow.hud().hud.get();
    PanelMission* p = hud ? hud->gameObject().getComponent<PanelMission>() : nullptr;
    if (!p) ADD_FAILURE() << "no mission strip in the gameplay scene";
    return *p;
  }
  // True when the strip is fully in view: factor 1 is the shown end of the slide and 0 the hidden
  // one. A strip without a tween counts as not shown.
  bool stripOut() {
    ui::Tween* t = strip().tweener();
    return t && t->factor() >= 1;
  }
};

TEST_F(MissionStrip, ItSlidesInOnAFreshSetUpAndOutFiveSecondsAfterTheLastAsk) {
  openMenu();
  menu().LoadLevel(game.catalogue().findLevel(0), false);
  ASSERT_TRUE(runUntil([&] { return game.controller() && game.controller()->State() == GAMESTATE::PREGAME_READY; }, 5));
  // Half a second at 60 frames a second, enough for the slide of 0.4 s.
  frames(30);
  EXPECT_TRUE(stripOut()) << "level 0 has a mission: the strip is in";
  EXPECT_EQ(text("missionStripText"), game.catalogue().findLevel(0)->GetMissionDesc(&game.catalogue().findLevel(0)->specialUnlock));

  advanceScaled(3);
  // The wait of 5 s starts again here, 3 s in. The first one would have ended 2 s later, so a
  // strip still in view after 4 s proves that it was dropped.
  strip().TweenBack();  // asked again: the earlier slide-out is cancelled
  advanceScaled(4);
  EXPECT_TRUE(stripOut()) << "7 s after the set-up, 4 s after the last ask";
  EXPECT_TRUE(strip().slideOutPending());
  // Now 5.5 s after the last ask: the wait is over and the slide out has begun. The further 0.5 s
  // below covers its 0.4 s.
  advanceScaled(1.5);
  EXPECT_FALSE(strip().slideOutPending());
  advanceScaled(0.5);
  ASSERT_NE(strip().tweener(), nullptr);
  EXPECT_EQ(strip().tweener()->factor(), 0) << "slid out";

  // Back from the props view is no fresh set-up.
  game.controller()->setState(GAMESTATE::PREGAME_PROPS);
  // The state is the same one that showed the strip after the load, so the strip must tell a
  // return from a new set-up.
  game.controller()->setState(GAMESTATE::PREGAME_READY);
  frames(30);
  EXPECT_EQ(strip().tweener()->factor(), 0);
}

TEST_F(MissionStrip, ALaunchSendsItOutAtOnce) {
  openMenu();
  menu().LoadLevel(game.catalogue().findLevel(0), false);
  ASSERT_TRUE(runUntil([&] { return game.controller() && game.controller()->State() == GAMESTATE::PREGAME_READY; }, 5));
  frames(30);
  ASSERT_TRUE(stripOut());
  // Launched well within the 5 s wait, so a strip at factor 0 after 30 frames can only come from
  // the launch. The pending slide-out has to go too, or it would fire during the flight.
  game.controller()->startSimulate(1);
  ASSERT_EQ(game.controller()->State(), GAMESTATE::SIMULATING);
  EXPECT_FALSE(strip().slideOutPending());
  frames(30);  // the slide's 0.4 s
  EXPECT_EQ(strip().tweener()->factor(), 0) << "still over the flight";
}

}  // namespace
}  // namespace rf::testing
