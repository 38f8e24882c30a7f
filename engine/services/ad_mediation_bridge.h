#pragma once
// The one road every screen takes to advertising. It forwards to the ad provider the
// build was started with and records the analytics events of each request.

#include <functional>

#include "engine/services/ad_provider.h"

namespace rf {

class TarnelBridge;

class AdMediationBridge {
 public:
  using Action = AdProvider::Action;

  /// `provider` and `services` must outlive the bridge; `services` may be null.
  explicit AdMediationBridge(AdProvider& provider, TarnelBridge* services = nullptr);

  /// Shows a rewarded video (no pacing, no ads-allowed test). Answers whether one was
  /// shown; callers treat false as a refusal and grant nothing.
  bool ShowRewarAdsIron(Action onCompleted, Action onFailed);
  bool isReadyRewardedVideo() const { return provider_->isRewardedReady(); }

  /// No provider of this build serves interstitials: always false.
  bool ShowInterAdsIron(Action onClose);
  bool isReadyInter() const { return provider_->isInterstitialReady(); }

  void ShowBanner() { provider_->showBanner(); }
  void HiddenBanner() { provider_->hideBanner(); }

  AdProvider& provider() { return *provider_; }

 private:
  void record(const char* event);

  AdProvider* provider_;
  TarnelBridge* services_;
};

}  // namespace rf
