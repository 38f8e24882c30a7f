#include "engine/services/ad_mediation_bridge.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/services/tarnel_bridge.h"

namespace rf {

AdMediationBridge::AdMediationBridge(AdProvider& provider, TarnelBridge* services)
    : provider_(&provider), services_(services) {}

bool AdMediationBridge::ShowRewarAdsIron(Action onCompleted, Action onFailed) {
  // The request itself is the readiness test: a provider that cannot show answers false
  // and runs neither action.
  if (!provider_->showRewardedVideo(std::move(onCompleted), std::move(onFailed))) {
    log::info("ads: rewarded video not ready");
    record("ads_reward_fail");
    return false;
  }
  record("ads_reward_show");
  return true;
}

bool AdMediationBridge::ShowInterAdsIron(Action onClose) {
  if (!provider_->showInterstitial(std::move(onClose))) {
    record("ads_inter_show_fail");
    return false;
  }
  record("ads_inter_show");
  return true;
}

void AdMediationBridge::record(const char* event) {
  if (services_) services_->LogEvent(event);
}

}  // namespace rf
