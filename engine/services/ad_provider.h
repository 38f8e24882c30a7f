#pragma once
// The advertising service behind the game: rewarded videos, interstitials and the banner.
// LocalAdProvider answers every request at once and can be scripted, so tests and headless
// runs decide each outcome; AdMediationManager serves the same interface over an ad network.

#include <deque>
#include <functional>
#include <string>

namespace rf {

class AdProvider {
 public:
  using Action = std::function<void()>;

  virtual ~AdProvider() = default;

  virtual bool isRewardedReady() const = 0;
  /// Shows a rewarded video. Answers false (and runs neither action) when none can be
  /// shown; otherwise exactly one of the actions runs once the video has closed.
  virtual bool showRewardedVideo(Action onCompleted, Action onFailed) = 0;

  virtual bool isInterstitialReady() const = 0;
  /// Answers false when no interstitial can be shown; `onClose` then never runs.
  virtual bool showInterstitial(Action onClose) = 0;

  virtual void showBanner() = 0;
  virtual void hideBanner() = 0;
  virtual bool bannerShown() const = 0;

  /// App-open ads (shown at start-up and on returning to the game); none by default.
  virtual bool isAppOpenReady() const { return false; }
  virtual bool showAppOpen() { return false; }
  virtual void loadAppOpen() {}
};

class LocalAdProvider : public AdProvider {
 public:
  /// What the next rewarded request does.
  enum class Outcome {
    Complete,  ///< shown and watched: the completion action runs at once
    Fail,      ///< shown but broken off: the failure action runs at once
    NotReady,  ///< nothing to show: the request answers false
  };

  /// Every request without a scripted outcome gets this one (Complete unless set).
  void setDefaultOutcome(Outcome o) { default_ = o; }
  /// Queues outcomes for the next requests, first in first out.
  void script(Outcome o) { scripted_.push_back(o); }
  void clearScript() { scripted_.clear(); }

  bool isRewardedReady() const override;
  bool showRewardedVideo(Action onCompleted, Action onFailed) override;

  // The local provider has no interstitials: never ready, never shown.
  bool isInterstitialReady() const override { return false; }
  bool showInterstitial(Action onClose) override;

  void showBanner() override { banner_ = true; }
  void hideBanner() override { banner_ = false; }
  bool bannerShown() const override { return banner_; }

  int rewardedRequests() const { return rewardedRequests_; }
  int rewardedShown() const { return rewardedShown_; }
  int interstitialRequests() const { return interstitialRequests_; }

 private:
  Outcome next() const { return scripted_.empty() ? default_ : scripted_.front(); }

  Outcome default_ = Outcome::Complete;
  std::deque<Outcome> scripted_;
  bool banner_ = false;
  int rewardedRequests_ = 0;
  int rewardedShown_ = 0;
  int interstitialRequests_ = 0;
};

}  // namespace rf
