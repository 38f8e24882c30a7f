/*
 * Mirrors the voices held by AudioSource components onto a fixed pool of OpenAL sources. On each
 * draw, newly begun sources are taken into `tracked`, then mirror compares their voices, by
 * serial, with what OpenAL is playing and releases, updates or starts accordingly. A start needs a
 * buffer for its clip and a source from the free list or from a weaker one-shot. The master and
 * pause switches act on the same tracked voices. OpenAL works on the current context, so methods
 * that reach it after opening call makeCurrent first.
 */
#include "engine/audio/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth/clip_synth.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace rf {

namespace {

// OpenAL wants a pitch above zero; a held voice is paused instead.
constexpr float kMinPitch = 1.0f / 64;
constexpr float kMaxPitch = 8.0f;
// A voice this far into its clip when first heard starts there, not from the top.
constexpr float kSeekThreshold = 0.005f;

}  // namespace

struct OpenAlAudio::Impl {
  struct Voice {
    uint32_t serial = 0;
    ALuint al = 0;
    bool oneShot = false;
    std::string clip;
    // -1 is a value that gainOf, the pitch clamp and the loop flag cannot yield, so the first
    // comparison in update finds a difference and sends the real value.
    float gain = -1, pitch = -1;
    int loop = -1;
    bool held = false;  // paused because the source's pitch is 0
    uint64_t order = 0;
  };
  struct Tracked {
    Ref<AudioSource> ref;
    std::vector<Voice> voices;
    /// One-shots that lost their place in the pool: they stay unheard rather than start late.
    std::vector<uint32_t> refused;
  };

  Engine& engine;
  const ClipBank& clips;
  OpenAlOptions options;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::vector<ALuint> pool, freeSources;
  std::unordered_map<std::string, ALuint> buffers;
  std::set<std::string> unplayable;  // clips without samples, logged once each
  std::map<ObjectId, Tracked> tracked;
  uint64_t nextOrder = 1;
  bool master = true;
  bool paused = false;

  Impl(Engine& e, const ClipBank& c, OpenAlOptions o) : engine(e), clips(c), options(std::move(o)) {}

