#pragma once
// Every sound the game plays is made from code at start-up: hits, bone cracks, screams,
// countdown ticks, explosions, engines, coins and a music loop. A clip is 16-bit mono at
// 44.1 kHz and comes out the same sample for sample on every run.
//
//   ClipBank::of(engine).synthesiseAll(AudioClipLibrary::of(engine), namesTheContentUses);  // with sound
//   registerSynthClipLengths(AudioClipLibrary::of(engine), namesTheContentUses);          // headless

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

class AudioClipLibrary;
class Engine;

inline constexpr int kSynthSampleRate = 44100;

struct SynthClip {
  std::vector<int16_t> samples;
  /// Made to repeat: its last sample runs on into its first.
  bool loop = false;

  float duration() const { return static_cast<float>(samples.size()) / kSynthSampleRate; }
};

/// The clips with a recipe of their own, in a stable order.
const std::vector<std::string>& synthClipNames();

/// Makes the clip called `name` from its own recipe or, for a name without one, from the
/// recipe its words suggest ("engine_x" sounds like an engine). Empty when nothing fits.
std::optional<SynthClip> synthesiseClip(std::string_view name);

/// The length in seconds of the clip synthesiseClip(name) makes, known without making it.
std::optional<float> synthClipLength(std::string_view name);

/// Registers the name and length of every clip of synthClipNames() and of `moreNames` in
/// `library` without making any: for headless runs, whose sources then end exactly when
/// the heard ones would. Answers the names nothing could be made for, each logged once.
std::vector<std::string> registerSynthClipLengths(AudioClipLibrary& library, const std::vector<std::string>& moreNames = {});

/// The synthesised clips of one engine, by name.
class ClipBank {
 public:
  /// The engine's bank, created empty on first use.
  static ClipBank& of(Engine& engine);

  /// Makes every clip of synthClipNames() and of `moreNames` and registers each name and
  /// length in `library`. Answers the names nothing could be made for, each logged once.
  std::vector<std::string> synthesiseAll(AudioClipLibrary& library, const std::vector<std::string>& moreNames = {});

  /// Adds or replaces a clip (tests bring their own).
  void add(std::string name, SynthClip clip);
  const SynthClip* find(std::string_view name) const;
  size_t size() const { return clips_.size(); }
  const std::map<std::string, SynthClip, std::less<>>& all() const { return clips_; }

 private:
  std::map<std::string, SynthClip, std::less<>> clips_;
};

}  // namespace rf
