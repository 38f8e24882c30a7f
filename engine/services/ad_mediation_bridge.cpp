/*
 * Decides what becomes of each ad request before it reaches the provider. Interstitials pass a
 * test of permission and elapsed game time, while banner and app-open requests turn into a hide or
 * a load when ads are disallowed. A banner check starts an HTTP request in one call and is settled
 * in a later update, so its answer takes effect only while update keeps being called. Successful
 * rewarded and interstitial shows clear the flag that applicationPause consults on return.
 */
#include "engine/services/ad_mediation_bridge.h"

#include <chrono>
#include <utility>

#include "engine/core/log.h"
#include "engine/services/tarnel_bridge.h"

namespace rf {

namespace {

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

AdMediationBridge::AdMediationBridge(AdProvider& provider, TarnelBridge* services)
    : provider_(&provider), services_(services), wallClock_(steadySeconds) {
  // A resume that no pause came before is measured from construction.
  timeStartPause_ = wallClock_();
}

bool AdMediationBridge::ShowRewarAdsIron(Action onCompleted, Action onFailed) {
  // The request itself is the readiness test: a provider that cannot show answers false
  // and runs neither action.
  if (!provider_->showRewardedVideo(std::move(onCompleted), std::move(onFailed))) {
    log::info("ads: rewarded video not ready");
    record("ads_reward_fail");
    return false;
  }
  canShowOnReturn_ = false;
  record("ads_reward_show");
  return true;
}

// True means refuse. The last-show time starts at 0, so the first interstitial waits out a gap
// too: with a gap of 30, game second 20 gives 20 - 0 < 30 and is refused, while second 30 passes.
bool AdMediationBridge::paced() const {
  if (!policy_) return false;
  if (!policy_->adsAllowed()) return true;
  return policy_->gameSeconds() - lastTimeShowAd_ < policy_->interstitialGapSeconds();
}

bool AdMediationBridge::isReadyInter() const { return !paced() && provider_->isInterstitialReady(); }

bool AdMediationBridge::ShowInterAdsIron(Action onClose) {
  // Refused by the rules before the network is asked: nothing is recorded or loaded.
  if (paced()) return false;
  if (!provider_->showInterstitial(std::move(onClose))) {
    record("ads_inter_show_fail");
    return false;
  }
  // Stamped only after a successful show, so a refusal by the provider does not restart the gap.
  if (policy_) lastTimeShowAd_ = policy_->gameSeconds();
  canShowOnReturn_ = false;
  record("ads_inter_show");
  return true;
}

void AdMediationBridge::ShowBanner() {
  if (policy_ && !policy_->adsAllowed())
    provider_->hideBanner();
  else
    provider_->showBanner();
}

void AdMediationBridge::setConnectivityCheck(std::string url, double timeoutSeconds) {
  connectivityUrl_ = std::move(url);
  connectivityTimeout_ = timeoutSeconds;
}

void AdMediationBridge::HiddenBanner() {
  provider_->hideBanner();
  if (bannerCheck_.valid()) bannerCheckDropped_ = true;
}

void AdMediationBridge::CheckBanner() {
  if (bannerCheck_.valid()) {
    bannerCheckDropped_ = false;  // the answer of the check under way decides
    return;
  }
  if (connectivityUrl_.empty() || !httpUrlAllowed(connectivityUrl_)) {
    provider_->hideBanner();
    return;
  }
  bannerCheck_ = startHttpGet({connectivityUrl_, connectivityTimeout_, 4096});
}

void AdMediationBridge::update(float) {
  // The zero wait polls, so a frame does not block on the request. valid() must come first,
  // because waiting on an empty future is undefined.
  if (!bannerCheck_.valid() || bannerCheck_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  // get() empties the future, which ends the pending state and lets CheckBanner start a new
  // request.
  const HttpResponse r = bannerCheck_.get();
  if (bannerCheckDropped_) {
    bannerCheckDropped_ = false;
    provider_->hideBanner();
    return;
  }
  if (r.success() && !r.body.empty()) {
    // Asks the policy again, since ads may have been disallowed while the request ran.
    ShowBanner();
  } else {
    log::info("ads: offline ({}); banner hidden", r.error.empty() ? "HTTP " + std::to_string(r.code) : r.error);
    provider_->hideBanner();
  }
}

void AdMediationBridge::ShowAdsOnStartUp() {
  if (startUpHandled_ || (policy_ && !policy_->adsAllowed()))
    provider_->loadAppOpen();
  else
    provider_->showAppOpen();
  // Set even when the ad was only loaded, so a later call does not show it once ads become
  // allowed.
  startUpHandled_ = true;
}

void AdMediationBridge::applicationPause(bool paused) {
  const double now = wallClock_();
  if (paused) {
    timeStartPause_ = now;
    return;
  }
  const double after = policy_ ? policy_->appOpenAfterSeconds() : 10.0;
  // The time away must exceed the limit: without a policy, exactly 10 s shows nothing.
  if (now - timeStartPause_ <= after || !canShowOnReturn_) return;
  if (!policy_ || policy_->adsAllowed())
    provider_->showAppOpen();
  else
    provider_->loadAppOpen();
  canShowOnReturn_ = true;
}

void AdMediationBridge::record(const char* event) {
  if (services_) services_->LogEvent(event);
}

}  // namespace rf
