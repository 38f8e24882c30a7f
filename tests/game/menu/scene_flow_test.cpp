// The way through the scenes: the loading scene hands over to the menu after its wait,
// every later load goes behind the mask with the game slowed to a tenth, the objects that
// outlive scenes exist once however often scenes change, and the gameplay scene's exits
// land where the flow table says. The connectivity check and its panels.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/network_reachability.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level.h"
#include "game/menu/shop_coin_ui.h"
#include "tests/game/menu/menu_fixture.h"

namespace rf::testing {
namespace {

TEST_F(MenuTest, TheLoadingSceneWaitsItsEightSecondsThenShowsTheMenu) {
  flow.start();
  EXPECT_EQ(flow.sceneName(), "loading");
  EXPECT_TRUE(shown("loadingTitle"));
  EXPECT_FALSE(shown(kCoinCounter)) << "the counter waits for the menu";
  // 474 frames, a tenth of a second short of the eight. The window of 0.5 s below then catches the
  // change, so the wait is pinned from both sides.
  frames(static_cast<int>(7.9 * 60));
  EXPECT_EQ(flow.sceneName(), "loading");
  ASSERT_TRUE(runUntil([&] { return flow.sceneName() == "menu"; }, 0.5));
  EXPECT_FALSE(flow.mask()->visible()) << "the loading scene goes on without the mask";
  EXPECT_TRUE(shown("playButton"));
  EXPECT_FALSE(shown("loadingTitle"));
  EXPECT_TRUE(shown(kCoinCounter));
}

TEST_F(MenuTest, ALoadShowsTheMaskSlowsTheOldSceneAndFillsTheBar) {
  openMenu();
  frames(2);
  // Checked first, so that the 0.1 below is known to come from the load.
  ASSERT_FLOAT_EQ(game.engine().time().timeScale(), 1);
  menu().LoadLevel(game.catalogue().findLevel(0), false);
  LoadUIAsync& loader = game.sceneLoader();
  // No frame has run since LoadLevel, so the mask and the slowed time are set within the call
  // itself.
  EXPECT_TRUE(loader.maskShown());
  EXPECT_FLOAT_EQ(game.engine().time().timeScale(), 0.1f);
  // The change takes two frames: the first draws the mask over the old menu, the second builds the
  // new scene and hides the mask. Building at once would leave the player with a frozen menu and
  // no mask.
  frame();
  EXPECT_EQ(flow.sceneName(), "menu") << "the mask is drawn for a frame before the scene changes";
  EXPECT_TRUE(flow.mask()->visible());
  frame();
  EXPECT_EQ(flow.sceneName(), "gameplay");
  EXPECT_FALSE(flow.mask()->visible());
  EXPECT_EQ(loader.progressWidth(), LoadUIAsync::kProgressWidth);
  // The new scene starts with time still slowed; the scale is checked only once the level is
  // ready, because the gameplay scene puts it back and not the loader.
  ASSERT_TRUE(runUntil([&] { return game.controller() && game.controller()->State() == GAMESTATE::PREGAME_READY; }, 2));
  EXPECT_FLOAT_EQ(game.engine().time().timeScale(), 1) << "the gameplay scene restores the time scale";
}

TEST(LoadUIAsyncTest, TheBarIsTheProgressTimes964Clamped) {
  struct Case {
    float progress;
    int width;
  };
  LoadUIAsync loader;
  // At a quarter the bar is 0.25 * 964 = 241 wide. Progress below 0 or above 1 gives the empty or
  // the full bar, never a width outside it.
  for (const Case c : {Case{0, 0}, Case{0.25f, 241}, Case{0.5f, 482}, Case{1, 964}, Case{1.5f, 964}, Case{-1, 0}}) {
    loader.setProgress(c.progress);
    EXPECT_EQ(loader.progressWidth(), c.width) << c.progress;
  }
}

TEST_F(MenuTest, SceneSurvivingObjectsExistOnceAcrossLoads) {
  flow.start();
  // The three addresses are taken in the loading scene and compared after each change, so an
  // object that was destroyed and made again would be noticed.
  ShopCoinUI* coins = ShopCoinUI::instance(game.engine());
  LoadUIAsync* loader = game.engine().get<LoadUIAsync>();
  CheckNetwork* net = CheckNetwork::instance(game.engine());
  ASSERT_TRUE(coins && loader && net);
  // The menu comes back between the other scenes, because a second visit is where a duplicate
  // would appear.
  for (const char* scene : {"menu", "gameplay", "menu", "gameplayeditormode", "menu", "gameplay", "menu"}) {
    ASSERT_TRUE(flow.build(scene)) << scene;
    frames(2);
    EXPECT_EQ(flow.sceneName(), scene);
    EXPECT_EQ(ShopCoinUI::instance(game.engine()), coins);
    // create hands back the existing counter instead of a new one, so a scene may call it without
    // asking first.
    EXPECT_EQ(&ShopCoinUI::create(game.engine(), game.player(), ui.root()), coins) << "a second counter is refused";
    EXPECT_EQ(game.engine().get<LoadUIAsync>(), loader);
    EXPECT_EQ(CheckNetwork::instance(game.engine()), net);
    EXPECT_EQ(countWidgets(ui.root(), kCoinCounter), 1) << scene;
    EXPECT_EQ(countWidgets(ui.root(), kMenuUiRoot), std::string(scene) == "menu" ? 1 : 0) << scene;
  }
  // The counter follows the balance in every scene.
  game.player().setCoin(1234);
  // No frame runs after the balance changes, so the label cannot depend on a per-frame refresh.
  EXPECT_EQ(text(kCoinLabel), "1234");
}

// Leaving for the levels, with or without an ended game, opens the menu on its level list; toMenu
// opens it on the main panel.
TEST_F(MenuTest, TheGameplayExitsFollowTheFlowTable) {
  struct Case {
    const char* exit;
    void (GameController::*op)();
    bool levelList;
  };
  const Case cases[] = {{"toLevels", &GameController::toLevels, true},
                        {"endGameToLevels", &GameController::endGameToLevels, true},
                        {"toMenu", &GameController::toMenu, false}};
  // Every pass opens the menu and loads the level again, since the exit before it has left the
  // gameplay scene and its controller behind.
  for (const Case& c : cases) {
    openMenu();
    menu().LoadLevel(game.catalogue().findLevel(0), false);
    ASSERT_TRUE(
        runUntil([&] { return game.controller() && game.controller()->State() == GAMESTATE::PREGAME_READY; }, 3));
    (game.controller()->*c.op)();
    ASSERT_TRUE(runUntil([&] { return flow.sceneName() == "menu"; }, 1)) << c.exit;
    frames(2);
    EXPECT_EQ(menu().levelsShown(), c.levelList) << c.exit;
    EXPECT_EQ(shown("level0"), c.levelList) << c.exit;
    // The main panel and the level list exclude each other, so the play button must be hidden
    // whenever the levels show.
    EXPECT_EQ(shown("playButton"), !c.levelList) << c.exit;
  }
}

TEST_F(MenuTest, TheEditorsMapListGoesBackToTheMainMenu) {
  openMenu();
  // With this flag true the tap does lead to the editor, whatever its name suggests.
  game.player().setEditor_Lock(true);
  ASSERT_TRUE(tap("editorButton"));
  ASSERT_TRUE(runUntil([&] { return flow.sceneName() == "gameplayeditormode"; }, 1));
  EXPECT_EQ(GameData::of(game.engine()).gameMode, GameMode::EDITOR);
  frames(2);
  // Raised by hand, as it would ask the next menu for the level list. The way back from the editor
  // must win over it, or the main panel would not show.
  game.catalogue().loadLevelsList = true;
  ASSERT_TRUE(tap("editorBackButton"));
  ASSERT_TRUE(runUntil([&] { return flow.sceneName() == "menu"; }, 1));
  frame();
  EXPECT_TRUE(shown("playButton")) << "back from the editor is the main panel";
}

// The text has the layout of the Linux route table: a header line, then one tab-separated row per
// route with the interface name first. A header alone is no route.
TEST(NetworkReachability, ARouteOnAnInterfaceOtherThanLoopbackCounts) {
  const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
  EXPECT_TRUE(routeTableHasNonLoopbackRoute(header + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t0\t00000000\n"));
  EXPECT_FALSE(routeTableHasNonLoopbackRoute(header + "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\n"));
  EXPECT_FALSE(routeTableHasNonLoopbackRoute(header));
  EXPECT_FALSE(routeTableHasNonLoopbackRoute(""));
}

TEST(CheckNetworkTest, TheOverridesWinOverTheProbe) {
  Engine engine;
  int asked = 0;
  auto probe = [&] {
    ++asked;
    return true;
  };
  // The probe would answer true here. Had this check asked it, the count at the end would be 3 and
  // not 2.
  EXPECT_FALSE(CheckNetwork(engine, NetworkOverride::Offline, probe).IsConnected());
  EXPECT_TRUE(CheckNetwork(engine, NetworkOverride::Online, [] { return false; }).IsConnected());
  CheckNetwork platform(engine, NetworkOverride::Platform, probe);
  EXPECT_TRUE(platform.IsConnected());
  EXPECT_TRUE(platform.IsConnected());
  EXPECT_EQ(asked, 2) << "asked again at every check";
}

// A switch other than Platform decides alone. Otherwise the setting does, if it reads "online" or
// "offline"; any other word, such as "sometimes", leaves the choice to the system.
TEST(CheckNetworkTest, TheSwitchWinsOverTheSettingWhichWinsOverTheSystem) {
  using N = NetworkOverride;
  struct Case {
    N commandLine;
    const char* setting;
    N expected;
  } cases[] = {
      {N::Platform, "", N::Platform},          {N::Platform, "offline", N::Offline},
      {N::Platform, "online", N::Online},      {N::Online, "offline", N::Online},
      {N::Offline, "online", N::Offline},      {N::Offline, "", N::Offline},
      {N::Platform, "sometimes", N::Platform},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseNetworkMode(c.commandLine, c.setting), c.expected)
        << static_cast<int>(c.commandLine) << " / \"" << c.setting << "\"";
}

TEST(CheckNetworkTest, TheGameStartsWithTheSettingsFileUnderTheSwitch) {
  struct Case {
    NetworkOverride commandLine;
    NetworkOverride expected;
  } cases[] = {{NetworkOverride::Platform, NetworkOverride::Offline},
               {NetworkOverride::Online, NetworkOverride::Online}};
  for (const Case& c : cases) {
    TempDir dir;
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // bootstrap below reads it.
    std::ofstream(dir.path() / "settings.json") << R"({"connectivity": "offline"})";
    GameBootstrapOptions o;
    o.dataDir = dir.path();
    o.network = c.commandLine;
    GameBootstrap game(o);
    EXPECT_EQ(game.network().mode(), c.expected);
    // Both cases end in a forced mode, so the result does not depend on the network of the machine
    // that runs the test.
    EXPECT_EQ(game.network().IsConnected(), c.expected == NetworkOverride::Online);
  }
}

TEST(CheckNetworkTest, PauseAndResumeShowThePanelOfTheMenuOrTheEditorOnly) {
  struct Case {
    const char* scene;
    bool connected;
    bool menuPanel, uiPanel;
  };
  const Case cases[] = {{"menu", false, true, false},
                        {"menu", true, false, false},
                        {"gameplayeditormode", false, false, true},
                        {"gameplayeditormode", true, false, false},
                        {"gameplay", false, false, false},
                        {"loading", false, false, false}};
  Engine engine;
  // A new object for each case, so a panel shown by the previous one cannot leak into this one.
  for (const Case& c : cases) {
    bool connected = c.connected;
    CheckNetwork net(engine, NetworkOverride::Platform, [&] { return connected; });
    int changes = 0;
    Subscription s = net.OnPanelsChange.subscribe([&] { ++changes; });
    net.applicationPaused(c.scene);
    EXPECT_EQ(net.panelMenuShown(), c.menuPanel) << c.scene << " connected " << c.connected;
    EXPECT_EQ(net.panelUIShown(), c.uiPanel) << c.scene << " connected " << c.connected;
    // One event for a panel that opens and none when nothing changes, so listeners do not redraw
    // for a pause that shows no panel.
    EXPECT_EQ(changes, (c.menuPanel ? 1 : 0) + (c.uiPanel ? 1 : 0));
  }
}

// Forces the offline mode for the whole game, so the menu's own check fails on any machine.
class OfflineMenu : public MenuTest {
 protected:
  OfflineMenu() : MenuTest(NetworkOverride::Offline) {}
};

TEST_F(OfflineMenu, ALevelTapShowsTheNoInternetPanelAndStartsNothing) {
  openMenu();
  ASSERT_TRUE(tap("playButton"));
  frame();
  ASSERT_TRUE(tap("level0"));
  // A load changes the scene after two frames, so three would already show the gameplay scene if
  // the tap had started one.
  frames(3);
  EXPECT_EQ(flow.sceneName(), "menu");
  EXPECT_TRUE(shown("noInternetMenu"));
  EXPECT_EQ(game.services().eventCount("play_level_00"), 0) << "no event without a connection";
  ASSERT_TRUE(tap("noInternetClose"));
  frame();
  EXPECT_FALSE(shown("noInternetMenu"));
  // Back from the background: the menu checks again.
  game.engine().applicationPause(true);
  // No resume is sent: the pause alone runs the check and brings the closed panel back.
  frame();
  EXPECT_TRUE(shown("noInternetMenu"));
}

TEST_F(OfflineMenu, PausingInTheGameplaySceneShowsNoPanel) {
  openMenu();
  // Built directly, because offline a tap on a level is stopped before it loads anything.
  ASSERT_TRUE(flow.build("gameplay"));
  frames(2);
  game.engine().applicationPause(true);
  game.engine().applicationPause(false);
  EXPECT_FALSE(game.network().panelMenuShown());
  EXPECT_FALSE(game.network().panelUIShown());
}

}  // namespace
}  // namespace rf::testing
