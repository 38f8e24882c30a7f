/*
 * Follows scores from a game services provider to the boards that the screens show. The provider
 * delivers entries, GameServicesBridge merges them into the files of LocalBoards and names the new
 * rows, and the same bridge reports scores and completes achievements. The BoardsTest cases put a
 * scripted FakeServices behind the bridge, and the LocalGameServicesTest cases use the local
 * provider and its files alone. The GameServicesStartTest cases join the real parts, mostly in a
 * booted game, where signing in comes before anything is reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/settings.h"
#include "engine/services/game_services.h"
#include "game/gameplay/game_flow_data.h"
#include "game/ingame_ui/ingame_services.h"
#include "game/player/player_persistent_data.h"
#include "game/services/game_services_bridge.h"
#include "game/services/help.h"
#include "game/services/local_boards.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

/// A service whose next loaded board the test sets.
class FakeServices : public GameServicesProvider {
 public:
  std::string name() const override { return "fake"; }
  // The fake answers before the call returns, here and in its other methods, so a test can look at
  // the boards right after using the bridge.
  void authenticate(Done done) override { done(true); }
  bool signedIn() const override { return true; }
  std::string localUserId() const override { return me; }
  void reportScore(const std::string& board, int64_t score, Done done) override {
    reported.push_back({board, score});
    if (done) done(true);
  }
  // The board id is ignored: whichever board is loaded gets the entries in next, so a test sets
  // them before each merge.
  void loadScores(const std::string&, Scores done) override { done(next); }

  std::string me = "me";
  std::vector<ScoreEntry> next;
  std::vector<ScoreEntry> reported;  ///< board id and score of each report
};

struct BoardsTest : ::testing::Test {
  testing::TempDir dir;
  DataFolder folder{dir.path()};
  KeyValueStore store{dir.path() / "prefs.db"};
  PlayerPersistentData player{store, folder};
  Settings settings;
  LocalBoards boards{folder};
  // The fixed seed makes the generated names the same on each run.
  Random random{5};
  FakeServices service;
  // Declared last because it is built from the members above.
  GameServicesBridge bridge{service, player, boards, random, settings};

  std::vector<UserInfoLevel> level(int k) { return boards.GetBestScoreMap(LocalBoards::NameBoardMap(k)); }
  // The result points into rows, or is null when the id is absent. With a temporary board it may
  // be used only within the same expression.
  static const UserInfoLevel* row(const std::vector<UserInfoLevel>& rows, const std::string& id) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const UserInfoLevel& r) { return r.userId == id; });
    return it == rows.end() ? nullptr : &*it;
  }
};

TEST_F(BoardsTest, AFirstLoadNamesEveryRowAndALaterLoadKeepsTheNames) {
  // The entries come unsorted, and d and e tie at 2500, which is why the order is checked below
  // with "greater or equal".
  service.next = {{"a", 900}, {"b", 4000}, {"c", 100}, {"d", 2500}, {"e", 2500}};
  bridge.CreatListPlayerInRankMap(3);
  std::vector<UserInfoLevel> first = level(3);
  ASSERT_EQ(first.size(), 5u);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].updateName, 1);
    EXPECT_FALSE(first[i].username.empty());
    if (i > 0) {
      EXPECT_GE(first[i - 1].score, first[i].score) << "rows sorted best first";
    }
  }
  EXPECT_EQ(first[0].userId, "b");

  // b, d and e are missing from this load but keep their rows, so the board still has five. a
  // rises from 900 to 5000 and moves to the front.
  service.next = {{"a", 5000}, {"c", 150}};
  bridge.CreatListPlayerInRankMap(3);
  std::vector<UserInfoLevel> second = level(3);
  ASSERT_EQ(second.size(), 5u);
  EXPECT_EQ(second[0].userId, "a");
  EXPECT_EQ(second[0].score, 5000);
  for (const char* id : {"a", "b", "c", "d", "e"}) EXPECT_EQ(row(second, id)->username, row(first, id)->username) << id;
}

TEST_F(BoardsTest, TheSignedInPlayersRowTakesTheDisplayNameOnceItHasARow) {
  player.setUserDisplayName("Captain Ragdoll");
  service.next = {{"me", 700}, {"x", 300}};
  bridge.CreatListPlayerInRank();
  const std::vector<UserInfoLevel> first = boards.GetBestScoreMainBoard();
  ASSERT_NE(row(first, "me"), nullptr);
  // The display name is given to a row that already exists. The first load only creates the row;
  // the second, with the same entries, renames it.
  EXPECT_NE(row(first, "me")->username, "Captain Ragdoll") << "no row yet: a generated name";

  bridge.CreatListPlayerInRank();
  EXPECT_EQ(row(boards.GetBestScoreMainBoard(), "me")->username, "Captain Ragdoll");
  player.setUserDisplayName("Renamed");
  // A later change of the display name reaches the row with the next load.
  bridge.CreatListPlayerInRank();
  EXPECT_EQ(row(boards.GetBestScoreMainBoard(), "me")->username, "Renamed");
}

TEST_F(BoardsTest, ThreeNewEntriesThroughOneSpareRecordKeepTheirOwnIds) {
  service.next = {{"p1", 30}, {"p2", 20}, {"p3", 10}};
  bridge.CreatListPlayerInRankMap(0);
  const std::vector<UserInfoLevel> rows = level(0);
  ASSERT_EQ(rows.size(), 3u);
  // If the new rows shared one record instead of copying it, they would all show the id and score
  // written last, p3 and 10.
  EXPECT_EQ((std::vector<std::string>{rows[0].userId, rows[1].userId, rows[2].userId}),
            (std::vector<std::string>{"p1", "p2", "p3"}));
  EXPECT_EQ((std::vector<int>{rows[0].score, rows[1].score, rows[2].score}), (std::vector<int>{30, 20, 10}));
}

TEST_F(BoardsTest, BoardFilesAreNamedAfterTheLevelAndScoresAreTruncatedTo32Bits) {
  service.next = {{"big", 5000000000LL}};
  bridge.CreatListPlayerInRankMap(0);
  bridge.CreatListPlayerInRankMap(38);
  // The index counts from 0 and the file name from 1, so 0 gives Map1Board and 38 gives
  // Map39Board.
  EXPECT_TRUE(folder.exists("/Map1Board.json"));
  EXPECT_TRUE(folder.exists("/Map39Board.json"));
  // 5000000000 - 4294967296 = 705032704: only the low 32 bits are kept, with no clamping to the
  // largest value.
  EXPECT_EQ(level(0).at(0).score, static_cast<int32_t>(5000000000LL & 0xFFFFFFFF));
  EXPECT_EQ(folder.readText("/Map1Board.json").rfind("{\"Items\":[{\"userId\":\"big\",\"username\":", 0), 0u);

  // The level with id 39 has no board: nothing is reported or written.
  bridge.ReportScorePlayerMapHighest(39, 1234);
  EXPECT_TRUE(service.reported.empty());
  // 38 is the last index with a board, so this report has to go through.
  bridge.ReportScorePlayerMapHighest(38, 1234);
  ASSERT_EQ(service.reported.size(), 1u);
  // In the fake's reported list the userId field holds the board id.
  EXPECT_EQ(service.reported[0].userId, bridge.levelBoardId(38));
}

TEST_F(BoardsTest, ADamagedBoardIsMovedAsideAndNothingIsWrittenOverIt) {
  ASSERT_TRUE(folder.writeText("/Map2Board.json", "{\"Items\":[{\"userId\":"));
  testing::LogCapture log;
  service.next = {{"a", 10}};
  bridge.CreatListPlayerInRankMap(1);
  // Neither the damaged file nor a new one is at this name: the merge that meets the damage gives
  // up its entry, and only the next one writes.
  EXPECT_FALSE(folder.exists("/Map2Board.json"));
  EXPECT_GE(log.errors(), 1);
  // The next merge starts a fresh board.
  bridge.CreatListPlayerInRankMap(1);
  EXPECT_EQ(level(1).size(), 1u);
}

TEST_F(BoardsTest, AnEmptyLoadLeavesTheBoardAlone) {
  service.next = {{"a", 10}};
  bridge.CreatListPlayerInRankMap(2);
  const std::string before = folder.readText("/Map3Board.json");
  service.next = {};
  bridge.CreatListPlayerInRankMap(2);
  // Comparing the whole text shows that the rows, their order and their names are unchanged.
  EXPECT_EQ(folder.readText("/Map3Board.json"), before);
}

TEST(GiveANameTest, NamesComeFromTheListsAndTypeZeroIsNoName) {
  Random random(11);
  int full = 0;
  for (int i = 0; i < 900; ++i) {
    const std::string n = GiveAName(random.rangeInclusive(1, 3), random);
    EXPECT_FALSE(n.empty());
    full += n.find(' ') != std::string::npos;
  }
  // About two names in nine have a space, some 200 of the 900. The tolerance of 0.05 allows
  // roughly 155 to 245.
  EXPECT_NEAR(full / 900.0, 2.0 / 9, 0.05);
  for (int i = 0; i < 50; ++i) {
    const std::string n = GiveAName(0, random);
    // Type 0 gives the placeholder "No Name" or just one of its halves.
    EXPECT_TRUE(n == "No Name" || n == "No" || n == "Name") << n;
  }
}

TEST(LocalGameServicesTest, SyntheticPlayersAndTheLocalBestPersistInTheDataFolder) {
  testing::TempDir dir;
  DataFolder folder(dir.path());
  std::vector<ScoreEntry> loaded;
  {
    LocalGameServices services(folder, 4);
    // The scripted failure holds for the next sign-in alone; the second authenticate below
    // succeeds without another call.
    services.scriptSignIn(false);
    // Starts as true so that the false below has to come from the callback.
    bool ok = true;
    services.authenticate([&](bool r) { ok = r; });
    EXPECT_FALSE(ok);
    services.reportScore("board", 100, [&](bool r) { ok = r; });
    EXPECT_FALSE(ok) << "not signed in";
    services.authenticate([&](bool r) { ok = r; });
    ASSERT_TRUE(ok);
    services.reportScore("board", 7777, [&](bool r) { ok = r; });
    EXPECT_TRUE(ok);
    services.reportScore("board", 10, {});  // lower: the best stays
    services.loadScores("board", [&](std::vector<ScoreEntry> e) { loaded = std::move(e); });
  }
  // Four synthetic players and the local one.
  ASSERT_EQ(loaded.size(), 5u);
  EXPECT_TRUE(std::is_sorted(loaded.begin(), loaded.end(), [](auto& a, auto& b) { return a.value > b.value; }));
  // The first provider is gone by now, so what this one returns has to come from the folder. The
  // synthetic scores must match exactly, not be drawn again.
  LocalGameServices again(folder, 4);
  again.authenticate({});
  std::vector<ScoreEntry> reloaded;
  again.loadScores("board", [&](std::vector<ScoreEntry> e) { reloaded = std::move(e); });
  ASSERT_EQ(reloaded.size(), loaded.size());
  for (size_t i = 0; i < loaded.size(); ++i) {
    EXPECT_EQ(reloaded[i].userId, loaded[i].userId);
    EXPECT_EQ(reloaded[i].value, loaded[i].value);
  }
  auto me =
      std::find_if(reloaded.begin(), reloaded.end(), [](auto& e) { return e.userId == LocalGameServices::kLocalUser; });
  ASSERT_NE(me, reloaded.end());
  // The best score was kept, not the 10 reported last.
  EXPECT_EQ(me->value, 7777);
}

TEST(LocalGameServicesTest, AchievementsUnlockOnlyWhenSignedInAndPersistInTheDataFolder) {
  testing::TempDir dir;
  DataFolder folder(dir.path());
  {
    LocalGameServices services(folder);
    services.scriptSignIn(false);
    services.authenticate({});
    bool ok = true;
    services.unlockAchievement("first", [&](bool r) { ok = r; });
    EXPECT_FALSE(ok) << "not signed in";
    services.authenticate({});
    // "first" comes twice: unlocking it again still reports success and leaves a single entry in
    // the set.
    for (const char* id : {"first", "second", "first"}) {
      ok = false;
      services.unlockAchievement(id, [&](bool r) { ok = r; });
      EXPECT_TRUE(ok) << id;
    }
    // ok is still true from the loop, so the refusal has to come from this call.
    services.unlockAchievement("", [&](bool r) { ok = r; });
    EXPECT_FALSE(ok) << "an empty id is no achievement";
  }
  LocalGameServices again(folder);
  // This provider has not signed in, yet the stored achievements can be read.
  EXPECT_EQ(again.unlockedAchievements(), (std::set<std::string>{"first", "second"}));
}

TEST(LocalGameServicesTest, ADamagedAchievementsFileIsMovedAsideAndStartsEmpty) {
  // Three kinds of damage: text that is no JSON, an "unlocked" that is not a list, and a top level
  // that is not an object.
  for (const char* damaged : {"{not json", R"({"unlocked": "first"})", "[]"}) {
    SCOPED_TRACE(damaged);
    testing::TempDir dir;
    DataFolder folder(dir.path());
    folder.writeText(LocalGameServices::kAchievementsFile, damaged);
    LocalGameServices services(folder);
    services.authenticate({});
    EXPECT_TRUE(services.unlockedAchievements().empty());
    services.unlockAchievement("fresh", {});
    // A second provider reads the file from disk, which shows that the new unlock was saved and
    // nothing was taken over from the damaged text.
    EXPECT_EQ(LocalGameServices(folder).unlockedAchievements(), (std::set<std::string>{"fresh"}));
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 2) << "the damaged file is kept aside next to the new one";
  }
}

TEST_F(BoardsTest, AProviderWithoutAchievementsSaysSoOnce) {
  testing::LogCapture log;
  bridge.AchievementComplete(AchievementName::ScoreMaster);
  bridge.AchievementComplete(AchievementName::ScoreGod);
  // Two different achievements were tried, but the notice comes once per bridge, not once per
  // achievement.
  EXPECT_EQ(log.count("provider \"fake\" keeps no achievements"), 1);
}

TEST(GameServicesStartTest, SignInAndReportedBestsCompleteTheirAchievementsOnTheLocalProvider) {
  testing::TempDir dir;
  DataFolder(dir.path())
      .writeText("settings.json",
                 R"({"providers": {"gameServices": "local"}, "keys": {"achievementScoreGod": "svc-score-god"}})");
  // The sets grow from step to step, with 9999 and 49999 one short of the limits 10000 and 50000.
  // The first id is there from signing in at startup. An id set in the settings, as for ScoreGod,
  // replaces the default one made of "local-achievement-" and the name.
  struct Step {
    int64_t best;
    std::set<std::string> unlocked;
  };
  // The overall best is reported after every dismount; each achievement is sent once a run.
  const Step steps[] = {
      {9999, {"local-achievement-WelcomeToTheWorld"}},
      {10000, {"local-achievement-WelcomeToTheWorld", "local-achievement-ScoreMaster"}},
      {49999, {"local-achievement-WelcomeToTheWorld", "local-achievement-ScoreMaster"}},
      {50000, {"local-achievement-WelcomeToTheWorld", "local-achievement-ScoreMaster", "svc-score-god"}},
  };
  {
    // Set up before the game, because the sign-in it has to record happens while GameBootstrap is
    // constructed.
    testing::LogCapture log;
    GameBootstrapOptions o;
    o.dataDir = dir.path();
    GameBootstrap game(o);
    auto* provider = game.engine().get<LocalGameServices>();
    ASSERT_TRUE(provider && game.gameServices());
    EXPECT_EQ(log.count("successfully unlocked achievement WelcomeToTheWorld"), 1) << log.text();
    for (const Step& s : steps) {
      SCOPED_TRACE(s.best);
      // The report takes no score of its own but reads the best from the player, so it has to be
      // stored first.
      game.player().setFA_HighestScore(s.best);
      game.gameServices()->ReportScorePlayerHighest();
      EXPECT_EQ(provider->unlockedAchievements(), s.unlocked);
    }
    // The last three steps all reach 10000, yet the achievement is sent at the first of them
    // alone.
    EXPECT_EQ(log.count("successfully unlocked achievement ScoreMaster"), 1) << "sent once, not on every report";
  }
  // The provider keeps them; a new run signs in again without losing any.
  GameBootstrapOptions o;
  o.dataDir = dir.path();
  // The first game was destroyed at the end of the block above, so the achievements come from the
  // folder.
  GameBootstrap again(o);
  EXPECT_EQ(again.engine().get<LocalGameServices>()->unlockedAchievements(), steps[3].unlocked);
}

TEST(GameServicesStartTest, AFailedSignInCompletesNothingAndTheNextOneDoes) {
  testing::TempDir dir;
  DataFolder folder(dir.path());
  LocalGameServices provider(folder);
  KeyValueStore store{dir.path() / "prefs.db"};
  PlayerPersistentData player{store, folder};
  // 20000 is enough for ScoreMaster but not for ScoreGod, which needs 50000.
  player.setFA_HighestScore(20000);
  LocalBoards boards{folder};
  Random random{5};
  Settings settings;
  GameServicesBridge bridge{provider, player, boards, random, settings};
  provider.scriptSignIn(false);
  bridge.SignInPlayGame();
  // A report while signed out must not mark the achievement as sent, or the sign-in below could no
  // longer complete it.
  bridge.ReportScorePlayerHighest();
  EXPECT_TRUE(provider.unlockedAchievements().empty());
  // No score is reported after this sign-in, so signing in itself also completes what the stored
  // best has already earned.
  bridge.SignInPlayGame();
  EXPECT_EQ(provider.unlockedAchievements(),
            (std::set<std::string>{"local-achievement-WelcomeToTheWorld", "local-achievement-ScoreMaster"}));
}

TEST(GameServicesStartTest, TheLocalProviderSignsInAndFeedsTheScreensBoards) {
  testing::TempDir dir;
  DataFolder(dir.path()).writeText("settings.json", R"({"providers": {"gameServices": "local"}})");
  testing::LogCapture log;
  GameBootstrapOptions o;
  o.dataDir = dir.path();
  GameBootstrap game(o);
  ASSERT_NE(game.gameServices(), nullptr);
  EXPECT_EQ(log.count("game services: provider \"local\" active"), 1);
  EXPECT_TRUE(game.gameServices()->isLoadSucess());
  IngameServices& screens = IngameServices::of(game.engine());
  EXPECT_EQ(screens.scores().localUserID(), LocalGameServices::kLocalUser);

  screens.scores().ReportScorePlayerMapHighest(4, 3210);
  const std::vector<BoardEntry> rows = screens.boards().boardForLevel(4);
  ASSERT_EQ(rows.size(), 10u) << "nine synthetic players and the player";
  std::set<std::string> names;
  for (const BoardEntry& r : rows) names.insert(r.userName);
  // Generated names may repeat, so only five different ones are required among the ten rows.
  EXPECT_GE(names.size(), 5u) << "synthetic players are named";
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const BoardEntry& r) {
    return r.userId == LocalGameServices::kLocalUser && r.score == 3210;
  }));
}

}  // namespace
}  // namespace rf
