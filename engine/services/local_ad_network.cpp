/*
 * Simulates an ad network with one slot per format and timers driven by update(). load() starts a
 * delay that ends in finishLoad(), which marks the slot ready or reports no fill; show() then uses
 * up a ready full-screen ad and starts its countdown, which ends in close(). Scripted outcomes
 * take precedence over the configuration, and results go to the listener from inside these calls,
 * so it may be called before load() or show() returns.
 */
#include "engine/services/local_ad_network.h"

#include "engine/core/log.h"

namespace rf {

const char* adFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded video";
    case AdFormat::Banner: return "banner";
    case AdFormat::AppOpen: return "app-open ad";
  }
  return "?";
}

namespace {

// An absent member keeps its default silently. `ok` runs before the conversion because get<T>()
// throws on a wrong type.
template <class T>
void readMember(const nlohmann::json& ads, const char* name, T& out, bool (*ok)(const nlohmann::json&)) {
  auto it = ads.find(name);
  if (it == ads.end()) return;
  if (ok(*it))
    out = it->get<T>();
  else
    log::error("settings: ads.{} has a bad value ({}); default kept", name, it->dump());
}

bool isBool(const nlohmann::json& v) { return v.is_boolean(); }
bool isRevenue(const nlohmann::json& v) { return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 100; }
bool isSeconds(const nlohmann::json& v) { return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 600; }

}  // namespace

LocalAdConfig LocalAdConfig::fromJson(const nlohmann::json& ads) {
  LocalAdConfig c;
  if (!ads.is_object()) return c;
  readMember(ads, "fill", c.fill, isBool);
  readMember(ads, "appOpenFill", c.appOpenFill, isBool);
  readMember(ads, "loadDelaySeconds", c.loadDelaySeconds, isSeconds);
  readMember(ads, "watchSeconds", c.watchSeconds, isSeconds);
  readMember(ads, "closeEarly", c.closeEarly, isBool);
  readMember(ads, "displayFailure", c.displayFailure, isBool);
  readMember(ads, "revenue", c.revenue, isRevenue);
  return c;
}

// Each request is counted, but one made while the slot is loading neither restarts the delay nor
// queues another load. With no delay the load finishes inside this call.
void LocalAdNetwork::load(AdFormat f) {
  Slot& s = slot(f);
  ++s.loadRequests;
  if (s.loading) return;
  // Like a network's fresh request: an ad loaded before is dropped for the new one.
  s.ready = false;
  s.loading = true;
  s.loadLeft = config_.loadDelaySeconds;
  if (s.loadLeft <= 0) finishLoad(f);
}

void LocalAdNetwork::finishLoad(AdFormat f) {
  Slot& s = slot(f);
  // Cleared before the listener runs, so a load() made from its callback is accepted.
  s.loading = false;
  bool fill = config_.fill && (f != AdFormat::AppOpen || config_.appOpenFill);
  // A scripted fill is taken when a load finishes, not when it is requested, so with several
  // formats loading the first to finish gets the front one.
  if (!loads_.empty()) {
    fill = loads_.front();
    loads_.pop_front();
  }
  s.ready = fill;
  if (!listener_) return;
  if (fill)
    listener_->onAdLoaded(f);
  else
    listener_->onAdLoadFailed(f, "no fill");
}

bool LocalAdNetwork::isReady(AdFormat f) const { return slot(f).ready; }

void LocalAdNetwork::show(AdFormat f) {
  Slot& s = slot(f);
  Show outcome = config_.displayFailure ? Show::DisplayFailure : config_.closeEarly ? Show::CloseEarly : Show::Watch;
  // The scripted outcome is used up even if the show is then refused below.
  if (!shows_.empty()) {
    outcome = shows_.front();
    shows_.pop_front();
  }
  // A banner may appear while a full-screen ad runs; a second full-screen ad may not.
  if (!s.ready || (showing_ && f != AdFormat::Banner)) {
    if (listener_) listener_->onAdDisplayFailed(f, s.ready ? "another ad is on screen" : "not loaded");
    return;
  }
  if (outcome == Show::DisplayFailure) {
    s.ready = false;
    if (listener_) listener_->onAdDisplayFailed(f, "display failed");
    return;
  }
  ++s.shows;
  if (listener_) {
    static const char* kFormatText[] = {"Interstitial", "RewardedVideo", "Banner", "AppOpen"};
    listener_->onAdImpression(
        {f, "local", std::string("local-") + adFormatName(f), kFormatText[static_cast<int>(f)], config_.revenue});
  }
  // A banner stays loaded while it is hidden and shown again; full-screen ads are used up.
  if (f == AdFormat::Banner) {
    bannerVisible_ = true;
    return;
  }
  s.ready = false;
  showing_ = Showing{f, config_.watchSeconds, config_.watchSeconds};
  // With 5 watch seconds an early close comes once 2.5 or fewer remain. The value -1 turns it off,
  // as update() compares it only while time is left.
  closeAt_ = outcome == Show::CloseEarly ? config_.watchSeconds / 2 : -1;
  log::info("ads: local {} on screen for {} s", adFormatName(f), config_.watchSeconds);
}

void LocalAdNetwork::update(double dt) {
  for (int i = 0; i < kAdFormatCount; ++i) {
    Slot& s = slots_[i];
    if (!s.loading) continue;
    s.loadLeft -= dt;
    if (s.loadLeft <= 0) finishLoad(static_cast<AdFormat>(i));
  }
  // Checked after the loads: if a listener shows an ad as its load finishes, that ad's countdown
  // already loses this `dt`.
  if (!showing_) return;
  showing_->remaining -= dt;
  if (showing_->remaining <= 0)
    close(showing_->format == AdFormat::Rewarded);
  else if (showing_->remaining <= closeAt_)
    close(false);
}

std::optional<LocalAdNetwork::Showing> LocalAdNetwork::showing() const { return showing_; }

void LocalAdNetwork::closeNow() {
  if (showing_) close(false);
}

// Needs an ad on screen, which both callers check. The format is copied and the state cleared
// first, so a callback can show the next ad; the reward is reported before the close.
void LocalAdNetwork::close(bool rewarded) {
  const AdFormat f = showing_->format;
  showing_.reset();
  if (!listener_) return;
  if (rewarded) listener_->onAdRewarded();
  listener_->onAdClosed(f);
}

}  // namespace rf
