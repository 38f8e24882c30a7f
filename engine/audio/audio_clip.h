#pragma once
// Sound clips by name. The synthesiser fills in the samples at start-up; until then a
// clip is its name and its length, which is all a source needs to know when it ends.

#include <map>
#include <string>
#include <string_view>

namespace rf {

class Engine;

struct AudioClip {
  std::string name;
  float duration = 0;  // seconds at pitch 1
};

class AudioClipLibrary {
 public:
  /// The engine's library, created empty on first use.
  static AudioClipLibrary& of(Engine& engine);

  /// Adds or replaces a clip. A negative duration is stored as 0.
  void add(std::string name, float duration);
  const AudioClip* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
  size_t size() const { return clips_.size(); }
  const std::map<std::string, AudioClip, std::less<>>& all() const { return clips_; }

 private:
  std::map<std::string, AudioClip, std::less<>> clips_;
};

}  // namespace rf
