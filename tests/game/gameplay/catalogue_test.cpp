// The catalogue: level order, language choice and lookup, the online-time countdown, the
// achievement flag, and the shipped content and language packs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/template_library.h"
#include "game/base/ground.h"
#include "game/base/instantiate_object.h"
#include "game/doll/doll.h"
#include "game/gameplay/bounce_when_hit.h"
#include "game/gameplay/content_loader.h"
#include "game/gameplay/game_achievement.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level.h"
#include "game/gameplay/prop_placer.h"
#include "game/gameplay/random_hexagon.h"
#include "game/startup/game_bootstrap.h"
#include "tests/game/gameplay/catalogue_fixture.h"
#include "tests/support/file_bytes.h"

namespace rf {
namespace {

namespace fs = std::filesystem;
using testing::CatalogueTest;
using testing::fileBytes;
using testing::LogCapture;

// Creates missing folders first, since an ofstream does not. The stream is a temporary that closes
// at the end of its statement, so the text is on disk before the caller goes on, and binary mode
// keeps the bytes as given.
void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// --- level order -------------------------------------------------------------------------------

TEST_F(CatalogueTest, LevelsAreSortedByTheExchangeProcedureNotAStableSort) {
  struct Case {
    std::vector<std::pair<const char*, int>> given;  // name, price
    std::vector<const char*> expected;
  };
  // The second row, swapping whenever a later entry is cheaper than the current one: top, first,
  // zero, second becomes zero, top, first, second, then zero, first, top, second, and last zero,
  // first, second, top. A stable sort would agree there but give zero, a, b for the first row.
  // Equal prices are not swapped with each other, as the third row shows.
  const Case cases[] = {
      // Swapping a with 0 carries a past b: equal prices change order.
      {{{"a", 500}, {"b", 500}, {"zero", 0}}, {"zero", "b", "a"}},
      {{{"top", 1000}, {"first", 500}, {"zero", 0}, {"second", 500}}, {"zero", "first", "second", "top"}},
      {{{"x", 0}, {"y", 0}, {"z", 0}}, {"x", "y", "z"}},
      {{{"only", 7}}, {"only"}},
      {{}, {}},
  };
  GameFlowData data(engine);
  for (const Case& c : cases) {
    // One catalogue serves each case in turn, so the list is emptied first; the levels of earlier
    // cases stay in the scene but are no longer sorted.
    data.levelList.clear();
    for (auto& [name, price] : c.given) {
      auto& level = scene().createObject(name).addComponent<Level>();
      level.price = price;
      data.levelList.emplace_back(&level);
    }
    data.SortLevels();
    std::vector<std::string> got;
    for (auto& l : data.levelList) got.push_back(l->gameObject().name());
    EXPECT_EQ(got, std::vector<std::string>(c.expected.begin(), c.expected.end()));
  }
}

// --- languages ---------------------------------------------------------------------------------

/// A catalogue whose six packs each answer "which" with their own language.
void fillMarkedPacks(GameFlowData& data) {
  // The key only_en exists in this pack alone, so a lookup that fell back to English would give
  // itself away.
  data.langEngPack = R"({"which": "en", "only_en": "english only"})";
  data.langRusPack = R"({"which": "ru"})";
  data.langGerPack = R"({"which": "de"})";
  data.langSpnPack = R"({"which": "es"})";
  data.langItaPack = R"({"which": "it"})";
  data.langChiPack = R"({"which": "zh"})";
}

TEST_F(CatalogueTest, TheDeviceLanguagePicksOnePackAndOnlyPlainChineseGetsChinese) {
  struct Case {
    const char* locale;
    const char* pack;
  };
  // For Italian, German, Russian and Spanish the region and encoding make no difference. Chinese
  // counts only as the bare "zh"; with a region or script it gets English, as do languages without
  // a pack.
  const Case cases[] = {
      {"it_IT.UTF-8", "it"}, {"de_AT", "de"}, {"ru_RU.UTF-8", "ru"}, {"es_MX", "es"},
      {"en_GB", "en"},       {"pt_BR", "en"}, {"fr_FR", "en"},       {"C", "en"},
      {"zh", "zh"},          {"zh_CN", "en"}, {"zh_TW", "en"},       {"zh_Hant_HK", "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    GameFlowData data(engine, DeviceLanguage::fromLocale(c.locale));
    fillMarkedPacks(data);
    // LoadLanguagleFile() returns the problems it met, so an empty result means that all six packs
    // were read without complaint.
    EXPECT_TRUE(data.LoadLanguagleFile().empty());
    EXPECT_EQ(data.text("which"), c.pack);
    // Compares addresses: the selected pack must be the very object that packFor() returns for the
    // language, not a copy with equal texts.
    EXPECT_EQ(&data.selectedLangpack(), &data.packFor(data.deviceLanguage().language()));
  }
}

TEST_F(CatalogueTest, AMissingKeyIsTheEmptyTextAndABrokenPackIsEmptyNotFatal) {
  GameFlowData data(engine, DeviceLanguage(SystemLanguage::German));
  fillMarkedPacks(data);
  data.langGerPack = R"({"which": "de", "count": 3, "fine": "gut"})";
  data.langItaPack = "{ not json";
  // The capture has to exist before the packs are loaded, or the log lines counted at the end
  // would be missed.
  LogCapture errors;
  auto problems = data.LoadLanguagleFile();

  EXPECT_EQ(data.text("only_en"), "") << "no falling back to English for a key the pack lacks";
  EXPECT_EQ(data.text("no such key"), "");
  EXPECT_EQ(data.text("count"), "") << "a value that is not a text is left out";
  EXPECT_EQ(data.text("fine"), "gut");
  EXPECT_TRUE(data.langITA.empty());
  EXPECT_EQ(data.langEN.text("which"), "en") << "the other packs still load";
  // One problem for the number under "count" and one for the Italian text that does not parse.
  // Their order, German before Italian, is relied on by the next two checks.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("/count"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("it.json"), std::string::npos) << problems[1];
  EXPECT_EQ(errors.errorLines().size(), 2u) << "each problem is one log line";
}

// --- online time -------------------------------------------------------------------------------

TEST_F(CatalogueTest, OnlineTimeCountsDownInRealTimeThroughPauseAndSceneChanges) {
  // The record is created before the catalogue, so the catalogue finds the mission's target when
  // its first frame starts the countdown.
  auto& r = record();
  r.setZOR_OnlinePlayTime(10);
  r.ZOR_SetMissionProgressCount(DailyMissionType::Online, 4);
  auto& data = engine.emplace<GameFlowData>(engine);
  // A quarter of a second has an exact binary form, so the frames add up without rounding and the
  // checks can sit right on the 600 s boundary.
  loop.setFrameSeconds(0.25f);
  engine.time().setTimeScale(0);  // paused from the start: the countdown does not care

  loop.frame();  // the first frame starts it
  EXPECT_TRUE(data.onlineCountdownRunning());
  // The target is held in minutes and the countdown in seconds: 10 x 60 = 600.
  EXPECT_EQ(data.onlineTimePlay, 600);
  EXPECT_EQ(r.ZOR_GetMissionProgressCount(DailyMissionType::Online), 0) << "progress starts again";

  loop.advance(300);
  EXPECT_EQ(data.onlineTimePlay, 300);
  // The catalogue belongs to the engine and not to the scene, so the 300 s still to go survive the
  // change.
  engine.loadScene("menu");
  engine.time().setTimeScale(0.25f);
  loop.advance(299.5);
  // 300 + 299.5 = 599.5 s have passed, half a second short of the target, although the time scale
  // was 0 and then 0.25.
  EXPECT_EQ(r.ZOR_GetMissionDone(DailyMissionType::Online), 0);
  loop.advance(0.5);
  EXPECT_EQ(r.ZOR_GetMissionDone(DailyMissionType::Online), 1);
  EXPECT_EQ(data.onlineTimePlay, 0);
  loop.advance(3);
  EXPECT_EQ(data.onlineTimePlay, 0) << "what is left never shows below 0";
  EXPECT_FALSE(data.onlineCountdownRunning()) << "a reached mission needs no countdown";
}

TEST_F(CatalogueTest, ANewOnlineTargetReplacesTheRunningCountdown) {
  auto& r = record();
  auto& data = engine.emplace<GameFlowData>(engine);
  loop.setFrameSeconds(0.25f);
  // Starting and finishing take separate frames: even with nothing to wait for, the mission is not
  // yet done after the first one.
  loop.frame();
  EXPECT_EQ(r.ZOR_GetMissionDone(DailyMissionType::Online), 0) << "the first frame starts it";
  loop.frame();
  EXPECT_EQ(r.ZOR_GetMissionDone(DailyMissionType::Online), 1) << "a first install's target of 0 minutes completes";

  // The day's missions are rolled: a new target and a fresh state, the countdown again.
  r.ZOR_SetMissionDone(DailyMissionType::Online, 0);
  r.setZOR_OnlinePlayTime(2);
  // Changing the target in the record is not enough; CheckOnlineTime() reads it and starts the
  // countdown again. The mission's done state was cleared before, because a finished mission
  // starts none.
  data.CheckOnlineTime();
  loop.advance(60);
  r.setZOR_OnlinePlayTime(3);
  data.CheckOnlineTime();  // rolled again: only the newest countdown runs
  EXPECT_EQ(data.onlineTimePlay, 180);
  // The replaced countdown had 60 of its 120 s left. Had it kept running, it would have completed
  // the mission long before this point.
  loop.advance(179.5);
  EXPECT_EQ(r.ZOR_GetMissionDone(DailyMissionType::Online), 0) << "the first countdown's end (at 60 s) is gone";
  loop.advance(0.5);
  EXPECT_EQ(r.ZOR_GetMissionDone(DailyMissionType::Online), 1);
}

TEST_F(CatalogueTest, NoOnlineCountdownWhenTheMissionIsAlreadyDone) {
  auto& r = record();
  r.setZOR_OnlinePlayTime(10);
  r.ZOR_SetMissionDone(DailyMissionType::Online, 1);
  r.ZOR_SetMissionProgressCount(DailyMissionType::Online, 4);
  auto& data = engine.emplace<GameFlowData>(engine);
  loop.advance(2);
  EXPECT_FALSE(data.onlineCountdownRunning());
  EXPECT_EQ(data.onlineTimePlay, 0);
  // The 4 is still there because the reset of the progress belongs to starting a countdown, and
  // none was started.
  EXPECT_EQ(r.ZOR_GetMissionProgressCount(DailyMissionType::Online), 4);
}

// --- achievements ------------------------------------------------------------------------------

/// An achievement whose state the test sets; the real ones keep it in the store.
struct SetAchievement : GameAchievement {
  // In these tests state 0 is in progress, 1 is ready to collect and 2 is finished. The two
  // counters just record calls, so an update or a reward never changes the state.
  int state = 0, rewards = 0, updates = 0;
  // achieID is a member of the base class, which a constructor's initialiser list cannot set, so
  // it is assigned in the body.
  explicit SetAchievement(int id, int s = 0) : state(s) { achieID = id; }
  int CurrentState() const override { return state; }
  int RewardCount() const override { return rewards; }
  void UpdateAchievement(int64_t) override { ++updates; }
  bool CheckAchievement() const override { return state == 1; }
  void TakeReward() override { ++rewards; }
};

TEST_F(CatalogueTest, TheAchievementFlagFollowsTheFirstAchievementThatIsNotInProgress) {
  auto& r = record();
  auto& data = engine.emplace<GameFlowData>(engine);
  auto finished = std::make_shared<SetAchievement>(0, 2);
  auto waiting = std::make_shared<SetAchievement>(1, 1);
  auto running = std::make_shared<SetAchievement>(2, 0);
  // Pool order decides the flag. The one in progress is passed over, the finished one is the first
  // that is not in progress, and since it cannot be collected the flag stays off.
  data.achievementPool = {running, finished, waiting};
  loop.frame();
  loop.frame();
  EXPECT_FALSE(r.ZOR_Achie()) << "a finished one ahead hides a later collectable one";
  EXPECT_EQ(waiting->achieState, 1) << "states are cached every frame";

  // With the finished one back in progress, the search reaches the waiting one in state 1, and the
  // flag goes on.
  finished->state = 0;
  loop.frame();
  EXPECT_TRUE(r.ZOR_Achie());
  waiting->state = 0;
  loop.frame();
  EXPECT_FALSE(r.ZOR_Achie());

  // Lookups by id: every holder of the id is updated, the first answers.
  auto twin = std::make_shared<SetAchievement>(1, 2);
  data.achievementPool.push_back(twin);
  data.UpdateAchievement(1, 5);
  // Both hold id 1, so the single call must reach each of them once; stopping at the first match
  // would give 1.
  EXPECT_EQ(waiting->updates + twin->updates, 2);
  // An id that nothing holds answers false instead of failing.
  EXPECT_FALSE(data.CheckAchievement(7));
  EXPECT_FALSE(data.IsMaxReward(7));
  // By now the twin is the only one in state 2, the others having been set back to 0.
  EXPECT_EQ(data.CountComplete(), 1);
}

// --- mission rewards ---------------------------------------------------------------------------

TEST_F(CatalogueTest, AMissionListsItsRewardsFromThePoolsAndTheLevelList) {
  auto& r = record();
  auto& data = engine.emplace<GameFlowData>(engine, DeviceLanguage(SystemLanguage::English));
  // {0} stands for the required count. The "(1/3)" expected further down is not part of this text,
  // so GetMissionDesc() adds it.
  data.langEngPack = R"({"unlockmissionplay": "Play {0} times"})";
  data.LoadLanguagleFile();
  auto& van = scene().createObject("Van").addComponent<InstantiateObject>();
  van.id = 6;
  van.itemName = "Old Van";
  data.vehiclePool.emplace_back(&van);
  auto& tower = scene().createObject("Tower").addComponent<Level>();
  tower.levelID = 5;
  tower.levelName = "tower";
  data.levelList.emplace_back(&tower);
  // This level is just the one being asked. It is not in levelList, so it cannot turn up as a
  // reward itself.
  Level& here = scene().createObject("Here").addComponent<Level>();

  auto mission = [](MissionType type, SHOP_TYPE first, int firstId, SHOP_TYPE second, int secondId) {
    UnlockMission m;
    m.missionType = type;
    m.requireTime = 3;
    m.unlockTypeFirst = first;
    m.unlockSIDFirst = firstId;
    m.unlockTypeSecond = second;
    m.unlockSIDSecond = secondId;
    return m;
  };
  using Items = std::vector<MissionRewardItem>;
  struct Case {
    UnlockMission m;
    Items expected;
  };
  // The first row shows both kinds of entry: an item takes its name from the pool and carries no
  // amount, a coin reward carries its amount. In the second row the 99 is ignored because the type
  // is NONE. The last row lists nothing despite its 100 coins, because the mission itself has type
  // None.
  const Case cases[] = {
      {mission(MissionType::Play, SHOP_TYPE::VEHICLE, 6, SHOP_TYPE::COIN, 500),
       {{"Old Van", false, "vehicle6", 0}, {"Coin", false, "gold", 500}}},
      {mission(MissionType::Play, SHOP_TYPE::LEVEL, 5, SHOP_TYPE::NONE, 99), {{"tower", true, "level5", 0}}},
      {mission(MissionType::Play, SHOP_TYPE::VEHICLE, 8, SHOP_TYPE::LEVEL, 2), {}},  // ids nothing has
      {mission(MissionType::None, SHOP_TYPE::COIN, 100, SHOP_TYPE::NONE, 0), {}},
  };
  for (const Case& c : cases) {
    std::vector<MissionRewardItem> shown;
    here.ShowMissionReward(&c.m, [&](const MissionRewardItem& item) { shown.push_back(item); });
    EXPECT_EQ(shown, c.expected);
  }

  UnlockMission play = mission(MissionType::Play, SHOP_TYPE::LEVEL, 5, SHOP_TYPE::NONE, 0);
  // Records one play in the player's record, which is where the 1 in "(1/3)" comes from; the 3 is
  // requireTime.
  play.AddUnlock(r, 0, false, 0, 0, 0, 0);
  EXPECT_EQ(here.GetMissionDesc(&play), "Play 3 times (1/3)");
  // No mission is a valid argument and gives an empty description.
  EXPECT_EQ(here.GetMissionDesc(nullptr), "");
}

// --- shipped content ---------------------------------------------------------------------------

TEST(ShippedContent, EveryTemplateLoadsAtStartUpAndTheFiveLevelsAreComplete) {
  // Through the real start-up, so every component type the game registers is there and
  // nothing more.
  testing::TempDir dir;
  // Placed before the game is built, so that error lines logged during start-up are caught.
  LogCapture errors;
  GameBootstrap game({.seed = 1, .dataDir = dir.path(), .lang = "en", .contentDir = {}});
  for (auto& e : game.contentReport().errors) ADD_FAILURE() << e;
  // GoogleTest evaluates the streamed message only when the check fails, so front() is never
  // called on an empty list.
  EXPECT_TRUE(errors.errorLines().empty()) << errors.errorLines().front();
  GameFlowData& data = game.catalogue();
  PhysicsWorld& physics = game.physics();
  HeadlessLoop& loop = game.loop();
  // Asks the engine on each call instead of keeping a reference, so the code below works on the
  // scene that is current at that moment.
  auto scene = [&]() -> Scene& { return game.engine().scene(); };

  // The position in this list is the level id, which the loop over findLevel() relies on. More
  // levels than these may ship; just these five have their titles checked.
  const std::vector<std::string> titles = {"simple stairs", "stair and slides", "space slides", "the hole", "high way"};
  ASSERT_GE(data.levelList.size(), titles.size());
  std::set<int> ids;
  int withSlots = 0, withBouncer = 0;
  for (auto& ref : data.levelList) {
    Level& level = *ref;
    SCOPED_TRACE(level.levelName);
    EXPECT_TRUE(ids.insert(level.levelID).second) << "level ids are unique";
    // These two checks stop the test on failure, because both spawns are dereferenced further
    // down.
    ASSERT_TRUE(level.noVehicleSpawn);
    ASSERT_TRUE(level.vehicleSpawn);
    EXPECT_NE(level.noVehicleSpawn.get(), level.vehicleSpawn.get());
    EXPECT_FALSE(level.points.empty());
    EXPECT_NE(level.specialUnlock.missionType, MissionType::None);
    EXPECT_GT(level.specialUnlock.requireTime, 0);

    GameObject& root = level.gameObject();
    EXPECT_GE(root.getComponentsInChildren<Ground>(true).size(), 3u);
    if (!root.getComponentsInChildren<PropPlacer>(true).empty()) ++withSlots;
    if (!root.getComponentsInChildren<BounceWhenHit>(true).empty()) ++withBouncer;
    // The decorations as authored already lie where the scatter would put them.
    auto groups = root.getComponentsInChildren<RandomHexagon>(true);
    EXPECT_FALSE(groups.empty());
    for (auto* g : groups)
      for (auto* child : g->transform().children()) {
        // The bounds store the lowest allowed value in x and the highest in y, for either axis,
        // and are compared with positions relative to the group, not to the world.
        Vec3 p = child->localPosition();
        EXPECT_TRUE(p.x >= level.xBound.x && p.x <= level.xBound.y && p.y >= level.yBound.x && p.y <= level.yBound.y)
            << child->gameObject().name();
      }
    // The doll starts above solid ground: a ray straight down from the spawn meets a
    // surface within a couple of metres.
    for (GameObject* spawn : {level.noVehicleSpawn.get(), level.vehicleSpawn.get()}) {
      GameObject& copy = scene().instantiate(root);
      // The spawn pointer belongs to the template, so its counterpart in the copy is looked up by
      // name to get the place where the ray must start.
      Vec3 at = copy.transform().find(spawn->name())->position();
      // A frame runs before the ray is cast, so that physics takes in the new copy. Another
      // follows its destruction, because ground left over from one copy could be hit by the next
      // ray and hide a gap.
      loop.frame();
      auto hit = physics.raycast(at, {0, -1, 0}, 3.0f, layers::kGroundMask);
      EXPECT_TRUE(hit.has_value()) << spawn->name();
      scene().destroy(copy);
      loop.frame();
    }
  }
  for (int id = 0; id < static_cast<int>(titles.size()); ++id) {
    Level* level = data.findLevel(id);
    ASSERT_NE(level, nullptr) << "level " << id;
    EXPECT_EQ(level->levelName, titles[id]);
  }
  EXPECT_EQ(data.findLevel(0)->price, 0) << "the first level is free";
  // The list is sorted by price, so a free level has to be at its front.
  EXPECT_EQ(data.levelList.front()->price, 0);
  EXPECT_GE(withSlots, 3);
  EXPECT_GE(withBouncer, 1);
  // Strictly rising ids prove two things at once: each pool is sorted and no id occurs twice in
  // it. Starting at 1 makes empty and one-item pools pass without a comparison.
  for (auto* pool : {&data.dollPool, &data.vehiclePool, &data.kitPool, &data.propPool})
    for (size_t i = 1; i < pool->size(); ++i) EXPECT_LT((*pool)[i - 1]->id, (*pool)[i]->id);
}

TEST(ShippedContent, AFullPowerLaunchRunsDownEachCourseAndComesToRest) {
  testing::TempDir dir;
  for (int id = 0; id < 5; ++id) {
    SCOPED_TRACE(::testing::Message() << "level " << id);
    // Each level gets a data folder of its own, so a result saved in one run cannot affect the
    // next, and the fixed seed gives every run the same starting point.
    GameBootstrap game({.seed = 3, .dataDir = dir.path() / std::to_string(id), .lang = "en", .contentDir = {}});
    Level* level = game.catalogue().findLevel(id);
    ASSERT_NE(level, nullptr);
    game.enterGameplay(*level);
    HeadlessLoop& loop = game.loop();
    // The controller is tested for null before its state is read, since it may not be there yet
    // while gameplay is being set up.
    ASSERT_TRUE(
        loop.runUntil([&] { return game.controller() && game.controller()->State() == GAMESTATE::PREGAME_READY; }, 1));
    GameController& gc = *game.controller();
    ASSERT_TRUE(gc.currentDoll);
    // Copied before the launch, because the distance and the drop are measured from here.
    Vec3 start = gc.currentDoll->transformToFollow()->position();
    gc.startSimulate(1.0f);
    // Decline the lightning offer whenever it shows, as a player who wants the result would.
    bool ended = loop.runUntil(
        [&] {
          if (gc.panelResetShown()) gc.SetDisablePanelReset();
          return gc.State() == GAMESTATE::POSTGAME;
        },
        95);
    ASSERT_TRUE(ended);
    EXPECT_EQ(gc.endReason(), GameController::EndReason::Countdown) << "the doll settles before the cap";
    Vec3 end = gc.currentDoll->transformToFollow()->position();
    EXPECT_GT(end.x - start.x, 12.0f) << "it got well into the course";
    EXPECT_LT(end.y, start.y - 5.0f) << "and down it";
    EXPECT_GT(gc.score.totalScore, 0);
  }
}

TEST_F(CatalogueTest, ABrokenContentFileIsReportedWithFileAndPathAndTheRestLoads) {
  fs::path content = dir.path() / "content";
  const std::string good = R"({"name": "good", "components": [{"type": "Level", "levelID": 3, "price": 10,
      "noVehicleSpawn": "A", "vehicleSpawn": "B"}], "children": [{"name": "A"}, {"name": "B"}]})";
  // The spawns are given as names and the two children bear them, so this file is complete and
  // takes level id 3.
  writeFile(content / "levels" / "a_good.json", good);
  // The key is misspelt: levelId instead of levelID. The loader must report the unknown field with
  // its path and not quietly leave the level without an id.
  writeFile(content / "levels" / "b_typo.json", R"({"name": "typo", "components": [{"type": "Level", "levelId": 4}]})");
  writeFile(
      content / "levels" / "c_twin.json",
      R"({"name": "twin", "components": [{"type": "Level", "levelID": 3, "noVehicleSpawn": "", "vehicleSpawn": ""}]})");
  writeFile(content / "levels" / "d_cut.json", R"({"name": "cut", "compo)");
  // A prop without an InstantiateObject component has neither id nor name and cannot enter the
  // pool.
  writeFile(content / "props" / "p_plain.json", R"({"name": "plain"})");
  writeFile(content / "props" / "p_item.json",
            R"({"name": "saw", "components": [{"type": "InstantiateObject", "id": 2, "itemName": "Saw"}]})");
  // Takes id 0, so that if the missing id in p_noid.json were read as 0, it would show up as a
  // duplicate.
  writeFile(content / "props" / "p_a_zero.json",
            R"({"name": "zero", "components": [{"type": "InstantiateObject", "id": 0, "itemName": "Zero"}]})");
  writeFile(content / "props" / "p_noid.json",
            R"({"name": "noid", "components": [{"type": "InstantiateObject", "itemName": "Nameless"}]})");
  writeFile(content / "lang" / "en.json", R"({"score": "Score"})");

  GameFlowData data(engine, DeviceLanguage(SystemLanguage::English));
  LogCapture errors;
  ContentLoadReport report = loadContent(engine, data, content);

  // The three are good, saw and zero. Each other level or prop file has one fault and is left out
  // without stopping the rest.
  EXPECT_EQ(report.loaded, 3);
  ASSERT_EQ(data.levelList.size(), 1u);
  EXPECT_EQ(data.levelList[0]->gameObject().name(), "good");
  ASSERT_EQ(data.propPool.size(), 2u);
  EXPECT_EQ(data.findItem(SHOP_TYPE::PROP, 2)->itemName, "Saw");
  EXPECT_EQ(data.text("score"), "Score");

  auto reported = [&](const std::string& file, const std::string& part) {
    // File name and detail must appear in the same entry; found in two different errors they would
    // prove nothing about that file.
    for (auto& e : report.errors)
      if (e.find(file) != std::string::npos && e.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(reported("b_typo.json", "/components/0/levelId"));
  EXPECT_TRUE(reported("c_twin.json", "level id 3"));
  EXPECT_TRUE(reported("d_cut.json", "JSON"));
  EXPECT_TRUE(reported("p_plain.json", "item identity"));
  EXPECT_TRUE(reported("p_noid.json", "the item has no \"id\""));
  EXPECT_FALSE(reported("p_noid.json", "already taken")) << "a missing id is not the id 0";
  // Only the English pack was written, so the absent ones are reported as well while the English
  // text still loads.
  EXPECT_TRUE(reported("ru.json", "cannot open"));
  EXPECT_EQ(errors.errorLines().size(), report.errors.size()) << "one log line per problem";
}

// --- language packs ----------------------------------------------------------------------------

/// Every localisation key the game's code looks up, by the screen that shows it.
const std::vector<std::string> kKeysInUse = {
    // in-game captions
    "score",
    "best",
    "dismount",
    "ready",
    "reset",
    "clearprop",
    "pause",
    "tomenu",
    "resume",
    "dismountcomplete",
    "coinearned",
    "vehicle",
    "kit",
    "damagescore",
    "airtimescore",
    "flipscore",
    "bonebreakingscore",
    "vehiclebreakingscore",
    "dismemberscore",
    "again",
    "tolevels",
    "eject",
    "usekit",
    "doll",
    "prop",
    "nextpose",
    // results screen
    "ZOR_tryoncemore",
    "ZOR_watchvideo",
    // hero information
    "ZOR_spiderman",
    "ZOR_batman",
    "ZOR_ironman",
    "ZOR_hulk",
    "ZOR_blackpanther",
    "ZOR_captain",
    // unlock missions
    "unlockmissionscore",
    "unlockmissionscorewithvehicle",
    "unlockmissionsetpropandplay",
    "unlockmissionuseskit",
    "unlockmissiondrivevehicle",
    "unlockmissionplay",
    "unlockmissiondoflip",
    // item and level lists
    "selectdoll",
    "selectvehicle",
    "selectkit",
    "selectprop",
    "none",
    "selectlevel",
};

/// Literal keys handed to a pack lookup anywhere in the game's sources: `text("key")`,
/// `...Key = "key"`, caption tables of `{label, "key"}` pairs and key tables named
/// `k...Keys` or `k...Tips`.
std::set<std::string> keysLookedUpInSources() {
  std::set<std::string> keys;
  // Matches text("score") and labelKey = "score", and captures the key without its quotes. The raw
  // strings need the delimiter re because the pattern itself contains a parenthesis followed by a
  // quote, which would end a plain one.
  const std::regex lookup(R"re((?:\btext|[kK]ey\s*=)\s*\(?\s*"([A-Za-z_][A-Za-z0-9_]*)")re");
  // The first element may not contain a quote, so {kLabel, "pause"} yields pause while a pair of
  // two string literals is not taken for a caption.
  const std::regex pair(R"re(\{\s*[^{}",;]+,\s*"([A-Za-z_][A-Za-z0-9_]*)"\s*\})re");
  // Captures everything between the braces, up to the first closing one; the literal pattern then
  // picks each quoted key out of that text.
  const std::regex table(R"re(\bk\w*(?:Keys|Tips)\s*\[\]\s*=\s*\{([^}]*)\})re");
  const std::regex literal(R"re("([A-Za-z_][A-Za-z0-9_]*)")re");
  for (auto& e : fs::recursive_directory_iterator(fs::path(RAGFALL_SOURCE_DIR) / "game")) {
    auto ext = e.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::string src = fileBytes(e.path());
    for (const std::regex* re : {&lookup, &pair})
      for (std::sregex_iterator it(src.begin(), src.end(), *re), end; it != end; ++it) keys.insert((*it)[1]);
    for (std::sregex_iterator it(src.begin(), src.end(), table), end; it != end; ++it) {
      // The copy is needed: regex iterators point into the string they search, so it has to
      // outlive the inner loop. The same holds for src above.
      const std::string body = (*it)[1];
      for (std::sregex_iterator k(body.begin(), body.end(), literal); k != std::sregex_iterator(); ++k)
        keys.insert((*k)[1]);
    }
  }
  return keys;
}

