#pragma once
// A sound emitter. Playback runs in real time (slow motion changes sounds only through
// their pitch): a clip of length L at pitch p ends L / p real seconds after it started,
// unless it loops. A pitch of 0 holds the sound where it is.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace rf {

class AudioSource : public Component {
 public:
  /// One sound the source is making: its clip or a one-shot.
  struct Voice {
    std::string clip;
    float volumeScale = 1;
    /// Seconds into the clip.
    float position = 0;
    bool loop = false;
    bool oneShot = false;
    /// Distinct for every start on this source, so a player tells a restart from a voice running on.
    uint32_t serial = 0;
  };

  std::string clip;
  float volume = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;

  static void describe(Fields<AudioSource>& f);

  void onEnable() override;
  void onDisable() override;

  float pitch() const { return pitch_; }
  /// Takes effect from now on, for the clip and running one-shots alike.
  void setPitch(float p);

  /// Starts `clip` from its beginning. Logs and does nothing when the clip is unknown.
  void play();
  /// Plays `clipName` once beside whatever plays, at volume × volumeScale.
  void playOneShot(const std::string& clipName, float volumeScale = 1);
  /// Ends the clip and every one-shot.
  void stop();
  /// The clip or a one-shot is sounding (muted sounds count: they still run).
  bool isPlaying() const;
  /// Seconds into `clip`, 0 when it is not playing.
  float time() const;
  /// The voices sounding now, positions brought up to date.
  std::vector<Voice> voices() const;

 private:
  double now() const;
  /// Advances `v` from the last sync to `t`; false when it has ended.
  bool advance(Voice& v, double t) const;
  float clipDuration(const std::string& name) const;
  void sync();

  void started();

  float pitch_ = 1;
  std::vector<Voice> voices_;  // positions as of syncedAt_
  double syncedAt_ = 0;
  uint32_t nextSerial_ = 1;
};

/// The sources that started a sound since a sound backend last took them, so the backend
/// need not walk the scene every frame. Only present while a backend has put it on the engine.
struct AudioStarts {
  std::vector<Ref<AudioSource>> sources;
};

}  // namespace rf
