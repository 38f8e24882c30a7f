/*
 * Answers the ad policy's questions from the player record and the engine clock, keeping no copy
 * of either.
 */
#include "game/services/ad_rules.h"

#include "engine/core/engine.h"
#include "game/player/player_persistent_data.h"

namespace rf {

bool GameAdRules::adsAllowed() const { return player_.CanShowAd() == 1; }

double GameAdRules::interstitialGapSeconds() const { return player_.get(keys::LevelPlay_TimeShowAds); }

double GameAdRules::gameSeconds() const { return engine_.time().time(); }

double GameAdRules::appOpenAfterSeconds() const { return player_.get(keys::TimeShowAOA); }

// The limit itself still passes: a count of 14 is offered a trial, 15 is not.
bool GameAdRules::levelTrialOffered() const { return player_.get(keys::RewardedLevelPlayToday) <= kLevelTrialsPerDay; }

}  // namespace rf
