// The menu on the real game: the level list's prices, locks and trials, buying a level
// through the dialog (and the level that comes with owning every other), the starting
// gifts, the map editor's price, the toggles and the captions.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/tarnel_bridge.h"
#include "engine/ui/button.h"
#include "game/base/instantiate_object.h"
#include "game/base/mission_types.h"
#include "game/doll/doll.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/language_pack.h"
#include "game/gameplay/level.h"
#include "game/menu/menu_presentation.h"
#include "game/menu/menu_shop_ui.h"
#include "game/menu/physic_visual_menu.h"
#include "game/player/player_keys.h"
#include "tests/game/menu/menu_fixture.h"

namespace rf::testing {
namespace {

class LevelList : public MenuTest {
 protected:
  // Takes the player's way through the play button. A test may call it again after changing the
  // record: the menu is then built anew, and entries should be fetched again from it.
  void openLevels() {
    openMenu();
    ASSERT_TRUE(tap("playButton"));
    frame();
    ASSERT_TRUE(menu().levelsShown());
  }
  LevelItemUI& entry(int id) {
    LevelItemUI* e = menu().levelItem(id);
    if (!e) ADD_FAILURE() << "no entry for level " << id;
    return *e;
  }
};

TEST_F(LevelList, PricesFollowTheBuyMapRule) {
  struct Case {
    int buyMap;
    int level;
    int charged;
    const char* label;
  };
  // Level 1 costs 1000 and level 3 3500 in the catalogue.
  for (const Case c :
       {Case{0, 1, 500, "1000"}, Case{0, 3, 1750, "3500"}, Case{1, 3, 3500, "3500"}, Case{2, 3, 1750, "3500"}}) {
    // Set before the menu is built, because the entry takes its price from the record then. With 0
    // or 2 the charge is half the catalogue price, 3500 to 1750, and with 1 it is the full price;
    // the label shows the catalogue price in all four cases.
    game.player().set(keys::buy_map, c.buyMap);
    openLevels();
    EXPECT_EQ(entry(c.level).price, c.charged) << "buy_map " << c.buyMap;
    auto* price = entry(c.level).widgets().price.get();
    ASSERT_TRUE(price);
    EXPECT_EQ(price->text(), c.label);
  }
}

TEST_F(LevelList, AnOddPriceIsHalvedTowardZero) {
  // The catalogue belongs to this test's own game, so the changed price reaches no other test.
  // Half of 3001 is 1500.5, charged as 1500, while the label keeps 3001.
  game.catalogue().findLevel(3)->price = 3001;
  openLevels();
  EXPECT_EQ(entry(3).price, 1500);
  EXPECT_EQ(entry(3).widgets().price->text(), "3001");
}

TEST_F(LevelList, ANegativePriceIsNotListed) {
  game.catalogue().findLevel(4)->price = -1;
  openLevels();
  // The entry is not created at all, which is more than hiding it; level 3 shows that the rest of
  // the list is still built.
  EXPECT_EQ(menu().levelItem(4), nullptr);
  EXPECT_NE(menu().levelItem(3), nullptr);
  EXPECT_FALSE(shown("level4"));
}

TEST_F(LevelList, TheListIsBuiltOnceAndLocksShowWhatIsOwned) {
  openLevels();
  const size_t n = menu().levelItems().size();
  EXPECT_EQ(n, game.catalogue().levelList.size());
  ASSERT_TRUE(tap("backButton"));
  frame();
  EXPECT_TRUE(shown("playButton"));
  ASSERT_TRUE(tap("playButton"));
  frame();
  // Going back and opening the list again must not append a second set of entries.
  EXPECT_EQ(menu().levelItems().size(), n);
  // The starting gifts: levels 0 to 2 open, the others locked.
  for (int id : {0, 1, 2}) EXPECT_FALSE(entry(id).locked()) << id;
  for (int id : {3, 4}) EXPECT_TRUE(entry(id).locked()) << id;
  EXPECT_EQ(GameData::of(game.engine()).gameMode, GameMode::NORMAL);
}

TEST_F(LevelList, BuyingALevelThroughTheDialogChargesItsPriceOnce) {
  // Level 3 is charged at half of 3500, so one purchase leaves 5000 - 1750 = 3250.
  game.player().setCoin(5000);
  openLevels();
  ASSERT_TRUE(tap("level3"));
  frame();
  ASSERT_TRUE(shown("buyDialog"));
  EXPECT_EQ(text("buyPrice"), "1750");
  ASSERT_TRUE(tap("buyNoButton"));
  frame();
  EXPECT_FALSE(shown("buyDialog"));
  EXPECT_EQ(game.player().Coin(), 5000) << "no buys nothing";
  ASSERT_TRUE(tap("level3"));
  frame();
  ASSERT_TRUE(tap("buyYesButton"));
  frame();
  EXPECT_EQ(game.player().Coin(), 3250);
  EXPECT_TRUE(owns("LEVEL3"));
  EXPECT_FALSE(entry(3).locked());
  // Both taps on the locked level are counted, the one answered with no as well. The event name
  // pads the level id to two digits.
  EXPECT_EQ(game.services().eventCount("play_level_03"), 2);
  // A retried purchase of the owned level charges nothing.
  menu().unlock();
  // Both steps of the purchase are called directly, because the dialog can no longer be reached by
  // a tap: tapping an owned level plays it.
  menu().ConfirmUnlock("LEVEL3", 1750, &entry(3));
  EXPECT_EQ(game.player().Coin(), 3250);
  // Now owned, a tap plays it.
  ASSERT_TRUE(tap("level3"));
  // The scene changes in a later frame and not within the tap, so the test runs frames for up to a
  // second.
  ASSERT_TRUE(runUntil([&] { return flow.sceneName() == "gameplay"; }, 1));
  EXPECT_EQ(game.catalogue().levelTemplate.get(), game.catalogue().findLevel(3));
  EXPECT_FALSE(game.catalogue().isFreeTrial);
}

TEST_F(LevelList, WithoutEnoughCoinsNoDialogOpens) {
  // One coin less than the 1750 that level 3 is charged at.
  game.player().setCoin(1749);
  openLevels();
  ASSERT_TRUE(tap("level3"));
  frame();
  EXPECT_FALSE(shown("buyDialog"));
  EXPECT_EQ(game.player().Coin(), 1749);
  EXPECT_FALSE(owns("LEVEL3"));
  EXPECT_EQ(flow.sceneName(), "menu");
}

TEST_F(LevelList, TheTrialShowsForAShortBalanceAndStaysWhenCoinsCome) {
  // 100 coins do not cover the 1750 for level 3, which makes its entry offer the trial. The entry
  // is not rebuilt after the balance rises below, so it keeps the offer.
  game.player().setCoin(100);
  openLevels();
  EXPECT_TRUE(entry(3).trialShown());
  EXPECT_FALSE(entry(0).trialShown()) << "an owned level has no trial";
  game.player().setCoin(100000);
  EXPECT_TRUE(entry(3).trialShown()) << "earning coins does not hide it again";
}

TEST_F(LevelList, TheDailyCapHidesTheTrial) {
  struct Case {
    int today;
    bool shownTrial;
  };
  // The cap is 15 trials a day: with 14 played there is room for one more, with 15 there is none.
  // The list is built again for each case, after the counter is set.
  for (const Case c : {Case{14, true}, Case{15, false}}) {
    game.player().set(keys::RewardedLevelPlayToday, c.today);
    openLevels();
    EXPECT_EQ(entry(3).trialShown(), c.shownTrial) << c.today;
  }
}

TEST_F(LevelList, ATrialPlaysOnlyAVideoWatchedToTheEnd) {
  openLevels();
  // The outcome has to be set before the tap that asks for the video.
  game.ads().script(LocalAdProvider::Outcome::Fail);
  ASSERT_TRUE(tap("levelTrial3"));
  frames(2);
  EXPECT_EQ(flow.sceneName(), "menu");
  // A failed video does not use up one of the day's trials; the count rises to 1 after the
  // completed one below.
  EXPECT_EQ(game.player().get(keys::RewardedLevelPlayToday), 0);
  game.ads().script(LocalAdProvider::Outcome::Complete);
  ASSERT_TRUE(tap("levelTrial3"));
  ASSERT_TRUE(runUntil([&] { return flow.sceneName() == "gameplay"; }, 1));
  EXPECT_TRUE(game.catalogue().isFreeTrial);
  EXPECT_EQ(game.catalogue().levelTemplate.get(), game.catalogue().findLevel(3));
  EXPECT_EQ(game.player().get(keys::RewardedLevelPlayToday), 1);
  EXPECT_FALSE(owns("LEVEL3")) << "a trial buys nothing";
  // The event counts taps on the trial button, so the failed attempt is included.
  EXPECT_EQ(game.services().eventCount("trail_level_3"), 2);
}

TEST_F(LevelList, TheThirtyEighthLevelBoughtGrantsTheLastOne) {
  // Every level from 0 to 37 but 3 is owned already.
  std::string owned = "DOLL0";
  for (int id = 0; id <= 37; ++id)
    if (id != 3) owned += "-LEVEL" + std::to_string(id);
  // The record keeps the owned items as one text joined by dashes. The loop adds 37 levels, so
  // buying level 3 makes it 38 and brings the hidden level with it.
  game.player().set(keys::ShopItemOwned, owned);
  game.player().setCoin(2000);
  openLevels();
  const int before = game.player().ZOR_GetAMissionProgressCount(AvatarMissionType::OwnedAllMap, kAvatarOwnedAllMap);
  // The purchase is confirmed directly with the entry's own price, without the dialog; 2000 coins
  // cover the 1750.
  menu().ConfirmUnlock("LEVEL3", entry(3).price, &entry(3));
  EXPECT_TRUE(owns("LEVEL3"));
  EXPECT_TRUE(owns("LEVEL40"));
  // The mission moves by one step for the whole set, and not once for each of the two levels
  // gained here.
  EXPECT_EQ(game.player().ZOR_GetAMissionProgressCount(AvatarMissionType::OwnedAllMap, kAvatarOwnedAllMap), before + 1);
}

TEST_F(LevelList, TheHiddenLevelShowsNothingOfItselfUntilOwned) {
  Level* last = game.catalogue().findLevel(kAllMapsLevelID);
  ASSERT_NE(last, nullptr) << "the content ships the hidden level";
  openLevels();
  LevelItemUI& e = entry(kAllMapsLevelID);
  EXPECT_EQ(e.widgets().name->text(), "??????");
  // A text from the language pack takes the place of a number, and the coin icon is hidden to
  // match.
  EXPECT_EQ(e.widgets().price->text(), game.catalogue().text("ZOR_allmapsunlock"));
  EXPECT_FALSE(e.widgets().coinIcon->visible());
  EXPECT_FALSE(e.trialShown());
  // An empty balance makes other locked levels offer a trial, so this is the case in which the
  // hidden one could show it by mistake.
  game.player().setCoin(0);
  EXPECT_FALSE(e.trialShown()) << "the hidden level never offers a trial";
  // Unlocking changes the existing entry in place: the real name and picture appear without
  // building the list again.
  e.unlock();
  EXPECT_EQ(e.widgets().name->text(), last->displayName());
  EXPECT_EQ(e.widgets().picture->sprite, "level40");
}

TEST_F(LevelList, TheMissionAlertOpensThePopupWithTheRewards) {
  openLevels();
  Level* level = game.catalogue().findLevel(0);
  // The rest of the test depends on level 0 having a mission in the content, so a content change
  // stops it here with a clear message.
  ASSERT_NE(level->specialUnlock.missionType, MissionType::None) << "level 0 ships with a mission";
  ASSERT_TRUE(entry(0).widgets().missionAlert->visible());
  entry(0).OnMissionAlertButton();
  frame();
  ASSERT_TRUE(shown("missionPopup"));
  EXPECT_EQ(text("missionText"), level->GetMissionDesc(&level->specialUnlock));
  const auto rewards = level->missionRewardItems(&level->specialUnlock);
  // One widget is expected for each reward item of the mission. The count covers the whole
  // interface, so rewards left in the tree twice would be found.
  EXPECT_EQ(countWidgets(ui.root(), "missionReward"), static_cast<int>(rewards.size()));
  ASSERT_TRUE(tap("missionCloseButton"));
  frame();
  EXPECT_FALSE(shown("missionPopup"));
}

TEST_F(MenuTest, FreeUnlockGivesTheStartingItemsOnce) {
  openMenu();
  // Opening the menu is enough to receive the gifts; the test has not called FreeUnlock itself
  // yet.
  for (const char* item : {"LEVEL0", "LEVEL1", "LEVEL2", "VEHICLE0", "DOLL0"}) EXPECT_TRUE(owns(item)) << item;
  // Someone who owns all four: nothing changes.
  game.player().setNewVehicleActive(false);
  // The item list, the frame mission's progress and the new-vehicle flag are all noted before the
  // second call, because a repeated gift could leave the list alone and still count as progress or
  // light the flag.
  const int frame1 = game.player().ZOR_GetAFMissionProgressCount(AvatarFrameMissionType::OwnedMap, kFrameOwnedMap);
  const std::string list = game.player().get(keys::ShopItemOwned);
  menu().FreeUnlock();
  EXPECT_EQ(game.player().get(keys::ShopItemOwned), list);
  EXPECT_EQ(game.player().ZOR_GetAFMissionProgressCount(AvatarFrameMissionType::OwnedMap, kFrameOwnedMap), frame1);
  EXPECT_FALSE(game.player().NewVehicleActive());
}

TEST_F(MenuTest, TheEditorCostsTenThousandAndNeedsOneCoinMore) {
  struct Case {
    int coins;
    int left;
    bool bought;
  };
  // The balance has to be greater than the price: exactly 10000 buys nothing, while 10001 buys the
  // editor and leaves 1.
  for (const Case c : {Case{10000, 10000, false}, Case{10001, 1, true}}) {
    // Read this value the other way round from its name: false means not bought yet, and a
    // purchase sets it to true.
    game.player().setEditor_Lock(false);
    game.player().setCoin(c.coins);
    openMenu();
    EXPECT_TRUE(shown("editorLocked"));
    ASSERT_TRUE(tap("editorButton"));
    frame();
    EXPECT_EQ(game.player().Coin(), c.left) << c.coins;
    EXPECT_EQ(game.player().Editor_Lock(), c.bought) << c.coins;
    EXPECT_EQ(shown("editorUnlocked"), c.bought) << c.coins;
    EXPECT_EQ(flow.sceneName(), "menu") << "buying does not enter yet";
  }
}

TEST_F(MenuTest, TheSoundToggleStopsTheMusicAndIsStored) {
  openMenu();
  AudioSource* music = menu().gameObject().getComponent<AudioSource>();
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->isPlaying());
  ASSERT_TRUE(tap("soundToggle"));
  EXPECT_FALSE(music->isPlaying());
  // The default of -1 separates a stored 0 from a setting that was never written.
  EXPECT_EQ(game.player().store().getInt("Sound", -1), 0);
  ASSERT_TRUE(tap("soundToggle"));
  EXPECT_TRUE(music->isPlaying());
  ASSERT_TRUE(tap("slowToggle"));
  // The slow setting is on for a new player, so the first tap turns it off.
  EXPECT_FALSE(game.player().Slow());
}

TEST_F(MenuTest, TheMusicIsPickedFromSeveralTunes) {
  std::set<std::string> picked;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    // The tune is picked while the menu is built, so the seed has to be set first. Fixed seeds
    // make the twelve picks the same on each run.
    game.engine().random().setSeed(seed);
    openMenu();
    AudioSource* music = menu().gameObject().getComponent<AudioSource>();
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->loop);
    // A picked name without a clip in the library would leave the menu silent, so each pick is
    // looked up.
    EXPECT_NE(AudioClipLibrary::of(game.engine()).find(music->clip), nullptr) << music->clip;
    picked.insert(music->clip);
  }
  EXPECT_GE(picked.size(), 3u) << "twelve menu starts heard every tune";
}

