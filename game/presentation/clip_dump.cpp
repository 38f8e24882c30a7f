// rf_clip_dump OUT_DIR [NAME...]: writes the named game clips (all of them without names) as WAV
// files and prints each one's length, peak and loudness, and the time synthesis took
// (with no names, also the time the start-up bank takes to make them all).

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth/clip_synth.h"
#include "engine/audio/synth/wav.h"
#include "game/presentation/presentation.h"

// Returns 2 for a missing directory argument, 1 when some clip had no recipe or writeWav answered
// false, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR [NAME...]\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  rf::ClipRecipes recipes;
  // Fills the sounds registry alone; the sprite and effect pointers stay null and are skipped.
  rf::registerPresentation({&recipes});
  std::vector<std::string> names(argv + 2, argv + argc);
  if (names.empty()) names = recipes.names();
  double total = 0;
  int failures = 0;
  for (const std::string& name : names) {
    auto start = std::chrono::steady_clock::now();
    std::optional<rf::SynthClip> clip = recipes.synthesise(name);
    // Measured before the level scan and the file write, so the figure covers synthesis alone.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    total += ms;
    if (!clip) {
      std::fprintf(stderr, "%s: no recipe\n", name.c_str());
      ++failures;
      continue;
    }
    int peak = 0;
    double energy = 0;
    for (int16_t s : clip->samples) {
      // Widened to int because the magnitude of -32768 does not fit in an int16_t.
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      energy += static_cast<double>(s) * s;
    }
    // The floor of 1 keeps an empty clip from dividing by zero; its loudness is then 0.
    double rms = std::sqrt(energy / std::max<size_t>(1, clip->samples.size())) / 32767;
    // log10 of 0 is minus infinity, so both levels have a floor: a silent clip prints a peak of
    // about -90.3 dBFS and an rms of -180.
    std::printf("%-18s %6.3f s %s peak %5.1f dBFS rms %5.1f dBFS  %6.2f ms\n", name.c_str(), clip->duration(),
                clip->loop ? "loop" : "once", 20 * std::log10(std::max(1, peak) / 32767.0),
                20 * std::log10(std::max(1e-9, rms)), ms);
    if (!rf::writeWav(dir / (name + ".wav"), *clip)) ++failures;
  }
  std::printf("synthesis %.1f ms in all, one after another\n", total);
  if (argc == 2) {
    // The bank is filled through its own recipes, separate from the ones used above.
    rf::AudioClipLibrary library;
    rf::ClipBank bank;
    rf::registerPresentation({&bank.recipes()});
    auto start = std::chrono::steady_clock::now();
    bank.synthesiseAll(library);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("start-up bank of %zu clips: %.1f ms\n", bank.size(), ms);
  }
  return failures ? 1 : 0;
}
