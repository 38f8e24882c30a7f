#pragma once
// Plays the engine's AudioSource state through OpenAL. Every frame each voice of every
// sounding source is mirrored onto an OpenAL source: start (at the voice's position), volume,
// pitch, loop, mute and stop. The state stays the truth; this only makes it heard. Without
// a sound device the game runs silently.
//
//   auto& audio = engine.emplace<OpenAlAudio>(engine, ClipBank::of(engine));
//   audio.setMasterEnabled(player.Sound());

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace rf {

class ClipBank;

struct OpenAlOptions {
  /// A device from OpenAL's list; empty opens the system's default device.
  std::string device;
  /// Most voices heard at once. A voice beyond it takes the place of the quietest (then the
  /// oldest) one-shot; loops are never pushed out by one-shots quieter than themselves.
  int maxVoices = 32;
};

class OpenAlAudio : public System {
 public:
  /// Opens the device and uploads every clip of `clips` (which must outlive this). A clip
  /// the bank is still making is uploaded once it is there, and a voice of it starts then,
  /// at its current position. When no device opens: one log line, and every call after
  /// that does nothing.
  OpenAlAudio(Engine& engine, const ClipBank& clips, OpenAlOptions options = {});
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  bool hasDevice() const;
  /// The sound setting: off silences every voice and starts none until it is back on, when
  /// the voices still sounding in the state come back at their current positions (except
  /// one-shots the full pool turned away: those are never heard late).
  void setMasterEnabled(bool enabled);
  bool masterEnabled() const;
  /// Holds every voice while the app is in the background, and lets them go on after.
  void setPaused(bool paused);
  bool paused() const;

  /// One voice being heard: its AudioSource, the clip, and the OpenAL source playing it.
  struct VoiceReport {
    ObjectId source;
    std::string clip;
    bool oneShot = false;
    unsigned alSource = 0;
  };
  /// The voices mirrored onto OpenAL sources as of the last frame, in a stable order.
  std::vector<VoiceReport> voices() const;
  /// Clips uploaded as OpenAL buffers.
  size_t bufferCount() const;
  /// OpenAL sources in the pool (at most maxVoices, fewer when the device gives fewer).
  int voiceCapacity() const;

  void draw() override;
  void sceneUnloading(Scene& scene) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rf
