/*
 * Ties ad calls to screen events: showing or hiding the banner and one ad at start-up. Without a
 * mediation bridge in the engine, the banner calls do nothing.
 */
#include "game/services/screen_ads.h"

#include "engine/core/log.h"
#include "engine/services/ad_mediation_bridge.h"
#include "game/services/consent.h"

namespace rf {

void ShowBanner::CheckBanner() {
  if (AdMediationBridge* ads = engine().get<AdMediationBridge>()) ads->CheckBanner();
}

void ShowBanner::onDestroy() {
  if (AdMediationBridge* ads = engine().get<AdMediationBridge>()) ads->HiddenBanner();
}

void HiddenBanner::onEnable() {
  if (AdMediationBridge* ads = engine().get<AdMediationBridge>()) ads->HiddenBanner();
}

void StartUpAppOpen::update(float realDeltaSeconds) {
  if (handled_ || !screenReady_) return;
  if (consent_ && !consent_->ShowGDPRPopupDone()) return;
  // Time counts only once the screen is ready and any consent popup is done, so reading the popup
  // doesn't use up the wait.
  waited_ += realDeltaSeconds;
  const bool loaded = bridge_.provider().isAppOpenReady();
  if (!loaded && waited_ < kWaitSeconds) return;
  if (!loaded) log::info("ads: no app-open ad loaded {} s after start-up", kWaitSeconds);
  // Also called after the wait ran out with nothing loaded; handled_ then stops further tries.
  bridge_.ShowAdsOnStartUp();
  handled_ = true;
}

}  // namespace rf
