#pragma once
// Turns an ad network's reports into actions on the game's frame loop. The network may
// report from any thread: its listener only sets flags, and `update` (once per frame, on
// the engine's thread) runs the close and reward actions, restarts loads, and retries
// failed loads with exponential back-off (2, 4, 8, 16, 32, then every 64 s).
//
// Fault rules: a rewarded video pays only when the network reported the reward; closed
// without it (or failing to display) it runs the failure action. An interstitial's close
// action runs exactly once, and a display failure counts as a close, so a screen that
// froze the game for it never waits forever.

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/engine.h"
#include "engine/services/ad_network.h"
#include "engine/services/ad_provider.h"

namespace rf {

class AdMediationManager : public AdProvider, public AdNetworkListener, public System {
 public:
  /// A loaded app-open ad older than this is not shown.
  static constexpr double kAppOpenLifetimeSeconds = 4 * 3600;
  /// The banner's first load waits this long after start.
  static constexpr double kBannerDelaySeconds = 0.5;

  /// `network` must outlive the manager.
  explicit AdMediationManager(AdNetwork& network);
  ~AdMediationManager() override;
  AdMediationManager(const AdMediationManager&) = delete;
  AdMediationManager& operator=(const AdMediationManager&) = delete;

  /// Starts loading the rewarded video, the interstitial and the app-open ad; the banner
  /// follows after kBannerDelaySeconds.
  void start();

  bool isRewardedReady() const override;
  bool showRewardedVideo(Action onCompleted, Action onFailed) override;
  bool isInterstitialReady() const override;
  bool showInterstitial(Action onClose) override;
  void showBanner() override;
  void hideBanner() override;
  bool bannerShown() const override { return bannerShown_; }
  bool isAppOpenReady() const override;
  bool showAppOpen() override;
  void loadAppOpen() override;

  /// Advances the network, then runs what its reports ask for.
  void update(float realDeltaSeconds) override;

  /// Load failures in a row of one format (0 after a successful load).
  int retryAttempt(AdFormat f) const { return slots_[idx(f)].retryAttempt; }
  /// Seconds until the scheduled reload of a format, or a negative value when none is due.
  double retryIn(AdFormat f) const;
  /// A full-screen ad of ours is on screen.
  bool showingFullScreen() const { return showing_ != Showing::None; }
  AdNetwork& network() { return *network_; }

  void onAdLoaded(AdFormat format) override;
  void onAdLoadFailed(AdFormat format, std::string_view error) override;
  void onAdDisplayFailed(AdFormat format, std::string_view error) override;
  void onAdRewarded() override;
  void onAdClosed(AdFormat format) override;
  void onAdImpression(const AdImpression& impression) override;

  /// Runs on the frame loop for every impression the network reported.
  std::function<void(const AdImpression&)> onImpression;

 private:
  enum class Showing { None, Interstitial, Rewarded, AppOpen };
  struct Slot {
    int retryAttempt = 0;
    double reloadAt = -1;  ///< manager time of the scheduled load, negative when none
    double loadedAt = -1;
  };
  /// Set by the listener from any thread, taken by update().
  struct Flags {
    std::atomic<bool> loaded{false}, loadFailed{false}, displayFailed{false}, closed{false};
  };
  static int idx(AdFormat f) { return static_cast<int>(f); }
  void load(AdFormat f);
  void afterFullScreen(AdFormat f, bool displayFailed);

  AdNetwork* network_;
  double now_ = 0;
  std::array<Slot, kAdFormatCount> slots_{};
  std::array<Flags, kAdFormatCount> flags_{};
  std::atomic<bool> rewarded_{false};
  /// Impressions carry data, not a flag: the one queue the network's threads share.
  std::mutex impressionsMutex_;
  std::vector<AdImpression> impressions_;
  Showing showing_ = Showing::None;
  Action onInterClose_, rvCompleted_, rvFailed_;
  bool bannerWanted_ = false, bannerShown_ = false, bannerLoaded_ = false;
};

}  // namespace rf