class MenuShop : public MenuTest {
 protected:
  MenuShopUI& shop() { return *menu().shop; }
  /// The first priced item of a pool that the new player does not own.
  const InstantiateObject* firstForSale(SHOP_TYPE t) {
    // Empty pool slots, items without a positive price and items already owned are skipped. The
    // owned key is the type name followed by the id, such as VEHICLE3. The result points into the
    // catalogue and is null when nothing is left to buy.
    for (const auto& ref : *game.catalogue().pool(t))
      if (const InstantiateObject* o = ref.get();
          o && o->price > 0 && !game.player().hasShopItem(std::string(shopTypeName(t)) + std::to_string(o->id), o->id))
        return o;
    return nullptr;
  }
};

TEST_F(MenuShop, EachTabListsThePricedItemsOfItsPool) {
  openMenu();
  ASSERT_TRUE(tap("shopButton"));
  frame();
  EXPECT_TRUE(shop().shown());
  EXPECT_FALSE(shown("playButton"));
  struct Case {
    const char* tab;
    SHOP_TYPE t;
  };
  for (const Case c : {Case{"shopVehicleTab", SHOP_TYPE::VEHICLE}, Case{"shopKitTab", SHOP_TYPE::KIT},
                       Case{"shopPropTab", SHOP_TYPE::PROP}, Case{"shopDollTab", SHOP_TYPE::DOLL}}) {
    ASSERT_TRUE(tap(c.tab)) << c.tab;
    frame();
    EXPECT_EQ(shop().category(), c.t);
    size_t priced = 0;
    // The expected number is counted from the pool itself, so new content does not break the test.
    // A price of 0 keeps an item out of the shop.
    for (const auto& ref : *game.catalogue().pool(c.t))
      if (ref && ref->price != 0) ++priced;
    EXPECT_EQ(shop().items().size(), priced) << c.tab;
    EXPECT_EQ(countWidgets(ui.root(), "shopEntry"), 0) << "every entry is named by its id";
    for (const auto& item : shop().items()) {
      EXPECT_NE(item->price, 0);
      // The entry's key has to match the form used in the owned list, otherwise a bought item
      // would still look locked.
      EXPECT_EQ(item->itemString, std::string(shopTypeName(c.t)) + std::to_string(item->id));
    }
  }
  ASSERT_TRUE(tap("shopCloseButton"));
  frame();
  EXPECT_FALSE(shop().shown());
  EXPECT_TRUE(shown("playButton"));
}

