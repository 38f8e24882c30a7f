#pragma once
// The one road every screen takes to advertising. It forwards to the ad provider the
// build was started with, records the analytics events of each request, and applies the
// game's pacing rules (an AdPolicy) to interstitials, banners and app-open ads. Rewarded
// videos are never paced: the player asked for them.

#include <functional>
#include <future>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/http_get.h"
#include "engine/services/ad_provider.h"

namespace rf {

class TarnelBridge;

/// When ads may appear. Without a policy the bridge asks the provider directly.
class AdPolicy {
 public:
  virtual ~AdPolicy() = default;
  /// Interstitials, banners and app-open ads are allowed at all.
  virtual bool adsAllowed() const = 0;
  /// Least scaled time between two interstitials.
  virtual double interstitialGapSeconds() const = 0;
  /// Scaled game seconds since start.
  virtual double gameSeconds() const = 0;
  /// Least time in the background after which coming back shows an app-open ad.
  virtual double appOpenAfterSeconds() const = 0;
};

class AdMediationBridge : public System {
 public:
  using Action = AdProvider::Action;
  using Clock = std::function<double()>;

  /// `provider` and `services` must outlive the bridge; `services` may be null.
  explicit AdMediationBridge(AdProvider& provider, TarnelBridge* services = nullptr);

  /// Must outlive the bridge; null drops every rule.
  void setPolicy(const AdPolicy* policy) { policy_ = policy; }
  /// Wall-clock seconds for the time spent in the background (steady clock by default).
  void setWallClock(Clock clock) { wallClock_ = std::move(clock); }

  /// Shows a rewarded video (no pacing, no ads-allowed test). Answers whether one was
  /// shown; callers treat false as a refusal and grant nothing.
  bool ShowRewarAdsIron(Action onCompleted, Action onFailed);
  bool isReadyRewardedVideo() const { return provider_->isRewardedReady(); }

  /// Shows an interstitial when ads are allowed, the gap since the last one has passed
  /// and one is ready; `onClose` runs once after it closed. Answers whether one was shown.
  bool ShowInterAdsIron(Action onClose);
  /// The tests of ShowInterAdsIron without showing.
  bool isReadyInter() const;

  /// Shows the banner when ads are allowed, else hides it.
  void ShowBanner();
  /// Hides the banner; the answer of a connectivity check still under way is then dropped
  /// (the screen that asked for it is gone).
  void HiddenBanner();
  /// The address whose answer tells that the device is online (empty: never online).
  void setConnectivityCheck(std::string url, double timeoutSeconds = 2);
  /// Asks the connectivity address without waiting; when a 2xx answer with some text
  /// arrives, ShowBanner, otherwise the banner is hidden.
  void CheckBanner();
  bool bannerCheckPending() const { return bannerCheck_.valid(); }
  /// Takes the connectivity answer once it has arrived.
  void update(float realDeltaSeconds) override;

  /// The start-up app-open ad: shown once, when ads are allowed; otherwise only loaded.
  void ShowAdsOnStartUp();
  /// Coming back from the background may show an app-open ad; cleared by every shown
  /// interstitial or rewarded video, for the rest of the run.
  bool isCanShowAOAWhenBackToGame() const { return canShowOnReturn_; }
  void applicationPause(bool paused) override;

  AdProvider& provider() { return *provider_; }

 private:
  bool paced() const;
  void record(const char* event);

  AdProvider* provider_;
  TarnelBridge* services_;
  const AdPolicy* policy_ = nullptr;
  Clock wallClock_;
  std::string connectivityUrl_;
  double connectivityTimeout_ = 2;
  std::future<HttpResponse> bannerCheck_;
  bool bannerCheckDropped_ = false;
  double lastTimeShowAd_ = 0;
  double timeStartPause_ = 0;
  bool startUpHandled_ = false;
  bool canShowOnReturn_ = true;
};

}  // namespace rf
