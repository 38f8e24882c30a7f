#pragma once
// Clips made from code at start-up by recipes registered by name. A clip is 16-bit mono at
// 44.1 kHz and comes out the same sample for sample on every run: each recipe is seeded
// from its clip's name.
//
//   ClipBank& bank = ClipBank::of(engine);
//   bank.recipes().add("beep", {false, 0.2f, 0.8f, [](synth::Rng& r) { return makeBeep(r); }});
//   bank.synthesiseAll(AudioClipLibrary::of(engine), namesTheContentUses);  // with sound
//   bank.registerLengths(AudioClipLibrary::of(engine), namesTheContentUses);  // headless

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

class AudioClipLibrary;
class Engine;

namespace synth {
class Rng;
}

inline constexpr int kSynthSampleRate = 44100;

struct SynthClip {
  std::vector<int16_t> samples;
  /// Made to repeat: its last sample runs on into its first.
  bool loop = false;

  float duration() const { return static_cast<float>(samples.size()) / kSynthSampleRate; }
};

/// How one clip is made: `make` fills a float buffer at kSynthSampleRate, which is then
/// cut to `seconds`, levelled to `level` of full scale and given silent ends (one-shots) or
/// a zero mean (loops).
struct ClipRecipe {
  bool loop = false;
  /// The clip's length, known without making it. A loop's recipe makes exactly this period.
  float seconds = 0;
  /// Peak, of full scale.
  float level = 0.9f;
  std::function<std::vector<float>(synth::Rng&)> make;
};

/// Recipes by clip name, in the order they were added.
class ClipRecipes {
 public:
  /// Adds or replaces the recipe of `name`; a recipe without `make` or length is refused
  /// with a log line.
  void add(std::string name, ClipRecipe recipe);
  const ClipRecipe* find(std::string_view name) const;
  const std::vector<std::string>& names() const { return names_; }
  size_t size() const { return names_.size(); }

  /// The clip of `name` made by its recipe; empty for a name without one.
  std::optional<SynthClip> synthesise(std::string_view name) const;
  /// The length in seconds of the clip synthesise(name) makes, known without making it.
  std::optional<float> length(std::string_view name) const;

 private:
  std::map<std::string, ClipRecipe, std::less<>> recipes_;
  std::vector<std::string> names_;
};

/// The recipes and synthesised clips of one engine, by name.
class ClipBank {
 public:
  ClipBank();
  /// Waits for clips still being made in the background.
  ~ClipBank();
  ClipBank(const ClipBank&) = delete;
  ClipBank& operator=(const ClipBank&) = delete;

  /// The engine's bank, created empty on first use.
  static ClipBank& of(Engine& engine);

  ClipRecipes& recipes() { return recipes_; }
  const ClipRecipes& recipes() const { return recipes_; }

  /// Makes the clip of every recipe and of `moreNames` and registers each name and length
  /// in `library`. Answers the names without a recipe, each logged once.
  std::vector<std::string> synthesiseAll(AudioClipLibrary& library, const std::vector<std::string>& moreNames = {});
  /// Registers the name and length of the same clips without making any: for headless
  /// runs, whose sources then end exactly when the heard ones would. Answers the names
  /// without a recipe, each logged once.
  std::vector<std::string> registerLengths(AudioClipLibrary& library, const std::vector<std::string>& moreNames = {});
  /// The same clips as synthesiseAll, made on worker threads while the caller goes on: the
  /// names and lengths are registered now, each clip joins the bank when collectMade() finds
  /// it done, and until then pending() answers true for it. Answers the names without a recipe.
  std::vector<std::string> synthesiseInBackground(AudioClipLibrary& library,
                                                  const std::vector<std::string>& moreNames = {});
  /// Moves the clips finished since the last call into the bank; answers how many. Called
  /// by the thread that reads the bank, never while a reader holds a clip of it.
  size_t collectMade();
  /// The clip of `name` is being made and will join the bank.
  bool pending(std::string_view name) const;
  /// Waits for every clip being made and collects them all.
  void finishBackground();

  /// Adds or replaces a clip (tests bring their own).
  void add(std::string name, SynthClip clip);
  const SynthClip* find(std::string_view name) const;
  size_t size() const { return clips_.size(); }
  const std::map<std::string, SynthClip, std::less<>>& all() const { return clips_; }

 private:
  std::vector<std::string> namesWanted(const std::vector<std::string>& moreNames) const;
  /// registerLengths, listing in `notMade` the names with a recipe and no clip yet.
  std::vector<std::string> registerLengths(AudioClipLibrary& library, const std::vector<std::string>& moreNames,
                                           std::vector<std::string>* notMade);
  void reportMissing(const std::string& name);

  ClipRecipes recipes_;
  std::map<std::string, SynthClip, std::less<>> clips_;
  std::set<std::string, std::less<>> reported_;
  struct Background;
  std::unique_ptr<Background> background_;
  /// Names handed to the background and not yet collected.
  std::set<std::string, std::less<>> pending_;
};

}  // namespace rf