TEST_F(MenuShop, ATapBuysAtOnceWhatTheBalanceCovers) {
  openMenu();
  const InstantiateObject* item = firstForSale(SHOP_TYPE::VEHICLE);
  ASSERT_TRUE(item) << "no vehicle for sale in the content";
  const std::string key = "VEHICLE" + std::to_string(item->id);
  // One coin below the price first, then exactly the price: the two sides of the purchase limit.
  game.player().setCoin(item->price - 1);
  shop().ShowShopVehicle();
  frame();
  ShopItemMenu* entry = shop().item(item->id);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->locked());
  EXPECT_FALSE(entry->affordableLook());
  // The tap itself succeeds, since a locked entry still takes it; what must not happen is the
  // purchase.
  ASSERT_TRUE(tap("shopItem" + std::to_string(item->id)));
  EXPECT_FALSE(owns(key)) << "one coin short";
  // Exactly the price: the grey look, and still buyable.
  game.player().setCoin(item->price);
  // The look and the purchase use different limits: the bright look needs more than the price,
  // buying needs at least the price. With a balance equal to the price the entry is grey and can
  // still be bought.
  EXPECT_FALSE(entry->affordableLook());
  ASSERT_TRUE(tap("shopItem" + std::to_string(item->id)));
  EXPECT_TRUE(owns(key));
  EXPECT_EQ(game.player().Coin(), 0);
  EXPECT_FALSE(entry->locked());
  EXPECT_TRUE(game.player().NewVehicleActive());
  // Owned: taps and retries charge nothing.
  game.player().setCoin(item->price * 2);
  ASSERT_TRUE(tap("shopItem" + std::to_string(item->id)));
  // A purchase repeated without a tap must not charge either, so the confirming call is made
  // directly on the owned item.
  shop().unlock();
  EXPECT_EQ(game.player().Coin(), item->price * 2);
  EXPECT_TRUE(entry->affordableLook()) << "a balance above the price";
}

