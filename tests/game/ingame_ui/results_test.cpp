// The results screen on the real game: coins by the coin rule, the order of its steps,
// the interstitial countdown, double coins, unlocking the level, the custom-map best
// and the level board.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/ad_provider.h"
#include "engine/services/tarnel_bridge.h"
#include "game/ingame_ui/ingame_services.h"
#include "game/player/player_persistent_data.h"
#include "tests/game/ingame_ui/hud_fixture.h"

namespace rf::testing {
namespace {

const std::vector<std::string> kValueLabels = {"damage", "air", "flip", "bone", "vehicle", "dismember", "coin"};

// --- coins and the badge -------------------------------------------------------------------

struct CoinCase {
  // Becomes the suffix of the test name, so it has to be unique in the suite and made of letters,
  // digits or underscores.
  const char* name;
  // Empty means nothing is written, so the dismount meets a level without a stored record.
  std::optional<int> storedBest;  ///< written for level 0 before the dismount
  int64_t points;
  int coins;
  bool newBest;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failing case is printed as raw bytes.
void PrintTo(const CoinCase& c, std::ostream* os) { *os << c.name; }

class ResultsCoins : public HudTest, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(ResultsCoins, CoinsBadgeAndDoubleOfferFollowTheRule) {
  const CoinCase& c = GetParam();
  if (c.storedBest) {
    ASSERT_TRUE(player().setBestScore(0, *c.storedBest));
  }
  // Read before the dismount ends, so that both the unpaid state and the later payment are
  // measured against the same balance.
  const int before = player().Coin();
  endWith(c.points);
  ASSERT_EQ(gc().State(), GAMESTATE::POSTGAME);
  EXPECT_EQ(results().coinEarnedAmount, c.coins);
  EXPECT_EQ(results().bestScore, c.newBest);
  EXPECT_EQ(text("coin"), "0") << "the coins are counted up, not shown at once";
  EXPECT_EQ(player().Coin(), before) << "paid before the count-up";
  EXPECT_FALSE(shown("highScoreBonus"));

