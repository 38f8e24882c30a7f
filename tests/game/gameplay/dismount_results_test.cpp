// The books of a finished dismount: level best, overall highest, the score and coin
// missions and the coins, on a real record over a real store.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/core/random.h"
#include "game/gameplay/dismount_results.h"
#include "tests/game/player/player_fixture.h"

namespace rf::testing {
namespace {

struct SettleCase {
  const char* name;
  // A value of 0 or more is written both as the best of level 3 and as the overall highest, so a
  // case starts with the two equal.
  int storedBest;  // of level 3 (and the overall highest) before the dismount; -1: none
  int dollId;
  int64_t total;
  // Empty on a normal level, where the total is judged against the stored best. When set it is the
  // verdict itself: true with a total of 900 gives isBest, yet the stored 600 stays.
  std::optional<bool> customMapBest;
  bool isBest, newHighest;
  int bestAfter, highestAfter;
  bool rageCoinsCounted;
};
void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

class SettleDismount : public PlayerFixture, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(SettleDismount, KeepsTheBooksOfTheResults) {
  const SettleCase& c = GetParam();
  if (c.storedBest >= 0) {
    ASSERT_TRUE(record.setBestScore(3, c.storedBest));
    record.setFA_HighestScore(c.storedBest);
  }
  // Read beforehand because the check below is on the growth: a total of 900 must add 900,
  // whatever was there already.
  const int frameBefore = record.ZOR_GetAFMissionProgressCount(AvatarFrameMissionType::ReachScore, kFrameReachScore);

  // Two generators with one seed: the settlement draws from the first, and the second replays the
  // same draws for the expected coins. An extra draw ahead of the coins would break the match.
  Random random(5), same(5);
  const DismountSettlement s = settleDismount(&record, {3, c.dollId, c.total, c.customMapBest}, random);
  EXPECT_EQ(s.isBest, c.isBest);
  EXPECT_EQ(s.newHighest, c.newHighest);
  EXPECT_EQ(s.coins, Score::coinsForScore(c.total, c.isBest, same));
  EXPECT_EQ(record.getBestScore(3), c.bestAfter);
  EXPECT_EQ(record.FA_HighestScore(), c.highestAfter);
  EXPECT_EQ(record.ZOR_GetAFMissionProgressCount(AvatarFrameMissionType::ReachScore, kFrameReachScore) - frameBefore,
            c.total);
  EXPECT_EQ(record.ZOR_GetAMissionProgressCount(AvatarMissionType::Coin, kAvatarRageStickCoin),
            c.rageCoinsCounted ? s.coins : 0);
  EXPECT_EQ(record.Coin(), 0) << "paying is the caller's";
}

// A total must exceed the stored best, so 900 against 900 is none. The weaker 600 still counts its
// coins for the mission, which depends on the doll being kRageStick.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettleDismount,
    ::testing::Values(SettleCase{"FirstScoreOfALevel", -1, kStickDoll, 900, {}, true, true, 900, 900, false},
                      SettleCase{"BeatsTheStoredBest", 600, kStickDoll, 900, {}, true, true, 900, 900, false},
                      SettleCase{"EqualIsNoBest", 900, kStickDoll, 900, {}, false, false, 900, 900, false},
                      SettleCase{"WeakerRageHero", 900, kRageStick, 600, {}, false, false, 900, 900, true},
                      SettleCase{"CustomMapLeavesLevelBooks", 600, kRageStick, 900, true, true, false, 600, 600, true},
                      SettleCase{"CustomMapNoBest", -1, kSwingStick, 900, false, false, false, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettleDismountWithoutRecord, WorksOutTheCoinsAndStoresNothing) {
  Random random(5), same(5);
  // With no record even 20000 is no best, so the coins are worked out with that flag false.
  const DismountSettlement s = settleDismount(nullptr, {3, kRageStick, 20000, {}}, random);
  EXPECT_FALSE(s.isBest);
  EXPECT_FALSE(s.newHighest);
  EXPECT_EQ(s.coins, Score::coinsForScore(20000, false, same));
}

}  // namespace
}  // namespace rf::testing
