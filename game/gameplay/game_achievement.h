#pragma once
// What the catalogue needs of one achievement: its id, its tiers and its stored state.
// The achievements themselves (their store-backed progress and rewards) are built on
// this by the achievements screen work; the catalogue's pool only walks and asks.

#include <cstdint>

namespace rf {

class GameAchievement {
 public:
  virtual ~GameAchievement() = default;

  /// Which counter it follows; several achievements may share one id.
  int achieID = 0;
  /// Number of tiers.
  int maxRewardCount = 0;
  /// Copy of the stored state, refreshed by the catalogue every frame.
  int achieState = 0;

  /// 0 below the current tier, 1 tier reached with its reward waiting, 2 all tiers taken.
  virtual int CurrentState() const = 0;
  /// Tiers already paid (also the index of the current tier).
  virtual int RewardCount() const = 0;
  virtual void UpdateAchievement(int64_t amount) = 0;
  /// The amount reaches the current tier's threshold.
  virtual bool CheckAchievement() const = 0;
  virtual void TakeReward() = 0;
  bool IsMaxReward() const { return RewardCount() >= maxRewardCount; }
};

}  // namespace rf