TEST_F(MenuTest, TheMainButtonsRiseIntoPlaceOneAfterAnother) {
  openMenu();
  // 90 frames are 1.5 s, enough for the entrance of the newly opened menu to end, so the positions
  // read next are the resting places.
  frames(90);
  ui::Widget* play = ui.find("playButton");
  ui::Widget* shop = ui.find("shopButton");
  ASSERT_TRUE(play && shop);
  const ui::Vec2 playRest = play->position(), shopRest = shop->position();
  // Going to the level list and back starts the entrance again, this time with known resting
  // places to compare with.
  ASSERT_TRUE(tap("playButton"));
  frame();
  ASSERT_TRUE(tap("backButton"));
  frame();
  EXPECT_GT(play->position().y, playRest.y + 100) << "starts below its place";
  // After one frame the shop button is still the full rise below its place, while the play button
  // has started. Positions grow downward, so below means a larger y.
  EXPECT_FLOAT_EQ(shop->position().y, shopRest.y + MenuButtonAnimation::kRise) << "the next one waits its turn";
  frames(90);
  EXPECT_FLOAT_EQ(play->position().y, playRest.y);
  EXPECT_FLOAT_EQ(shop->position().y, shopRest.y);
}

TEST_F(MenuTest, TheDotsFollowTheRecordEveryFrame) {
  openMenu();
  auto* dots = menu().gameObject().getComponent<MenuButtonAnimation>();
  ASSERT_TRUE(dots);
  frame();
  // Dot 0 stands for achievements, 1 for spins and 2 for the online bonus. A new player has
  // nothing waiting on any of them.
  for (int id = 0; id < 3; ++id) EXPECT_FALSE(dots->dotShown(id)) << id;
  game.player().setSpin(1);
  frame();
  EXPECT_TRUE(dots->dotShown(1)) << "one spin";
  // The counted spin is taken away first, so dot 1 can be lit by the free spin alone.
  game.player().setSpin(0);
  game.player().setZOR_FreeSpin(true);
  game.player().setZOR_OnlineBonus(true);
  frame();
  EXPECT_TRUE(dots->dotShown(1)) << "a free spin";
  EXPECT_TRUE(dots->dotShown(2));
  // Nothing was collected or reached in the achievements, so the other two dots must not light
  // this one.
  EXPECT_FALSE(dots->dotShown(0));
}