  bool open() {
    const char* name = options.device.empty() ? nullptr : options.device.c_str();
    device = alcOpenDevice(name);
    if (!device) {
      log::error("sound: no sound device {}; the game plays silently",
                 name ? "'" + options.device + "'" : std::string("(default)"));
      return false;
    }
    context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
      log::error("sound: the sound device would not start; the game plays silently");
      if (context) alcDestroyContext(context);
      alcCloseDevice(device);
      context = nullptr;
      device = nullptr;
      return false;
    }
    alDistanceModel(AL_NONE);  // a flat game: every sound is heard at its own volume
    // At least one source is asked for, even with maxVoices at 0 or below. A device that gives out
    // fewer ends the loop early, and the pool is simply smaller.
    for (int i = 0; i < std::max(1, options.maxVoices); ++i) {
      ALuint s = 0;
      alGetError();
      alGenSources(1, &s);
      if (alGetError() != AL_NO_ERROR) break;
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(s, AL_POSITION, 0, 0, 0);
      pool.push_back(s);
    }
    freeSources.assign(pool.rbegin(), pool.rend());
    for (const auto& [clipName, clip] : clips.all()) buffer(clipName);
    return true;
  }

  // Sources go before buffers, since OpenAL will not delete a buffer still attached to a source,
  // and the context is made non-current before it is destroyed. A second call returns at the
  // device check.
  void close() {
    if (!device) return;
    makeCurrent();
    for (ALuint s : pool) alSourceStop(s);
    if (!pool.empty()) alDeleteSources(static_cast<ALsizei>(pool.size()), pool.data());
    for (auto& [clipName, b] : buffers) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    device = nullptr;
    context = nullptr;
  }

  void makeCurrent() {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  /// The clip's buffer, uploaded on first use; 0 when the clip has no samples (yet).
  ALuint buffer(const std::string& clipName) {
    if (auto it = buffers.find(clipName); it != buffers.end()) return it->second;
    const SynthClip* clip = clips.find(clipName);
    if (!clip && clips.pending(clipName)) return 0;  // still being made: asked again next frame
    if (!clip || clip->samples.empty()) {
      if (unplayable.insert(clipName).second) log::error("sound: clip '{}' has no samples; it stays silent", clipName);
      return 0;
    }
    ALuint b = 0;
    alGetError();
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * 2),
                 kSynthSampleRate);
    if (alGetError() != AL_NO_ERROR) {
      // Nothing is stored in `buffers` here, so a later start tries the upload again, while
      // `unplayable` keeps the log to one line.
      alDeleteBuffers(1, &b);
      if (unplayable.insert(clipName).second) log::error("sound: clip '{}' could not be uploaded", clipName);
      return 0;
    }
    buffers.emplace(clipName, b);
    return b;
  }

  // Detaches the buffer and gives the source back to the free list. The caller must then drop the
  // Voice, whose `al` is now 0.
  void release(Voice& v) {
    alSourceStop(v.al);
    alSourcei(v.al, AL_BUFFER, 0);
    freeSources.push_back(v.al);
    v.al = 0;
  }

  // The Tracked entries and their refused lists stay, so mirror can start the voices again later
  // without reviving refused one-shots.
  void releaseAll() {
    for (auto& [id, t] : tracked) {
      for (Voice& v : t.voices) release(v);
      t.voices.clear();
    }
  }

  // A muted voice keeps playing at gain 0, so unmuting finds it in place. Volume 0.8 with scale
  // 1.5 gives 1.2, which is clamped to 1.
  static float gainOf(const AudioSource& s, const AudioSource::Voice& v) {
    return s.mute ? 0.0f : std::clamp(s.volume * v.volumeScale, 0.0f, 1.0f);
  }

  /// A free OpenAL source for a new voice of `gain`, taken from the quietest, then the oldest,
  /// one-shot when none is free. 0 when every voice heard matters more.
  ALuint acquire(float gain, bool oneShot) {
    if (!freeSources.empty()) {
      ALuint s = freeSources.back();
      freeSources.pop_back();
      return s;
    }
    Tracked* victimOwner = nullptr;
    size_t victim = 0;
    for (auto& [id, t] : tracked)
      for (size_t i = 0; i < t.voices.size(); ++i) {
        const Voice& v = t.voices[i];
        if (!v.oneShot) continue;
        const Voice* best = victimOwner ? &victimOwner->voices[victim] : nullptr;
        // With one-shots of gain 0.5, 0.2 (order 7) and 0.2 (order 4), the last is chosen: lowest
        // gain first, then lowest order.
        if (!best || v.gain < best->gain || (v.gain == best->gain && v.order < best->order)) {
          victimOwner = &t;
          victim = i;
        }
      }
    if (!victimOwner) return 0;
    Voice& v = victimOwner->voices[victim];
    // A newcomer as loud as the victim still replaces it, and a loop does so at any gain.
    if (oneShot && gain < v.gain) return 0;
    // The victim may still be sounding in its AudioSource, and without this mark mirror would
    // start it again on a later frame.
    victimOwner->refused.push_back(v.serial);
    release(v);
    victimOwner->voices.erase(victimOwner->voices.begin() + static_cast<std::ptrdiff_t>(victim));
    ALuint s = freeSources.back();
    freeSources.pop_back();
    return s;
  }

  void start(Tracked& t, const AudioSource& s, const AudioSource::Voice& sv) {
    if (std::find(t.refused.begin(), t.refused.end(), sv.serial) != t.refused.end()) return;
    // The buffer is settled before acquire, so no one-shot loses its source to a clip that cannot
    // play yet.
    ALuint buf = buffer(sv.clip);
    if (!buf) return;
    float gain = gainOf(s, sv);
    ALuint al = acquire(gain, sv.oneShot);
    if (!al) {
      if (sv.oneShot) t.refused.push_back(sv.serial);
      return;  // a loop tries again next frame
    }
    Voice v;
    v.serial = sv.serial;
    v.al = al;
    v.oneShot = sv.oneShot;
    v.clip = sv.clip;
    v.order = nextOrder++;
    alSourcei(al, AL_BUFFER, static_cast<ALint>(buf));
    update(v, s, sv);
    if (sv.position > kSeekThreshold) alSourcef(al, AL_SEC_OFFSET, sv.position);
    if (!v.held) alSourcePlay(al);
    t.voices.push_back(std::move(v));
  }

  /// Sends only what changed: most frames change nothing.
  void update(Voice& v, const AudioSource& s, const AudioSource::Voice& sv) {
    float gain = gainOf(s, sv);
    if (gain != v.gain) alSourcef(v.al, AL_GAIN, v.gain = gain);
    float pitch = s.pitch();
    bool held = pitch <= 0;
    // A held voice keeps its last pitch, as 0 is not sent to OpenAL. Otherwise 0.01 becomes 1/64
    // and 10 becomes 8.
    if (!held) {
      float p = std::clamp(pitch, kMinPitch, kMaxPitch);
      if (p != v.pitch) alSourcef(v.al, AL_PITCH, v.pitch = p);
    }
    if (held != v.held) {
      if (held) {
        alSourcePause(v.al);
      } else {
        ALint state = AL_STOPPED;
        alGetSourcei(v.al, AL_SOURCE_STATE, &state);
        // A voice started while held was never played and is still AL_INITIAL. One that has run
        // out is AL_STOPPED and is left alone, because playing it would start it from the top.
        if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(v.al);
      }
      v.held = held;
    }
    if (int loop = sv.loop ? 1 : 0; loop != v.loop) alSourcei(v.al, AL_LOOPING, (v.loop = loop) ? AL_TRUE : AL_FALSE);
  }

  /// Brings one source's OpenAL voices in line with its state; false once it is silent.
  bool mirror(Tracked& t) {
    AudioSource* s = t.ref.get();
    std::vector<AudioSource::Voice> now;
    if (s) now = s->voices();
    // Endings come before starts, so the OpenAL sources freed here are available to this source's
    // new voices.
    std::erase_if(t.voices, [&](Voice& v) {
      bool on = std::any_of(now.begin(), now.end(), [&](const auto& sv) { return sv.serial == v.serial; });
      if (!on) release(v);
      return !on;
    });
    std::erase_if(t.refused, [&](uint32_t serial) {
      return std::none_of(now.begin(), now.end(), [&](const auto& sv) { return sv.serial == serial; });
    });
    if (master)
      for (const AudioSource::Voice& sv : now) {
        auto it = std::find_if(t.voices.begin(), t.voices.end(), [&](const Voice& v) { return v.serial == sv.serial; });
        if (it != t.voices.end())
          update(*it, *s, sv);
        else
          start(t, *s, sv);
      }
    // Voices that are not heard, such as refused ones or all of them while master is off, still
    // keep the entry alive until the AudioSource drops them.
    return !now.empty() || !t.voices.empty();
  }

  void takeStarts() {
    auto* starts = engine.get<AudioStarts>();
    if (!starts) return;
    // try_emplace leaves an existing entry untouched; replacing it would lose its voices and the
    // OpenAL sources they hold.
    for (const Ref<AudioSource>& r : starts->sources) tracked.try_emplace(r.id(), Tracked{r, {}, {}});
    starts->sources.clear();
  }
};

