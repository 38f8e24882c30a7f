#pragma once
// The points of one dismount, in total and per category, and the rule that turns a
// dismount's total into coins.

#include <cstdint>
#include <functional>

#include "engine/core/event.h"
#include "game/base/game_types.h"

namespace rf {

class Random;

/// Tuning of the coin rule; the results screen owns the values, these are its defaults.
struct CoinRule {
  float coinExchangeRate = 30;
  int scoreCeilValue = 15000;
  float highScoreExchangeRate = 0.05f;
};

class Score {
 public:
  using StateSource = std::function<GAMESTATE()>;
  using FlagSource = std::function<bool()>;

  /// `state` is the game controller's state: awards count only while it is SIMULATING
  /// (without a source nothing counts). `doubled` answers whether every award counts
  /// twice (the hero power that doubles the score).
  explicit Score(StateSource state = {}, FlagSource doubled = {});
  Score(const Score&) = delete;
  Score& operator=(const Score&) = delete;

  void setSources(StateSource state, FlagSource doubled);

  /// Adds one award; ignored (no change, no event) unless the state is SIMULATING. A type
  /// outside the enumeration changes only the total. Totals saturate at the int64 limits.
  void addScore(int64_t amount, SCORE_TYPE type);
  /// All seven totals to 0, then OnScoreChange(0), also when they were 0 already.
  void reset();

  /// The coins a dismount earns. The total is clamped to 0 .. 2^31-1 before it is narrowed,
  /// so a huge or negative total can never wrap into a wrong coin count.
  static int coinsForScore(int64_t total, bool isBest, Random& random, const CoinRule& rule = {});

  int64_t totalScore = 0;
  int64_t damageScore = 0;
  int64_t airScore = 0;
  int64_t flipScore = 0;
  int64_t boneBreakScore = 0;
  int64_t vehicleScore = 0;
  int64_t dismemberScore = 0;
  /// Raised with the new totalScore after every counted award and every reset.
  Event<int64_t> OnScoreChange;

 private:
  StateSource state_;
  FlagSource doubled_;
};

/// The amounts of the award rules. The detecting code (doll, body parts, vehicle parts)
/// asks these so every award is computed the same way.
namespace award {

/// x rounded to the nearest integer, halves to the even neighbour; NaN gives 0 and values
/// beyond the int64 range give its limits.
int64_t roundHalfEven(double x);
/// relative speed x damage multiplier, truncated toward zero (clamped to the int range).
int damageValue(float relativeSpeed, float damageMultiplier);
/// The award for a torn-off part; `tornCount` counts the distinct torn parts including it.
int64_t dismember(float damageMultiplier, int tornCount);
/// The k-th AIR award of one airborne stretch (k counted from 1).
int64_t air(int k);
/// The k-th FLIP award of the dismount (k counted from 1).
int64_t flip(int k);
/// The award for a broken vehicle joint.
int64_t vehicle(float breakForce, float partMass);

}  // namespace award

}  // namespace rf
