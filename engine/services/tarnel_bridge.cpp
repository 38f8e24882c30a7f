/*
 * Passes the game's service requests to whichever helpers are set: record logs, a link opener, a
 * share handler and an audio ad placement. Without its helper a request is only logged, counted or
 * ignored. Attribution records are dropped until startAttribution() has run.
 */
#include "engine/services/tarnel_bridge.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/services/json_lines_log.h"
#include "engine/services/local_audio_ad.h"
#include "engine/services/url_opener.h"

namespace rf {

void TarnelBridge::LogEvent(std::string_view name) { LogEvent(name, nlohmann::ordered_json::object()); }

void TarnelBridge::LogEvent(std::string_view name, const nlohmann::ordered_json& params) {
  // Kept in memory even without a log file, as eventCount() counts from this list.
  events_.emplace_back(name);
  log::info("analytics: {}", name);
  if (!analyticsLog_) return;
  nlohmann::ordered_json record;
  record["event"] = name;
  if (!params.empty()) record["params"] = params;
  analyticsLog_->append(record);
}

void TarnelBridge::startAttribution(bool consentGiven) {
  // Must be set before the report below, or the "start" record would itself be dropped.
  attributionStarted_ = true;
  consentGiven_ = consentGiven;
  log::info("attribution: started ({})", consentGiven ? "consent given" : "no consent: anonymous");
  reportAttribution("start", nlohmann::ordered_json::object());
}

void TarnelBridge::reportAttribution(std::string_view kind, const nlohmann::ordered_json& data) {
  if (!attributionStarted_) {
    log::info("attribution: {} dropped; consent not known yet", kind);
    // Nothing is queued, so this record does not appear after a later start.
    return;
  }
  if (!attributionLog_) return;
  nlohmann::ordered_json record;
  record["kind"] = kind;
  record["consent"] = consentGiven_;
  if (!data.empty()) record["data"] = data;
  attributionLog_->append(record);
}

int TarnelBridge::eventCount(std::string_view name) const {
  return static_cast<int>(std::count(events_.begin(), events_.end(), name));
}

void TarnelBridge::RateGame() {
  ++storePageOpens_;
  if (storeUrl.empty() || !opener_) {
    log::info("store page: {}", storeUrl.empty() ? "no address set" : "nothing to open it with");
    return;
  }
  log::info("store page: opening {}", storeUrl);
  opener_->open(storeUrl);
}

void TarnelBridge::ShareGame() {
  ++shareRequests_;
  if (!shareHandler) {
    log::info("share: no screen to share");
    return;
  }
  shareHandler();
}

void TarnelBridge::setAudioAds(AudioAdPlacement* placement) {
  // The old placement's callback captures this bridge, so it is detached before the switch.
  if (audioAds_) audioAds_->onClosed = nullptr;
  audioAds_ = placement;
  if (audioAds_) audioAds_->onClosed = [this] { isShowAudioAd = false; };
}

void TarnelBridge::ShowAudioAd() {
  // With no adsAllowed_ check set, ads count as allowed.
  if (!audioAds_ || (adsAllowed_ && !adsAllowed_()) || !audioAds_->available()) return;
  // Set before show(), so that an ad closing within that call leaves the flag false.
  isShowAudioAd = true;
  audioAds_->show();
}

void TarnelBridge::CloseAudioAd() {
  if (audioAds_) audioAds_->close();
  // Cleared here as well, because onClosed does not run when there is no placement or nothing is
  // playing.
  isShowAudioAd = false;
}

void TarnelBridge::PauseAudioAd(bool paused) {
  if (audioAds_) audioAds_->pause(paused);
}

}  // namespace rf