TEST_F(MenuTest, TheToastShowsItsTextForFiveSeconds) {
  struct Case {
    int id;
    const char* key;
  };
  // Id 3 has no text of its own: the toast still appears, with an empty label.
  for (const Case c : {Case{0, "ZOR_notify_achie_ready"}, Case{2, "ZOR_notify_reward_ready"}, Case{3, nullptr}}) {
    openMenu();
    auto* toast = menu().gameObject().getComponent<ZOR_Notification>();
    ASSERT_TRUE(toast);
    toast->SetNotify(c.id);
    frame();
    EXPECT_TRUE(toast->shown()) << c.id;
    EXPECT_EQ(text("toastText"), c.key ? game.catalogue().text(c.key) : "") << c.id;
    // If the pack gave an empty text for the key, the comparison above would pass with an empty
    // toast; this check rules that out.
    if (c.key) {
      EXPECT_FALSE(text("toastText").empty());
    }
    // Measured in game time because the showcase behind the menu speeds it up: at four times
    // normal speed, 4.8 s pass in about 72 frames. The next 0.3 s bring the total to 5.1 s, just
    // past the toast's time.
    advanceScaled(4.8);
    EXPECT_TRUE(toast->shown()) << "still up before 5 s of game time";
    advanceScaled(0.3);
    frames(40);  // the slide out, in real time
    EXPECT_FALSE(toast->shown()) << "gone after 5 s and its slide";
  }
}