/// The keys the content needs: the display name of every level ("levelname" + id).
std::set<std::string> keysNamedByContent() {
  std::set<std::string> keys;
  for (auto& e : fs::directory_iterator(defaultContentDir() / "levels")) {
    if (e.path().extension() != ".json") continue;
    // With exceptions turned off, a malformed file gives a value that is not an object, and the
    // next line skips it; broken packs and templates are reported by other tests.
    auto j = nlohmann::json::parse(fileBytes(e.path()), nullptr, false);
    if (!j.is_object()) continue;
    // value() supplies a default for a missing entry: no component list means no keys, and a Level
    // without an id counts as level 0.
    for (const auto& c : j.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "Level") keys.insert(Level::nameKey(c.value("levelID", 0)));
  }
  return keys;
}

// Returns a set, so neither order nor repetition matters: "{0} of {1}" and "{1}: {0}" hold the
// same placeholders, which leaves translations free to rearrange a sentence.
std::set<std::string> placeholders(const std::string& text) {
  std::set<std::string> out;
  const std::regex ph(R"(\{\d+\})");
  for (std::sregex_iterator it(text.begin(), text.end(), ph), end; it != end; ++it) out.insert(it->str());
  return out;
}

const char* const kPackFiles[] = {"en.json", "ru.json", "de.json", "es.json", "it.json", "zh.json"};

