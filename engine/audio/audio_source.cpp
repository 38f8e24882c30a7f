/*
 * Tracks sounds by arithmetic on the real-time clock: voices_ holds positions as of syncedAt_, and
 * advance moves them on by elapsed time times pitch. Starting a sound or changing the pitch syncs
 * first, while queries advance copies and leave the stored state alone.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace rf {

void AudioSource::describe(Fields<AudioSource>& f) {
  f("clip", &AudioSource::clip)("volume", &AudioSource::volume)("pitch", &AudioSource::pitch_)(
      "loop", &AudioSource::loop)("mute", &AudioSource::mute)("playOnAwake", &AudioSource::playOnAwake);
}

void AudioSource::onEnable() {
  if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() { voices_.clear(); }

double AudioSource::now() const { return engine().time().realtime(); }

float AudioSource::clipDuration(const std::string& name) const {
  const AudioClip* c = AudioClipLibrary::of(engine()).find(name);
  return c ? c->duration : -1;
}

// A clip that is not in the library has length -1 and ends its voice.
bool AudioSource::advance(Voice& v, double t) const {
  float len = clipDuration(v.clip);
  if (len < 0) return false;
  // A negative pitch counts as 0, so the sound holds its place.
  double pos = v.position + (t - syncedAt_) * std::max(0.0f, pitch_);
  v.loop = !v.oneShot && loop;  // the clip follows the source's loop flag as it changes
  if (v.loop) {
    // Takes off the whole passes: 7.5 s into a 3 s clip, 7.5 / 3 truncates to 2, leaving 1.5.
    v.position = len > 0 ? static_cast<float>(pos - len * static_cast<double>(static_cast<long long>(pos / len))) : 0;
    return true;
  }
  v.position = static_cast<float>(std::min<double>(pos, len));
  return pos < len;
}

void AudioSource::sync() {
  double t = now();
  std::erase_if(voices_, [&](Voice& v) { return !advance(v, t); });
  syncedAt_ = t;
}

void AudioSource::setPitch(float p) {
  // Books the time so far at the old pitch; otherwise it would be counted at the new one.
  sync();
  pitch_ = p;
}

void AudioSource::play() {
  sync();
  // A restart replaces the clip's own voice, while one-shots play on.
  std::erase_if(voices_, [](const Voice& v) { return !v.oneShot; });
  if (clipDuration(clip) < 0) {
    log::error("AudioSource on '{}': unknown clip '{}'", gameObject().name(), clip);
    return;
  }
  voices_.push_back(Voice{clip, 1, 0, loop, false, nextSerial_++});
  started();
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
  sync();
  if (clipDuration(clipName) < 0) {
    log::error("AudioSource on '{}': unknown clip '{}'", gameObject().name(), clipName);
    return;
  }
  voices_.push_back(Voice{clipName, volumeScale, 0, false, true, nextSerial_++});
  started();
}

void AudioSource::started() {
  if (auto* starts = engine().get<AudioStarts>()) starts->sources.emplace_back(*this);
}

void AudioSource::stop() { voices_.clear(); }

std::vector<AudioSource::Voice> AudioSource::voices() const {
  std::vector<Voice> out;
  double t = now();
  for (Voice v : voices_)
    if (advance(v, t)) out.push_back(v);
  return out;
}

bool AudioSource::isPlaying() const { return !voices().empty(); }

float AudioSource::time() const {
  for (auto& v : voices())
    if (!v.oneShot) return v.position;
  return 0;
}

}  // namespace rf