TEST_F(MenuTest, TheShowcaseLaunchesADollAtFourTimesSpeedAndStartsAgainEvery20Seconds) {
  openMenu();
  auto* show = game.engine().scene().findComponent<PhysicVisualMenu>();
  ASSERT_TRUE(show);
  // The first run starts with the menu itself, so the count is already 1 after one frame.
  EXPECT_EQ(show->runs(), 1);
  GameObject* doll = show->doll();
  ASSERT_TRUE(doll && show->vehicle() && show->wall());
  // The launch follows shortly after the start of a run, so a little game time passes before the
  // speed and the doll are checked.
  advanceScaled(0.2);
  EXPECT_FLOAT_EQ(game.engine().time().timeScale(), PhysicVisualMenu::kTimeScale);
  EXPECT_TRUE(doll->getComponent<Doll>()->simulated) << "launched";
  // With the 0.2 s before, this goes just past one restart interval: the second run has begun and
  // the third is still far off.
  advanceScaled(PhysicVisualMenu::kRestartSeconds);
  EXPECT_EQ(show->runs(), 2);
  EXPECT_NE(show->doll(), nullptr);
  EXPECT_NE(show->doll(), doll) << "a new doll for the new run";
  // Nothing of it counts: no coins, no dismount missions.
  EXPECT_EQ(game.player().Coin(), 0);
  EXPECT_EQ(game.player().ZOR_GetMissionProgressCount(DailyMissionType::Dismount), 0);
  // Leaving for a level brings the time back to normal speed.
  menu().LoadLevel(game.catalogue().findLevel(0), false);
  // The controller does not exist until the gameplay scene is built, so it is tested for null
  // before its state is read.
  ASSERT_TRUE(runUntil([&] { return game.controller() && game.controller()->State() == GAMESTATE::PREGAME_READY; }, 3));
  EXPECT_FLOAT_EQ(game.engine().time().timeScale(), 1);
}