OpenAlAudio::OpenAlAudio(Engine& engine, const ClipBank& clips, OpenAlOptions options)
    : impl_(std::make_unique<Impl>(engine, clips, std::move(options))) {
  if (!impl_->open()) return;
  engine.emplace<AudioStarts>();
  // Sources that began before the device was there are heard from where they are now.
  for (AudioSource* s : engine.scene().findComponents<AudioSource>())
    if (!s->voices().empty()) impl_->tracked.try_emplace(s->objectId(), Impl::Tracked{Ref<AudioSource>(s), {}, {}});
}

OpenAlAudio::~OpenAlAudio() { impl_->close(); }

bool OpenAlAudio::hasDevice() const { return impl_->device != nullptr; }

void OpenAlAudio::setMasterEnabled(bool enabled) {
  Impl& m = *impl_;
  if (m.master == enabled) return;
  m.master = enabled;
  if (!m.device) return;
  m.makeCurrent();
  // Sources are given back rather than silenced. When master returns, mirror starts the voices
  // afresh at the positions their AudioSource reports.
  if (!enabled) m.releaseAll();
}

bool OpenAlAudio::masterEnabled() const { return impl_->master; }

void OpenAlAudio::setPaused(bool paused) {
  Impl& m = *impl_;
  if (m.paused == paused) return;
  m.paused = paused;
  if (!m.device) return;
  m.makeCurrent();
  for (auto& [id, t] : m.tracked)
    for (Impl::Voice& v : t.voices) {
      // A held voice is already paused for its pitch, and resuming it here would let it sound
      // although that pitch is 0.
      if (v.held) continue;
      if (paused) {
        alSourcePause(v.al);
      } else {
        ALint state = AL_STOPPED;
        alGetSourcei(v.al, AL_SOURCE_STATE, &state);
        if (state == AL_PAUSED) alSourcePlay(v.al);
      }
    }
}

bool OpenAlAudio::paused() const { return impl_->paused; }

std::vector<OpenAlAudio::VoiceReport> OpenAlAudio::voices() const {
  std::vector<VoiceReport> out;
  for (const auto& [id, t] : impl_->tracked)
    for (const Impl::Voice& v : t.voices) out.push_back(VoiceReport{id, v.clip, v.oneShot, v.al});
  return out;
}

size_t OpenAlAudio::bufferCount() const { return impl_->buffers.size(); }

int OpenAlAudio::voiceCapacity() const { return static_cast<int>(impl_->pool.size()); }

void OpenAlAudio::draw() {
  Impl& m = *impl_;
  if (!m.device) return;
  // Starts are taken even while paused, so they are not missed; their voices are mirrored once the
  // pause ends.
  m.takeStarts();
  if (m.paused) return;
  m.makeCurrent();
  for (auto it = m.tracked.begin(); it != m.tracked.end();) {
    if (m.mirror(it->second))
      ++it;
    else
      it = m.tracked.erase(it);
  }
}

void OpenAlAudio::sceneUnloading(Scene&) {
  Impl& m = *impl_;
  if (!m.device) return;
  m.makeCurrent();
  // Released before the map is cleared, because the voices in it are the only record of which
  // sources must return to the free list.
  m.releaseAll();
  m.tracked.clear();
  if (auto* starts = m.engine.get<AudioStarts>()) starts->sources.clear();
}

}  // namespace rf
