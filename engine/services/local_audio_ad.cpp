/*
 * Runs an audio ad as a silent countdown: show() starts it, update() counts it down unless paused,
 * and both running out and close() finish in end(), which tells onClosed.
 */
#include "engine/services/local_audio_ad.h"

#include "engine/core/log.h"

namespace rf {

LocalAudioAd::Config LocalAudioAd::Config::fromJson(const nlohmann::json& audio) {
  Config c;
  if (!audio.is_object()) return c;
  if (auto it = audio.find("fill"); it != audio.end()) {
    if (it->is_boolean())
      c.fill = it->get<bool>();
    else
      log::error("settings: ads.audio.fill is not true or false; default kept");
  }
  // Zero is refused, so an accepted length is above 0 and at most 600.
  if (auto it = audio.find("seconds"); it != audio.end()) {
    if (it->is_number() && it->get<double>() > 0 && it->get<double>() <= 600)
      c.seconds = it->get<double>();
    else
      log::error("settings: ads.audio.seconds has a bad value ({}); default kept", it->dump());
  }
  return c;
}

void LocalAudioAd::show() {
  // Also refuses a second ad while one is playing, so its countdown is not restarted.
  if (!available()) {
    log::info("audio ad: none available");
    return;
  }
  playing_ = true;
  remaining_ = config_.seconds;
  log::info("audio ad: local audio ad for {} s (no ad network on this build, nothing is heard)", config_.seconds);
}

void LocalAudioAd::close() {
  if (playing_) end("removed");
}

void LocalAudioAd::update(float realDeltaSeconds) {
  if (!playing_ || paused_) return;
  remaining_ -= realDeltaSeconds;
  if (remaining_ <= 0) end("ended");
}

void LocalAudioAd::end(const char* why) {
  // Cleared before onClosed runs, so the handler may start another ad with show().
  playing_ = false;
  remaining_ = 0;
  log::info("audio ad: {}", why);
  if (onClosed) onClosed();
}

}  // namespace rf
