/*
 * Runs each ad format through a cycle of load, show and reload, on a clock that update advances. A
 * show call claims the single full-screen place in showing_ and stores the caller's actions. When
 * the network later reports a close or a display failure, update hands it to afterFullScreen,
 * which frees the place, runs the stored action and loads the next ad. start makes the first
 * loads; without update, neither reports nor retries are acted on.
 */
#include "engine/services/ad_mediation_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"

namespace rf {

AdMediationManager::AdMediationManager(AdNetwork& network) : network_(&network) {
  network_->setListener(this);
  log::info("ads: mediation over the {} network", network_->name());
}

AdMediationManager::~AdMediationManager() = default;

void AdMediationManager::start() {
  load(AdFormat::Rewarded);
  load(AdFormat::Interstitial);
  load(AdFormat::AppOpen);
  // Uses the same schedule as the retries, so update makes this load when it falls due.
  slots_[idx(AdFormat::Banner)].reloadAt = now_ + kBannerDelaySeconds;
}

void AdMediationManager::load(AdFormat f) {
  // Clears the schedule first; otherwise a due time would start another load on every frame.
  slots_[idx(f)].reloadAt = -1;
  network_->load(f);
}

bool AdMediationManager::isRewardedReady() const { return network_->isReady(AdFormat::Rewarded); }
bool AdMediationManager::isInterstitialReady() const { return network_->isReady(AdFormat::Interstitial); }

bool AdMediationManager::isAppOpenReady() const {
  const Slot& s = slots_[idx(AdFormat::AppOpen)];
  // Readiness also needs a known load time. An ad loaded at 100 s counts until just before 14500
  // s.
  return network_->isReady(AdFormat::AppOpen) && s.loadedAt >= 0 && now_ < s.loadedAt + kAppOpenLifetimeSeconds;
}

bool AdMediationManager::showInterstitial(Action onClose) {
  if (showing_ != Showing::None || !isInterstitialReady()) {
    log::info("ads: interstitial not ready");
    // Loads at once, cancelling any back-off wait. While another ad is on screen the refusal says
    // nothing about this format's stock, so no load starts.
    if (showing_ == Showing::None) load(AdFormat::Interstitial);
    return false;
  }
  log::info("ads: showing interstitial");
  onInterClose_ = std::move(onClose);
  showing_ = Showing::Interstitial;
  network_->show(AdFormat::Interstitial);
  return true;
}

bool AdMediationManager::showRewardedVideo(Action onCompleted, Action onFailed) {
  if (showing_ != Showing::None || !isRewardedReady()) {
    log::info("ads: rewarded video not ready");
    if (showing_ == Showing::None) load(AdFormat::Rewarded);
    return false;
  }
  log::info("ads: showing rewarded video");
  rvCompleted_ = std::move(onCompleted);
  rvFailed_ = std::move(onFailed);
  // Cleared before show, so a reward left from an earlier ad cannot pay for this one and a reward
  // reported from within show is kept.
  rewarded_ = false;
  showing_ = Showing::Rewarded;
  network_->show(AdFormat::Rewarded);
  return true;
}

bool AdMediationManager::showAppOpen() {
  if (showing_ != Showing::None || !isAppOpenReady()) {
    log::info("ads: app-open ad is not ready yet");
    return false;
  }
  log::info("ads: showing app-open ad");
  showing_ = Showing::AppOpen;
  network_->show(AdFormat::AppOpen);
  return true;
}

void AdMediationManager::loadAppOpen() { load(AdFormat::AppOpen); }

void AdMediationManager::showBanner() {
  // Remembered even when nothing is loaded, so update can show the banner once it arrives.
  bannerWanted_ = true;
  if (bannerLoaded_ && !bannerShown_) {
    network_->show(AdFormat::Banner);
    bannerShown_ = true;
  }
}

void AdMediationManager::hideBanner() {
  bannerWanted_ = false;
  if (bannerShown_) network_->hideBanner();
  bannerShown_ = false;
}

double AdMediationManager::retryIn(AdFormat f) const {
  const Slot& s = slots_[idx(f)];
  return s.reloadAt < 0 ? -1 : s.reloadAt - now_;
}

void AdMediationManager::update(float realDeltaSeconds) {
  const double dt = std::max(0.0f, realDeltaSeconds);
  // The clock moves before the network runs, so load times and retries below are counted from this
  // frame's time.
  now_ += dt;
  network_->update(dt);
  for (int i = 0; i < kAdFormatCount; ++i) {
    const auto f = static_cast<AdFormat>(i);
    Slot& s = slots_[i];
    Flags& fl = flags_[i];
    // exchange reads and clears in one step, so a report arriving afterwards stays set for the
    // next frame.
    if (fl.loaded.exchange(false)) {
      s.retryAttempt = 0;
      s.loadedAt = now_;
      log::info("ads: {} loaded", adFormatName(f));
      if (f == AdFormat::Banner) {
        bannerLoaded_ = true;
        // The banner is created hidden; a screen that asked for it meanwhile gets it now.
        if (bannerWanted_) showBanner();
      }
    }
    if (fl.loadFailed.exchange(false)) {
      ++s.retryAttempt;
      // The exponent stops at 6. A third failure in a row at 10 s waits 2^3 = 8 s and reloads at
      // 18 s; the sixth and later ones wait 64 s.
      const double wait = std::pow(2.0, std::min(6, s.retryAttempt));
      s.reloadAt = now_ + wait;
      if (f == AdFormat::Banner) bannerLoaded_ = false;
      log::info("ads: {} failed to load (attempt {}); next try in {} s", adFormatName(f), s.retryAttempt, wait);
    }
    const bool displayFailed = fl.displayFailed.exchange(false);
    const bool closed = fl.closed.exchange(false);
    if (f == AdFormat::Banner) {
      if (displayFailed) log::info("ads: banner failed to display");
      continue;
    }
    // One call covers both reports, so a display failure and a close taken in the same frame run
    // the action once.
    if (displayFailed || closed) afterFullScreen(f, displayFailed);
    // The small tolerance keeps rounding in the summed frame times from delaying a due load by a
    // frame.
    if (s.reloadAt >= 0 && now_ + 1e-9 >= s.reloadAt) load(f);
  }
  std::vector<AdImpression> impressions;
  {
    std::lock_guard<std::mutex> lock(impressionsMutex_);
    // Takes the queue under the lock but runs the callbacks after releasing it, so a slow callback
    // does not block the network's threads and one that leads to a new impression does not
    // deadlock.
    impressions.swap(impressions_);
  }
  for (const AdImpression& i : impressions)
    if (onImpression) onImpression(i);
  Slot& banner = slots_[idx(AdFormat::Banner)];
  // The loop leaves the banner before its due test, so the test is made here.
  if (banner.reloadAt >= 0 && now_ + 1e-9 >= banner.reloadAt) load(AdFormat::Banner);
}

void AdMediationManager::afterFullScreen(AdFormat f, bool displayFailed) {
  log::info("ads: {} {}", adFormatName(f), displayFailed ? "failed to display" : "closed");
  // Only the ad we are showing is answered; a stray report of another format reloads it.
  if (f == AdFormat::Interstitial && showing_ == Showing::Interstitial) {
    // The place is freed and the action moved out before it runs, because the action may show
    // another ad and store a new one. Clearing the member afterwards would lose that.
    showing_ = Showing::None;
    Action close = std::move(onInterClose_);
    onInterClose_ = nullptr;
    if (close) close();
  } else if (f == AdFormat::Rewarded && showing_ == Showing::Rewarded) {
    showing_ = Showing::None;
    // The exchange stands first so that the reward flag is cleared even when the display failed.
    const bool paid = rewarded_.exchange(false) && !displayFailed;
    Action done = std::move(paid ? rvCompleted_ : rvFailed_);
    // Drops the action that was not chosen as well, releasing whatever it captured.
    rvCompleted_ = rvFailed_ = nullptr;
    log::info("ads: rewarded video {}", paid ? "watched to the end: reward granted" : "ended without the reward");
    if (done) done();
  } else if (f == AdFormat::AppOpen && showing_ == Showing::AppOpen) {
    showing_ = Showing::None;
  }
  load(f);
}

void AdMediationManager::onAdLoaded(AdFormat f) { flags_[idx(f)].loaded = true; }
void AdMediationManager::onAdLoadFailed(AdFormat f, std::string_view) { flags_[idx(f)].loadFailed = true; }
void AdMediationManager::onAdDisplayFailed(AdFormat f, std::string_view) { flags_[idx(f)].displayFailed = true; }
void AdMediationManager::onAdRewarded() { rewarded_ = true; }
void AdMediationManager::onAdClosed(AdFormat f) { flags_[idx(f)].closed = true; }

void AdMediationManager::onAdImpression(const AdImpression& impression) {
  std::lock_guard<std::mutex> lock(impressionsMutex_);
  impressions_.push_back(impression);
}

}  // namespace rf