  ASSERT_TRUE(runUntil([this] { return buttonsUp(); }, 5));
  EXPECT_EQ(text("coin"), std::to_string(c.coins));
  EXPECT_EQ(text("damage"), std::to_string(c.points));
  EXPECT_EQ(text("total"), std::to_string(c.points));
  EXPECT_EQ(player().Coin(), before + c.coins);
  EXPECT_EQ(shown("highScoreBonus"), c.newBest);
  // The limit is strict: exactly 100 coins bring no offer, while 105 do.
  EXPECT_EQ(shown("x2Group"), c.coins > 100);
  if (c.coins > 100) {
    EXPECT_EQ(text("moreCoin"), "+" + std::to_string(c.coins));
  }
  // The explicit template argument is needed because an int and an int64_t are compared. With
  // nothing stored the best counts as 0, so 3000 points give 3000, while 3000 against a stored
  // 5000 leave 5000.
  const int best = std::max<int64_t>(c.storedBest.value_or(0), c.points);
  EXPECT_EQ(player().getBestScore(0), best);
  EXPECT_EQ(text("bestScore"), std::to_string(best));
  const LocalOnlineScores& online = IngameServices::of(engine()).localScores;
  // A score goes to the online service once, and only when it beats the stored best.
  EXPECT_EQ(online.mapReports, c.newBest ? 1 : 0);
  if (c.newBest) {
    EXPECT_EQ(online.lastMapScore, c.points);
  }
  // Level 0 is owned from the start: plain replay, no video replay, no unlock.
  EXPECT_TRUE(shown("replayButton"));
  EXPECT_TRUE(shown("tomenuButton"));
  EXPECT_FALSE(shown("buttonAdsTryMore"));
  EXPECT_FALSE(shown("unlockLevelButton"));
}

// One coin is earned per 30 points, rounded down, and a new best adds to it: 3000 points give 100
// coins, or 105 as a best. 20 points divide to 0, yet a new best still earns 1; 29 points below
// the best earn nothing. 5000 stored against 3000 also hits the 100-coin limit of the double offer
// exactly.
INSTANTIATE_TEST_SUITE_P(Examples, ResultsCoins,
                         ::testing::Values(CoinCase{"BelowTheBest", 5000, 3000, 100, false},
                                           CoinCase{"NewBest", std::nullopt, 3000, 105, true},
                                           CoinCase{"TinyNewBestEarnsOne", std::nullopt, 20, 1, true},
                                           CoinCase{"TwentyNineEarnNothing", 100, 29, 0, false},
                                           CoinCase{"ZeroOnLevelZeroIsNoBest", std::nullopt, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- order of the steps --------------------------------------------------------------------

TEST_F(HudTest, LabelsCountUpOneAfterAnotherThenPayThenOfferTheButtons) {
  simulateWithoutDoll();
  // A different amount per category lets a label that shows the wrong category be noticed;
  // together they make 4250.
  gc().score.addScore(3000, SCORE_TYPE::DAMAGE);
  gc().score.addScore(500, SCORE_TYPE::AIR);
  gc().score.addScore(400, SCORE_TYPE::FLIP);
  gc().score.addScore(200, SCORE_TYPE::BONEBREAK);
  gc().score.addScore(100, SCORE_TYPE::VEHICLE);
  gc().score.addScore(50, SCORE_TYPE::DISMEMBER);
  const int before = player().Coin();
  gc().endGame();
  // Same order as kValueLabels, because both are read with one index. It is built after endGame,
  // when the earned coins are known.
  const std::vector<int64_t> targets = {3000, 500, 400, 200, 100, 50, results().coinEarnedAmount};
  ASSERT_EQ(results().coinEarnedAmount, 148);  // 4250 / 30 = 141, and 7 more as a first best

  // Holds the frame in which each label was first seen at its target; -1 means not yet.
  std::vector<int> doneAt(kValueLabels.size(), -1);
  int paidAt = -1, buttonsAt = -1;
  // At most 300 frames, five seconds at 60 a second. The state is read before the frame is
  // stepped, so frame 0 is the screen just as endGame left it.
  for (int f = 0; f < 60 * 5 && buttonsAt < 0; ++f) {
    for (size_t i = 0; i < kValueLabels.size(); ++i) {
      const int64_t v = std::stoll(text(kValueLabels[i]));
      EXPECT_LE(v, targets[i]) << kValueLabels[i] << " overshot";
      // A label only counts as finished once its predecessor has, which keeps the recorded frames
      // in label order.
      if (doneAt[i] < 0 && v == targets[i] && (i == 0 || doneAt[i - 1] >= 0)) doneAt[i] = f;
      // A label waits for the one before it.
      if (i > 0 && doneAt[i - 1] < 0) {
        EXPECT_EQ(v, 0) << kValueLabels[i] << " started early";
      }
    }
    if (paidAt < 0 && player().Coin() != before) paidAt = f;
    if (buttonsAt < 0 && buttonsUp()) buttonsAt = f;
    frame();
  }
  // Checked before the differences below, since a leftover -1 would turn them into meaningless
  // distances.
  for (size_t i = 0; i < doneAt.size(); ++i) ASSERT_GE(doneAt[i], 0) << kValueLabels[i] << " never finished";
  // Every label takes about timeRun of physics steps, whatever its target.
  for (size_t i = 1; i < doneAt.size(); ++i) EXPECT_NEAR(doneAt[i] - doneAt[i - 1], 0.18 * 60, 1.5) << kValueLabels[i];
  // A payment that never came leaves paidAt at -1 and fails here too.
  EXPECT_GE(paidAt, doneAt.back()) << "coins paid before the coin label finished";
  EXPECT_EQ(player().Coin(), before + 148);
  // The end buttons follow 0.15 s + 0.1 s later.
  EXPECT_NEAR(buttonsAt - paidAt, 0.25 * 60, 2);
}

// --- the interstitial ------------------------------------------------------------------------

/// An ad network whose interstitial is always ready and closes when the test says so.
class HeldInterstitial : public LocalAdProvider {
 public:
  bool isInterstitialReady() const override { return true; }
  bool showInterstitial(Action onClose) override {
    ++shows;
    // The callback is kept instead of run, so the advertisement stays open until the test calls
    // it.
    pendingClose = std::move(onClose);
    return true;
  }
  int shows = 0;
  Action pendingClose;
};

TEST_F(HudTest, WithAnInterstitialTheButtonsWaitForTheCountdownAndTheClose) {
  HeldInterstitial network;
  // The new bridge works on the local network object, so it must be replaced before that object
  // goes out of scope; the last line of the test does this.
  AdMediationBridge& swapped = engine().emplace<AdMediationBridge>(network, &game.services());
  EXPECT_EQ(&game.adBridge(), &swapped) << "the game hands out the bridge the engine holds now";
  endWith(3000);
  // Waits for the payment and not for the buttons, because those are held back until the
  // advertisement closes.
  ASSERT_TRUE(runUntil([this] { return results().paidCount() > 0; }, 5));
  std::vector<std::string> notices;
  for (int f = 0; f < 60 * 4 && network.shows == 0; ++f) {
    frame();
    // A notice stays up for many frames, so it is stored only when its text differs from the last
    // one; the list then holds each step of the countdown once.
    if (shown("labelAds") && (notices.empty() || notices.back() != text("labelAdsText")))
      notices.push_back(text("labelAdsText"));
    EXPECT_FALSE(buttonsUp()) << "buttons during the ad countdown";
  }
  EXPECT_EQ(notices, (std::vector<std::string>{"Ads show in 3", "Ads show in 2", "Ads show in 1"}));
  ASSERT_EQ(network.shows, 1);
  frame();
  EXPECT_FALSE(shown("labelAds"));
  // A full second is far longer than the usual quarter second between payment and buttons, so it
  // is the open advertisement that holds them back.
  advance(1.0);
  EXPECT_FALSE(buttonsUp()) << "buttons before the advertisement closed";
  ASSERT_TRUE(network.pendingClose);
  network.pendingClose();
  ASSERT_TRUE(runUntil([this] { return buttonsUp(); }, 1));
  EXPECT_TRUE(shown("replayButton"));
  EXPECT_TRUE(shown("coinBar"));
  engine().emplace<AdMediationBridge>(game.ads(), &game.services());
}

// --- double coins, replay by video, unlock ----------------------------------------------------

TEST_F(HudTest, DoubleCoinsAddTheMultipliedCoinsOnceAndOnlyAfterAVideo) {
  endWith(3000);  // a first best: 105 coins
  ASSERT_TRUE(runUntil([this] { return buttonsUp(); }, 5));
  ASSERT_TRUE(shown("x2Group"));
  const int paid = player().Coin();

  // The scripted outcome serves one request: the second tap below gets its video without any
  // further script.
  game.ads().script(LocalAdProvider::Outcome::NotReady);
  ASSERT_TRUE(tap("x2Button"));
  EXPECT_EQ(player().Coin(), paid) << "no video, no coins";
  EXPECT_TRUE(shown("x2Group"));

  // Drawing from a copy leaves the engine's generator where it was, so the tap draws the same
  // multiplier. Nothing that draws random numbers may come between the copy and the tap.
  Random copy = engine().random();  // the multiplier drawn by the completion action
  const int m = player().ZOR_RateRewardCoin(copy);
  ASSERT_TRUE(tap("x2Button"));
  // The multiplied coins come on top of the 105 already paid: a multiplier of 3 adds 315.
  EXPECT_EQ(player().Coin(), paid + 105 * m);
  EXPECT_GE(m, 2);
  EXPECT_LE(m, 5);
  frame();
  EXPECT_FALSE(shown("x2Group"));
  // Both taps are counted, including the one that got no video.
  EXPECT_EQ(game.services().eventCount("watch_get_more_coin_end_game"), 2);
}

class LockedLevelResults : public HudTest {
 protected:
  // Starts on level 1, which the player does not own at first, unlike level 0.
  LockedLevelResults() : HudTest(1) {}
};

TEST_F(LockedLevelResults, ANotOwnedLevelOffersVideoReplayAndUnlockAtItsPrice) {
  endWith(300);
  ASSERT_TRUE(runUntil([this] { return buttonsUp(); }, 5));
  EXPECT_FALSE(shown("replayButton"));
  EXPECT_TRUE(shown("buttonAdsTryMore"));
  EXPECT_TRUE(shown("unlockLevelButton"));
  EXPECT_EQ(text("unlockLevelButton_label"), "1000");
  EXPECT_TRUE(shown("unlockLevelCoin")) << "the price is in coins";

  const int coins = player().Coin();
  // Guards the next step: with 1000 coins or more the tap would buy the level and prove nothing
  // about a refusal.
  ASSERT_LT(coins, 1000);
  ASSERT_TRUE(tap("unlockLevelButton"));
  EXPECT_EQ(player().Coin(), coins) << "too few coins buy nothing";
  EXPECT_FALSE(player().hasShopItem("LEVEL1", 1));

  // 1250 covers the price of 1000 and leaves 250, so a wrong deduction shows in the balance.
  player().setCoin(1250);
  ASSERT_TRUE(tap("unlockLevelButton"));
  EXPECT_EQ(player().Coin(), 250);
  EXPECT_TRUE(player().hasShopItem("LEVEL1", 1));
  frame();
  EXPECT_TRUE(shown("replayButton"));
  EXPECT_FALSE(shown("unlockLevelButton"));

  ASSERT_TRUE(tap("replayButton"));
  EXPECT_EQ(gc().State(), GAMESTATE::PREGAME_READY);
}

TEST_F(LockedLevelResults, ReplayByVideoRestartsOnlyWhenTheVideoRan) {
  endWith(300);
  ASSERT_TRUE(runUntil([this] { return buttonsUp(); }, 5));
  // Only the first tap fails; the second one runs its video and restarts the level.
  game.ads().script(LocalAdProvider::Outcome::Fail);
  ASSERT_TRUE(tap("buttonAdsTryMore"));
  EXPECT_EQ(gc().State(), GAMESTATE::POSTGAME);
  ASSERT_TRUE(tap("buttonAdsTryMore"));
  EXPECT_EQ(gc().State(), GAMESTATE::PREGAME_READY);
  frame();
  EXPECT_FALSE(shown("endgame"));
}

// --- custom maps ------------------------------------------------------------------------------

/// One custom map record, as the editor's files would hold it.
class OneMap : public CustomMaps {
 public:
  int currentMapId() const override { return 7; }
  std::optional<int64_t> bestScore(int id) const override {
    // No value stands for a map without a record, which is different from a record of 0.
    return id == 7 && exists ? std::optional<int64_t>(best) : std::nullopt;
  }
  bool writeBestScore(int id, int64_t score) override {
    // Refuses unknown maps and missing records, so the write counter only rises for a score that
    // was really stored.
    if (id != 7 || !exists) return false;
    best = score;
    ++writes;
    return true;
  }
  bool exists = true;
  int64_t best = 1000;
  int writes = 0;
};

struct MapCase {
  // Serves as test name suffix, with the same limits as in CoinCase.
  const char* name;
  bool exists;
  int64_t points;
  bool newBest;
};
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

class CustomMapResults : public HudTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(CustomMapResults, ACustomMapCountsTheCategoriesButPaysNoCoins) {
  const MapCase& c = GetParam();
  OneMap map;
  map.exists = c.exists;
  // The service is given a pointer to a local, so it is reset to null before the test returns.
  IngameServices::of(engine()).setMaps(&map);
  simulateWithoutDoll();
  gc().score.addScore(c.points, SCORE_TYPE::DAMAGE);
  const int before = player().Coin();
  const int storedLevelBest = player().getBestScore(0);
  // Set before endGame, so that the results are worked out for a custom map and not for level 0.
  GameData::of(engine()).gameMode = GameMode::EDITOR;
  gc().endGame();
  frame();
  EXPECT_TRUE(shown("labelEditor"));
  EXPECT_FALSE(shown("labelNormal"));
  ASSERT_TRUE(runUntil([this] { return buttonsUp(); }, 5));
  EXPECT_EQ(text("damage"), std::to_string(c.points));
  // The categories still count up to their values, but the coin label stays at 0 and the balance
  // does not move.
  EXPECT_EQ(text("coin"), "0");
  EXPECT_EQ(player().Coin(), before);
  EXPECT_EQ(shown("highScoreBonus"), c.newBest);
  EXPECT_EQ(map.writes, c.newBest ? 1 : 0);
  if (c.newBest) {
    EXPECT_EQ(map.best, c.points);
  }
  EXPECT_EQ(player().getBestScore(0), storedLevelBest) << "a custom map never touches the level bests";
  IngameServices::of(engine()).setMaps(nullptr);
}

// The record starts at 1000: 3000 beats it and is written once, 800 does not, and without a record
// even 3000 is no best.
INSTANTIATE_TEST_SUITE_P(Maps, CustomMapResults,
                         ::testing::Values(MapCase{"BeatsItsRecord", true, 3000, true},
                                           MapCase{"BelowItsRecord", true, 800, false},
                                           MapCase{"NoRecordNoBest", false, 3000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the level board ---------------------------------------------------------------------------

class FifteenRows : public LevelBoards {
 public:
  std::vector<BoardEntry> boardForLevel(int levelID) const override {
    std::vector<BoardEntry> rows;
    // Only level 0 has a board. Its rows run from best to worst, 9000 down to 7600 in steps of
    // 100, with the index as part of the user id.
    if (levelID != 0) return rows;
    for (int i = 0; i < 15; ++i)
      rows.push_back({"user" + std::to_string(i), "Player " + std::to_string(i), 9000 - i * 100});
    return rows;
  }
};

class SignedIn : public LocalOnlineScores {
 public:
  std::string localUserID() const override { return id; }
  std::string id;
};

struct BoardCase {
  const char* name;
  int ownIndex;  ///< -1: not on the board
  // Whether the separate row for the player is expected, apart from the ten listed ones.
  bool ownRow;
};
void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }

class ResultsBoard : public HudTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(ResultsBoard, ShowsTheFirstTenAndThePlayerWhenAmongTheFirstEleven) {
  const BoardCase& c = GetParam();
  FifteenRows board;
  SignedIn me;
  // Index 2 gives "user2", which matches a row of the board; the other id matches none.
  me.id = c.ownIndex >= 0 ? "user" + std::to_string(c.ownIndex) : "someone-else";
  IngameServices& services = IngameServices::of(engine());
  services.setBoards(&board);
  services.setScores(&me);
  // Differs from the board's own "Player 2", so the check below can tell that the player's display
  // name replaced the listed one.
  player().setUserDisplayName("Tester");
  endWith(100);
  EXPECT_EQ(results().rankList.size(), 10u);
  EXPECT_EQ(static_cast<bool>(results().myRankSlot), c.ownRow);
  EXPECT_TRUE(shown("rankPanel"));
  if (c.ownIndex >= 0 && c.ownIndex < 10) {
    EXPECT_EQ(text("rankSlot" + std::to_string(c.ownIndex) + "Name"), "Tester");
  }
  if (c.ownRow) {
    EXPECT_EQ(text("myRankSlotName"), "You");
  }
  // Leaving the results takes the rows away.
  gc().resetSimulate();
  frame();
  EXPECT_TRUE(results().rankList.empty());
  EXPECT_FALSE(results().myRankSlot);
  services.setBoards(nullptr);
  services.setScores(nullptr);
}

// Index 10 is the edge: the eleventh player gets the separate row without being among the ten,
// while index 11 gets neither.
INSTANTIATE_TEST_SUITE_P(Boards, ResultsBoard,
                         ::testing::Values(BoardCase{"Third", 2, true}, BoardCase{"Eleventh", 10, true},
                                           BoardCase{"Twelfth", 11, false}, BoardCase{"Absent", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A board as a hand-edited file can hold it: the player twice, third and fifth.
class TwiceListed : public LevelBoards {
 public:
  std::vector<BoardEntry> boardForLevel(int) const override {
    std::vector<BoardEntry> rows;
    // Gives user0, user1, me, user3, me, user5 with scores from 900 down to 895: six entries but
    // five different users.
    for (int i = 0; i < 6; ++i) rows.push_back({i == 2 || i == 4 ? "me" : "user" + std::to_string(i), "P", 900 - i});
    return rows;
  }
};

// Counts row widgets in the whole tree below w. The prefix has to match at the start, so
// "rankSlot" does not count "myRankSlot"; the name, score and position parts of a row are left
// out, as are widgets already marked for destruction. Children are visited even when their parent
// is not counted.
int rowsNamed(const ui::Widget& w, const std::string& prefix) {
  int n = !w.destroyRequested() && w.name().rfind(prefix, 0) == 0 && w.name().find("Name") == std::string::npos &&
                  w.name().find("Score") == std::string::npos && w.name().find("Position") == std::string::npos
              ? 1
              : 0;
  for (const auto& c : w.children()) n += rowsNamed(*c, prefix);
  return n;
}

TEST_F(HudTest, ARedrawReplacesTheRowsAndThePlayerAppearsOnce) {
  TwiceListed board;
  SignedIn me;
  me.id = "me";
  IngameServices& services = IngameServices::of(engine());
  services.setBoards(&board);
  services.setScores(&me);
  player().setUserDisplayName("Tester");
  endWith(100);
  // The board was already drawn when the game ended, so even the first pass is a redraw; rows that
  // piled up would raise the counts.
  for (int redraw = 0; redraw < 3; ++redraw) {
    results().UpdateRankLevel(0);
    frame();
    EXPECT_EQ(results().rankList.size(), 5u) << "the second listing of the player is skipped";
    EXPECT_EQ(rowsNamed(ui.root(), "myRankSlot"), 1) << "redraw " << redraw;
    EXPECT_EQ(rowsNamed(ui.root(), "rankSlot"), 5) << "redraw " << redraw << ": the old rows are gone";
  }
  EXPECT_EQ(text("myRankSlotName"), "You");
  services.setBoards(nullptr);
  services.setScores(nullptr);
}

TEST_F(HudTest, WithoutBoardsTheBoardPanelStaysHidden) {
  endWith(100);
  EXPECT_TRUE(results().rankList.empty());
  EXPECT_FALSE(shown("rankPanel"));
}

}  // namespace
}  // namespace rf::testing
