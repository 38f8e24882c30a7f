#include "engine/services/ad_provider.h"

#include "engine/core/log.h"

namespace rf {

bool LocalAdProvider::isRewardedReady() const { return next() != Outcome::NotReady; }

bool LocalAdProvider::showRewardedVideo(Action onCompleted, Action onFailed) {
  ++rewardedRequests_;
  const Outcome o = next();
  if (!scripted_.empty()) scripted_.pop_front();
  if (o == Outcome::NotReady) return false;
  ++rewardedShown_;
  // The outcome is taken before the action runs, so an action that asks for another
  // video gets the outcome after this one.
  if (o == Outcome::Complete) {
    if (onCompleted) onCompleted();
  } else if (onFailed) {
    onFailed();
  }
  return true;
}

bool LocalAdProvider::showInterstitial(Action) {
  ++interstitialRequests_;
  log::info("ads: no interstitial available on this build");
  return false;
}

}  // namespace rf
