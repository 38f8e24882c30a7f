#pragma once
// Where ads appear on the game's screens. ShowBanner goes into a scene whose screen carries
// the banner: whenever it is enabled it asks the connectivity check (without waiting; the
// bridge shows the banner when a good answer arrives and ads are allowed) and it hides the
// banner when it goes. HiddenBanner goes into a scene without one.
//
// StartUpAppOpen handles the start-up app-open ad once per run: only after the consent flow
// has ended (the ads start then), only once the first screen after the loading scene is up,
// and as soon as the ad has loaded, or after kWaitSeconds without one (the bridge then only
// loads it). It never waits inside a frame.

#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace rf {

class AdMediationBridge;
class ConsentFlow;

class ShowBanner : public Behaviour {
 public:
  void onEnable() override { CheckBanner(); }
  void onDestroy() override;
  void CheckBanner();
};

class HiddenBanner : public Behaviour {
 public:
  void onEnable() override;
};

class StartUpAppOpen : public System {
 public:
  /// Real seconds the first screen waits for the ad to load.
  static constexpr float kWaitSeconds = 4;

  /// Both must outlive this; `consent` may be null (no consent service: nothing to wait for).
  StartUpAppOpen(AdMediationBridge& bridge, const ConsentFlow* consent) : bridge_(bridge), consent_(consent) {}

  /// The first screen after the loading scene is up.
  void screenReady() { screenReady_ = true; }
  void update(float realDeltaSeconds) override;
  /// ShowAdsOnStartUp has run.
  bool handled() const { return handled_; }

 private:
  AdMediationBridge& bridge_;
  const ConsentFlow* consent_;
  bool screenReady_ = false, handled_ = false;
  float waited_ = 0;
};

}  // namespace rf
