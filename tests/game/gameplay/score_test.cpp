/*
 * Checks the score bookkeeping, the conversion of a total into coins and the formulas for single
 * awards. The fixture gives Score two callbacks, for the game state and for doubling, and records
 * each total it announces, so tests can compare the fields, the total and the events with one
 * another. The coin tests call a static function with a seeded Random, which makes each draw
 * repeatable. The award tests compare plain functions with tables of expected values, most of them
 * chosen at rounding or limit points.
 */
#include "game/base/score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/random.h"

namespace rf {
namespace {

constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();

/// A score wired to a state and a doubling flag the test can change, recording events.
struct ScoreFixture : ::testing::Test {
  GAMESTATE state = GAMESTATE::SIMULATING;
  bool doubled = false;
  // The callbacks read the two members above when Score asks, so a test changes the rules just by
  // assigning to them.
  Score score{[this] { return state; }, [this] { return doubled; }};
  std::vector<int64_t> events;
  // Declared after events, so it is destroyed before the list its callback writes to.
  Subscription sub = score.OnScoreChange.subscribe([this](int64_t t) { events.push_back(t); });

  int64_t categorySum() const {
    return score.damageScore + score.airScore + score.flipScore + score.boneBreakScore + score.vehicleScore +
           score.dismemberScore;
  }
};

TEST_F(ScoreFixture, AwardsOutsideSimulatingChangeNothingAndRaiseNothing) {
  // Starts from a total that isn't zero, so that an ignored award can be told from a cleared
  // score.
  score.addScore(50, SCORE_TYPE::AIR);
  events.clear();
  for (GAMESTATE s : {GAMESTATE::JUST_LOADED, GAMESTATE::PREGAME_READY, GAMESTATE::PREGAME_PROPS, GAMESTATE::POSTGAME,
                      GAMESTATE::PAUSE}) {
    state = s;
    score.addScore(100, SCORE_TYPE::DAMAGE);
    EXPECT_EQ(score.totalScore, 50) << static_cast<int>(s);
    EXPECT_EQ(score.damageScore, 0) << static_cast<int>(s);
  }
  EXPECT_TRUE(events.empty());

  Score unwired;  // no controller: nothing counts
  unwired.addScore(10, SCORE_TYPE::DAMAGE);
  EXPECT_EQ(unwired.totalScore, 0);
}

TEST_F(ScoreFixture, EachCategoryFeedsItsFieldAndTheTotal) {
  struct Case {
    SCORE_TYPE type;
    int64_t Score::*field;
  };
  const Case cases[] = {
      {SCORE_TYPE::DAMAGE, &Score::damageScore},   {SCORE_TYPE::AIR, &Score::airScore},
      {SCORE_TYPE::FLIP, &Score::flipScore},       {SCORE_TYPE::BONEBREAK, &Score::boneBreakScore},
      {SCORE_TYPE::VEHICLE, &Score::vehicleScore}, {SCORE_TYPE::DISMEMBER, &Score::dismemberScore},
  };
  // Tripling gives 7, 21, 63, 189, 567 and 1701, 2548 in all. The amounts differ, so an award
  // booked to the wrong field can't pass by chance.
  int64_t amount = 7;
  int64_t total = 0;
  for (const Case& c : cases) {
    score.addScore(amount, c.type);
    total += amount;
    EXPECT_EQ(score.*(c.field), amount) << static_cast<int>(c.type);
    EXPECT_EQ(score.totalScore, total);
    EXPECT_EQ(events.back(), total);
    amount *= 3;
  }
  EXPECT_EQ(score.totalScore, categorySum());

  // A type outside the enumeration counts in the total only.
  score.addScore(5, static_cast<SCORE_TYPE>(9));
  EXPECT_EQ(score.totalScore, categorySum() + 5);
  EXPECT_EQ(events.size(), std::size(cases) + 1);
}

TEST_F(ScoreFixture, DoublingAppliesToEachAwardWhileTheFlagIsSet) {
  doubled = true;
  score.addScore(40, SCORE_TYPE::DAMAGE);
  EXPECT_EQ(score.damageScore, 80);
  EXPECT_EQ(score.totalScore, 80);
  doubled = false;
  // The first award stays doubled and the second counts once: 80 + 40 = 120.
  score.addScore(40, SCORE_TYPE::DAMAGE);
  EXPECT_EQ(score.damageScore, 120);
  EXPECT_EQ(events, (std::vector<int64_t>{80, 120}));
}

TEST_F(ScoreFixture, ResetClearsEveryFieldAndAlwaysAnnouncesZero) {
  score.reset();  // already zero: still announced
  score.addScore(120, SCORE_TYPE::DAMAGE);
  score.addScore(120, SCORE_TYPE::BONEBREAK);
  score.addScore(300, SCORE_TYPE::FLIP);
  score.reset();
  EXPECT_EQ(events, (std::vector<int64_t>{0, 120, 240, 540, 0}));
  EXPECT_EQ(score.totalScore, 0);
  EXPECT_EQ(categorySum(), 0);
}

TEST_F(ScoreFixture, HugeAwardsSaturateInsteadOfWrapping) {
  // The second award would pass the limit by 90, so both the category and the total must stop at
  // the maximum.
  score.addScore(kMax64 - 10, SCORE_TYPE::VEHICLE);
  score.addScore(100, SCORE_TYPE::VEHICLE);
  EXPECT_EQ(score.totalScore, kMax64);
  EXPECT_EQ(score.vehicleScore, kMax64);
  doubled = true;
  // Half the maximum plus 10, doubled, passes the limit by 19 before anything is added. The air
  // field was zero until then, so it shows the clamping of the doubled amount itself.
  score.addScore(kMax64 / 2 + 10, SCORE_TYPE::AIR);  // doubling alone would overflow
  EXPECT_EQ(score.airScore, kMax64);
}

// --- the coin rule ---------------------------------------------------------------------

TEST(CoinRule, FixedExamples) {
  struct Case {
    int64_t total;
    bool isBest;
    int coins;
  };
  // One coin for each full 30 points: 59 gives 1 and 3000 gives 100. A new best adds 5 %, so 100
  // becomes 105, and where 5 % is less than one coin it adds one, so 59 gives 2 and 0 gives 1.
  const Case cases[] = {
      {29, false, 0},    {29, true, 1},   {20, true, 1}, {0, true, 1},           {3000, false, 100},
      {3000, true, 105}, {30, false, 1},  {59, true, 2}, {450000, false, 15000},  // exactly the ceiling: no random part
      {-500, false, 0},  {-500, true, 1},                                         // a negative total earns nothing
  };
  // One generator can serve all rows, because no expected value here has a random part.
  Random random(7);
  for (const Case& c : cases) {
    EXPECT_EQ(Score::coinsForScore(c.total, c.isBest, random), c.coins) << c.total << (c.isBest ? " best" : "");
  }
}

TEST(CoinRule, AboveTheCeilingTheRandomPartSpansElevenToNineNinetyNine) {
  int lo = std::numeric_limits<int>::max(), hi = 0;
  Random random(11);
  // There are 989 possible results from 15011 to 15999, so 20000 draws reach both ends, and the
  // fixed seed makes the outcome the same in each run.
  for (int i = 0; i < 20000; ++i) {
    int c = Score::coinsForScore(600000, false, random);
    lo = std::min(lo, c);
    hi = std::max(hi, c);
  }
  EXPECT_EQ(lo, 15011);
  EXPECT_EQ(hi, 15999);

  // As a new best the same draw gets 5 % on top.
  for (uint64_t seed = 1; seed < 200; ++seed) {
    // Equal seeds make both calls draw the same number, so the results differ only by the bonus.
    // At the ends, 15011 gains 750 and gives 15761, and 15999 gains 799 and gives 16798.
    Random a(seed), b(seed);
    int plain = Score::coinsForScore(600000, false, a);
    int best = Score::coinsForScore(600000, true, b);
    EXPECT_EQ(best, plain + static_cast<int>(0.05f * static_cast<float>(plain))) << seed;
    EXPECT_GE(best, 15761);
    EXPECT_LE(best, 16798);
  }
}

TEST(CoinRule, TotalsBeyondThirtyTwoBitsAreClampedNotWrapped) {
  // Narrowed by truncation these would read as 3000 (100 coins) or a negative total.
  for (int64_t total : {(int64_t{1} << 32) + 3000, int64_t{1} << 31, kMax64}) {
    Random random(3);
    int c = Score::coinsForScore(total, false, random);
    // A clamped total is still far above the ceiling of 450000, so the coins must fall in the
    // random range.
    EXPECT_GE(c, 15011) << total;
    EXPECT_LE(c, 15999) << total;
  }
}

TEST(CoinRule, ExtremeTuningSaturatesAtTheIntLimit) {
  CoinRule rule;
  // 3 / 1e-9 is about 3e9, more than an int can hold. The raised ceiling keeps the total of 3
  // below it.
  rule.coinExchangeRate = 1e-9f;
  rule.scoreCeilValue = std::numeric_limits<int>::max();
  rule.highScoreExchangeRate = 1;
  Random random(1);
  EXPECT_EQ(Score::coinsForScore(3, true, random, rule), kMaxInt);

  rule.coinExchangeRate = 0;  // nonsense tuning: no coins from the score, no crash
  EXPECT_EQ(Score::coinsForScore(3000, false, random, rule), 0);
}

// --- award amounts ---------------------------------------------------------------------

TEST(AwardAmounts, RoundingHalvesGoToTheEvenNeighbour) {
  struct Case {
    double x;
    int64_t n;
  };
  // Exact halves go to the even side, so 0.5 and 2.5 go down while 1.5 and 3.5 go up. A value too
  // large for 64 bits gives the maximum, and NaN gives 0.
  const Case cases[] = {{0.5, 0},    {1.5, 2},    {2.5, 2},   {3.5, 4},       {-0.5, 0},        {-1.5, -2},
                        {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {1e30, kMax64}, {std::nan(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(award::roundHalfEven(c.x), c.n) << c.x;
}

TEST(AwardAmounts, TableOfAwards) {
  struct Case {
    const char* what;
    int64_t got;
    int64_t expected;
  };
  // Damage cuts off the fraction, 12.9 * 3 = 38.7 giving 38, while the dismember and vehicle
  // awards round halves to even, 187.5 giving 188 and 262.5 giving 262.
  const Case cases[] = {
      {"damage truncates", award::damageValue(12.9f, 3.0f), 38},
      {"damage truncates toward zero", award::damageValue(-2.5f, 1.0f), -2},
      {"dismember first part", award::dismember(1.0f, 1), 375},
      {"dismember half to even (187.5)", award::dismember(0.5f, 1), 188},
      {"dismember half to even (262.5)", award::dismember(0.5f, 3), 262},
      {"air k-th", award::air(3), 300},
      {"flip k-th", award::flip(2), 400},
      {"vehicle weak joint, mass only", award::vehicle(0, 2.0f), 50},
      {"vehicle half to even (12.5)", award::vehicle(0, 0.5f), 12},
      {"vehicle half to even (37.5)", award::vehicle(0, 1.5f), 38},
      {"vehicle strong joint", award::vehicle(1.15e9f, 0), 1000},
      {"vehicle below the force threshold", award::vehicle(1.0e9f, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

}  // namespace
}  // namespace rf
