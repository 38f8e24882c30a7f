/*
 * Adds up the points of a dismount and works out award amounts and coins. The award functions only
 * compute; an amount counts once it goes through addScore, which asks the state source first and
 * then tells the listeners the new total. coinsForScore is static and reads nothing from a Score,
 * so the caller hands it the final total. Running sums and float conversions stop at the limits of
 * their type.
 */
#include "game/base/score.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace rf {
namespace {

constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int kMax32 = std::numeric_limits<int>::max();

int64_t saturatingAdd(int64_t a, int64_t b) {
  int64_t r;
  // Overflow needs two operands of the same sign, so the sign of b alone tells which limit was
  // passed.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax64 : kMin64;
  return r;
}

int saturatingAdd(int a, int b) {
  int r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax32 : std::numeric_limits<int>::min();
  return r;
}

/// Truncation toward zero that cannot leave the int range (NaN gives 0).
int truncToInt(float f) {
  if (std::isnan(f)) return 0;
  // 2^31 is exact as a float while 2^31-1 is not, so >= catches the first value the cast could not
  // hold.
  if (f >= 2147483648.0f) return kMax32;
  if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(f);
}

}  // namespace

Score::Score(StateSource state, FlagSource doubled) : state_(std::move(state)), doubled_(std::move(doubled)) {}

void Score::setSources(StateSource state, FlagSource doubled) {
  state_ = std::move(state);
  doubled_ = std::move(doubled);
}

void Score::addScore(int64_t amount, SCORE_TYPE type) {
  if (!state_ || state_() != GAMESTATE::SIMULATING) return;
  // Doubled before the sums, so the total and the category grow alike: an award of 150 adds 300 to
  // both.
  if (doubled_ && doubled_()) amount = saturatingAdd(amount, amount);
  totalScore = saturatingAdd(totalScore, amount);
  switch (type) {
    case SCORE_TYPE::DAMAGE: damageScore = saturatingAdd(damageScore, amount); break;
    case SCORE_TYPE::AIR: airScore = saturatingAdd(airScore, amount); break;
    case SCORE_TYPE::FLIP: flipScore = saturatingAdd(flipScore, amount); break;
    case SCORE_TYPE::BONEBREAK: boneBreakScore = saturatingAdd(boneBreakScore, amount); break;
    case SCORE_TYPE::VEHICLE: vehicleScore = saturatingAdd(vehicleScore, amount); break;
    case SCORE_TYPE::DISMEMBER: dismemberScore = saturatingAdd(dismemberScore, amount); break;
  }
  OnScoreChange(totalScore);
}

void Score::reset() {
  totalScore = damageScore = airScore = flipScore = 0;
  boneBreakScore = vehicleScore = dismemberScore = 0;
  OnScoreChange(0);
}

int Score::coinsForScore(int64_t total, bool isBest, Random& random, const CoinRule& rule) {
  const int total32 = static_cast<int>(std::clamp<int64_t>(total, 0, kMax32));
  int c = 0;
  if (rule.coinExchangeRate > 0) {
    c = std::max(0, truncToInt(static_cast<float>(total32) / rule.coinExchangeRate));
  } else {
    log::error("coin rule: exchange rate {} is not positive; the score earns no coins", rule.coinExchangeRate);
  }
  // With the default rule a total of 600000 gives 20000 coins, which become 15011 to 15999;
  // exactly 15000 stays as it is.
  if (c > rule.scoreCeilValue) {
    c = saturatingAdd(rule.scoreCeilValue, random.rangeInclusive(11, 999));
  }
  if (isBest) {
    const int b = truncToInt(rule.highScoreExchangeRate * static_cast<float>(c));
    // The bonus is at least one coin and, from one coin up, at most c itself. At the default 0.05,
    // 3000 coins gain 150, while 10 coins give 0.5, truncated to 0, and so gain 1.
    c = saturatingAdd(c, b >= 1 ? std::min(b, c) : 1);
  }
  return std::max(0, c);
}

namespace award {

int64_t roundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  // 2^63 is the first double beyond the int64 range.
  if (x >= 9223372036854775808.0) return kMax64;
  // The comparison is strict because -2^63 itself still fits.
  if (x < -9223372036854775808.0) return kMin64;
  // Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int64_t>(std::nearbyint(x));
}

int damageValue(float relativeSpeed, float damageMultiplier) { return truncToInt(relativeSpeed * damageMultiplier); }

int64_t dismember(float damageMultiplier, int tornCount) {
  return roundHalfEven(damageMultiplier * 75.0f * static_cast<float>(tornCount + 4));
}

int64_t air(int k) { return static_cast<int64_t>(k) * 100; }

int64_t flip(int k) { return static_cast<int64_t>(k) * 200; }

int64_t vehicle(float breakForce, float partMass) {
  // Forces up to 1.1e9 add nothing and leave only the mass share. A force of 1.3e9 with mass 8
  // gives (20 * 2 + 2) * 100 = 4200.
  const float force = std::max(0.0f, breakForce / 10000000.0f - 110.0f);
  return roundHalfEven((force * 2.0f + partMass * 0.25f) * 100.0f);
}

}  // namespace award

}  // namespace rf
