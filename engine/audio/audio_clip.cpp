/*
 * Keeps clips in a map by name, in a library that the engine holds.
 */
#include "engine/audio/audio_clip.h"

#include "engine/core/engine.h"

namespace rf {

AudioClipLibrary& AudioClipLibrary::of(Engine& engine) {
  if (auto* lib = engine.get<AudioClipLibrary>()) return *lib;
  return engine.emplace<AudioClipLibrary>();
}

void AudioClipLibrary::add(std::string name, float duration) {
  // Copies the name, because the next line moves it into the key.
  AudioClip c{name, duration < 0 ? 0 : duration};
  clips_[std::move(name)] = std::move(c);
}

const AudioClip* AudioClipLibrary::find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

}  // namespace rf