nlohmann::json parsePack(const char* name) {
  auto j = nlohmann::json::parse(fileBytes(defaultContentDir() / "lang" / name), nullptr, false);
  // Must be EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
  // void. A broken pack is therefore marked as a failure and still returned.
  EXPECT_TRUE(j.is_object()) << name;
  return j;
}

TEST(LanguagePacks, TheScanFindsKeysInEveryFormTheCodeUses) {
  // Keys as the sources hand them over today, one of each form.
  const std::set<std::string> found = keysLookedUpInSources();
  // Guards the scan itself. If a pattern stopped matching, the set would just shrink, and the
  // check of the packs below would pass while covering fewer keys.
  for (const char* key : {"unlockmissionplay", "taptostart", "newbest", "tip_power", "ZOR_notify_spin_ready"})
    EXPECT_TRUE(found.count(key)) << key;
  const std::set<std::string> content = keysNamedByContent();
  EXPECT_TRUE(content.count("levelname0"));
  EXPECT_TRUE(content.count("levelname40"));
}

/// Words holding a letter: "Name: " is one, "Play {0} times" two.
int wordCount(const std::string& text) {
  int words = 0;
  bool inWord = false, letter = false;
  // The added space closes the last word, which would otherwise not be counted.
  for (char c : text + " ") {
    // The cast matters for translated text: bytes above 127 can be negative as char, and passing
    // such a value to isspace() or isalpha() is undefined.
    if (std::isspace(static_cast<unsigned char>(c))) {
      // Adds 1 when the word that just ended had a letter. "Score: 10 / 20" counts as one word,
      // because the numbers and the slash hold none.
      words += inWord && letter;
      inWord = letter = false;
    } else {
      inWord = true;
      letter = letter || std::isalpha(static_cast<unsigned char>(c));
    }
  }
  return words;
}

