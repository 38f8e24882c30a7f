#pragma once
// The game's advertising rules, read from the player record every time they are asked so a
// remote-configuration change or a purchase of "no ads" takes effect at once.

#include "engine/services/ad_mediation_bridge.h"

namespace rf {

class Engine;
class PlayerPersistentData;

class GameAdRules : public AdPolicy {
 public:
  /// Level trials by video a day, counted by "RewardedLevelPlayToday", offered up to this.
  static constexpr int kLevelTrialsPerDay = 14;

  /// Both must outlive the rules.
  GameAdRules(Engine& engine, PlayerPersistentData& player) : engine_(engine), player_(player) {}

  /// "CanShowAd" is 1.
  bool adsAllowed() const override;
  /// "LevelPlay_TimeShowAds" (45 s unless remote configuration changed it).
  double interstitialGapSeconds() const override;
  double gameSeconds() const override;
  /// "TimeShowAOA" (10 s).
  double appOpenAfterSeconds() const override;

  /// The level list offers a level trial by video while today's count is at most 14.
  bool levelTrialOffered() const;

 private:
  Engine& engine_;
  PlayerPersistentData& player_;
};

}  // namespace rf