TEST_F(MenuTest, APlayersBuildHasNoCoinButton) {
  openMenu();
  // The button has to exist exactly when the build has the developer aids, so this line holds for
  // both kinds of build; the check below is compiled for builds without the macro.
  EXPECT_EQ(ui.find("coinButton") != nullptr, developerBuild());
#ifndef RAGFALL_DEVELOPER
  EXPECT_FALSE(developerBuild()) << "the developer aids are off unless the build asks for them";
#endif
}

class MenuCaptions : public MenuTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The language has to reach the base class here, because the game reads it while it is built.
  // GetParam can already be used in a fixture's constructor.
  MenuCaptions() : MenuTest(NetworkOverride::Online, GetParam()) {}
};

TEST_P(MenuCaptions, EveryCaptionHasItsTextInThePack) {
  openMenu();
  const LanguagePack& pack = game.catalogue().selectedLangpack();
  const MenuMultilang& lang = menu().menuLang;
  for (const auto& [label, key] : lang.captionTable()) {
    // The table holds the address of each label's pointer, so a label that this menu did not
    // create shows up as an empty pointer.
    if (!label->get()) continue;  // the daily and achievement panels bring theirs
    // The key is looked up on its own first: comparing texts alone would not tell a missing key
    // from a translated caption.
    EXPECT_TRUE(pack.has(key)) << GetParam() << ": " << key;
    EXPECT_EQ((*label)->text(), pack.text(key)) << key;
  }
  for (const auto& [label, key] : lang.moreCaptions) {
    // Unlike the table above, each of these captions must have its label, so an empty pointer
    // stops the test.
    ASSERT_TRUE(label.get()) << key;
    EXPECT_TRUE(pack.has(key)) << GetParam() << ": " << key;
    EXPECT_FALSE(label->text().empty()) << GetParam() << ": " << key;
  }
  // Each shop tab reads its own category.
  EXPECT_EQ(text("lbprop"), pack.text("kit"));
  // The label names are crossed: lbprop carries the kit text and lbkit the prop text. The last
  // check finds lbprop inside the kit tab, so that tab shows the right word, and renaming one side
  // alone would swap the captions.
  EXPECT_EQ(text("lbkit"), pack.text("prop"));
  EXPECT_EQ(ui.find("shopKitTab")->find("lbprop") != nullptr, true);
}

// Each pack runs as a test of its own, so a key missing in one language does not hide the results
// of the others.
INSTANTIATE_TEST_SUITE_P(Packs, MenuCaptions, ::testing::Values("en", "ru", "de", "es", "it", "zh"));

}  // namespace
}  // namespace rf::testing