TEST(LanguagePacks, AllSixHoldEveryKeyInUseWithTheSamePlaceholders) {
  // Joins three sources: the fixed list, the keys found in the code and the level names from the
  // content. A set removes the overlap between them.
  std::set<std::string> required(kKeysInUse.begin(), kKeysInUse.end());
  for (auto& k : keysLookedUpInSources()) required.insert(k);
  for (auto& k : keysNamedByContent()) required.insert(k);
  std::map<std::string, nlohmann::json> packs;
  for (const char* name : kPackFiles) packs[name] = parsePack(name);
  // Whatever key one pack has, every pack needs: a key added to one language only is a
  // hole in the other five.
  std::set<std::string> anyPack;
  for (auto& [name, pack] : packs)
    for (auto it = pack.begin(); it != pack.end(); ++it) anyPack.insert(it.key());
  const nlohmann::json& en = packs["en.json"];

  for (const char* name : kPackFiles) {
    SCOPED_TRACE(name);
    const nlohmann::json& pack = packs[name];
    for (auto& key : required) EXPECT_TRUE(pack.contains(key)) << "the game uses " << key;
    for (auto& key : anyPack) {
      // Stops the test if the key is absent, because reading a missing key from a constant JSON
      // object is undefined.
      ASSERT_TRUE(pack.contains(key)) << key;
      ASSERT_TRUE(pack[key].is_string()) << key;
      const std::string text = pack[key].get<std::string>();
      EXPECT_FALSE(text.empty()) << key;
      if (!en.contains(key)) continue;
      const std::string english = en[key].get<std::string>();
      // A placeholder lost in translation would drop a number from the screen, and an additional
      // one would have no English counterpart.
      EXPECT_EQ(placeholders(text), placeholders(english)) << key;
      // A sentence left in English is an untranslated key; single words ("Name: ") may agree.
      if (std::string(name) != "en.json" && wordCount(english) > 1) {
        EXPECT_NE(text, english) << key << " is still English";
      }
    }
  }
}

