#pragma once
// The records of an ad impression: one analytics event "ad_impression" with the revenue,
// and an attribution report of the same impression by ad unit and ad type. The platform
// names are settings ("keys": "adPlatform", "attributionNetwork", "attributionMediation");
// the analytics application key is never written out.

#include "engine/services/ad_network.h"

namespace rf {

class Settings;
class TarnelBridge;

/// "GameBanner", "GameInter" or "GameRewarded" by what the format text contains ("Banner",
/// "Interstitial", "RewardedVideo", tested in that order); empty when none matches.
const char* impressionAdUnit(std::string_view formatText);
/// 5 banner, 3 interstitial, 1 rewarded video; 0 when none matches.
int impressionAdType(std::string_view formatText);

void recordImpression(TarnelBridge& services, const Settings& settings, const AdImpression& impression);

}  // namespace rf