TEST(LanguagePacks, ALevelShowsItsNameInTheSelectedLanguage) {
  testing::TempDir dir;
  struct Case {
    const char* lang;
    int level;
  };
  for (const Case& c : {Case{"de", 0}, Case{"zh", 5}, Case{"ru", 38}, Case{"en", 40}}) {
    SCOPED_TRACE(c.lang);
    // A folder per language keeps the runs apart, so nothing saved under one language carries over
    // to the next.
    GameBootstrap game({.seed = 1, .dataDir = dir.path() / c.lang, .lang = c.lang, .contentDir = {}});
    Level* level = game.catalogue().findLevel(c.level);
    ASSERT_NE(level, nullptr);
    // The expected name is read straight from the pack file, so the check does not depend on the
    // catalogue's own lookup.
    const nlohmann::json pack = parsePack((std::string(c.lang) + ".json").c_str());
    EXPECT_EQ(level->displayName(), pack[Level::nameKey(c.level)].get<std::string>());
  }
  // Without a pack entry the template's own name stands.
  testing::TempDir other;
  GameBootstrap game({.seed = 1, .dataDir = other.path(), .lang = "en", .contentDir = {}});
  Level& bare = game.engine().scene().createObject("bare").addComponent<Level>();
  // The id decides which pack key is asked for. With no entry for 999, displayName() has to fall
  // back to levelName, unlike a plain text() lookup, which gives an empty text.
  bare.levelID = 999;
  bare.levelName = "workshop";
  EXPECT_EQ(bare.displayName(), "workshop");
}

}  // namespace
}  // namespace rf
