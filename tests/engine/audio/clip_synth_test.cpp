/*
 * Checks how recipes become clips of samples and how a ClipBank hands them out. A recipe's
 * function fills a buffer from a seeded random source; synthesise shapes it to the stated length
 * and level, and the bank keeps the clip and tells an AudioClipLibrary its length. The bank can do
 * this at once, only register the lengths, or leave the samples to workers, whose finished clips
 * join it when collected. The last test reads a written WAV file back byte by byte.
 */
#include "engine/audio/synth/clip_synth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth/blocks.h"
#include "engine/audio/synth/wav.h"
#include "engine/core/engine.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

// The largest int16_t value. A level of 0.8 should therefore peak near 0.8 * 32767 = 26214.
constexpr double kFull = 32767;

/// A tone of `hz` with a touch of noise, for `seconds` (longer than asked, as recipes may be).
ClipRecipe toneRecipe(float hz, float seconds, bool loop, float level = 0.8f) {
  // A one-shot gets 400 samples too many, so the cut to the stated length is tested. A loop gets
  // exactly the stated number and a frequency passed through fitHz for that length. The 0.3 offset
  // is there to be removed, and the noise makes the result depend on the seed. The lambda copies
  // its captures, since it runs after this function has returned.
  return {loop, seconds, level, [=](synth::Rng& rng) {
            size_t n = synth::samplesFor(seconds) + (loop ? 0 : 400);
            double f = loop ? synth::fitHz(hz, synth::samplesFor(seconds)) : hz;
            synth::Buf b(n);
            for (size_t i = 0; i < n; ++i) b[i] = synth::sineAt(synth::loopPhase(f, i)) + 0.02f * rng.noise() + 0.3f;
            return b;
          }};
}

ClipRecipes smallRecipes() {
  ClipRecipes r;
  r.add("beep", toneRecipe(880, 0.2f, false));
  r.add("hum", toneRecipe(110, 0.5f, true, 0.6f));
  r.add("engine", toneRecipe(60, 1.0f, true));
  return r;
}

// Widened to int, as the size of -32768 does not fit in int16_t. An empty clip gives 0.
int peakOf(const std::vector<int16_t>& s) {
  int p = 0;
  for (int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
  return p;
}

TEST(ClipRecipes, MakeOneShotsAndLoopsOfTheirStatedLengthAndLevel) {
  const ClipRecipes recipes = smallRecipes();
  EXPECT_EQ(recipes.names(), (std::vector<std::string>{"beep", "hum", "engine"})) << "in the order added";
  struct Case {
    const char* name;
    bool loop;
    float seconds, level;
  };
  for (const Case& c : {Case{"beep", false, 0.2f, 0.8f}, Case{"hum", true, 0.5f, 0.6f}}) {
    SCOPED_TRACE(c.name);
    auto clip = recipes.synthesise(c.name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->loop, c.loop);
    EXPECT_EQ(clip->samples.size(), synth::samplesFor(c.seconds));
    EXPECT_EQ(recipes.length(c.name), clip->duration()) << "the length known without making the clip";
    EXPECT_NEAR(peakOf(clip->samples), c.level * kFull, 2);
    if (c.loop) {
      double mean = 0;
      for (int16_t v : clip->samples) mean += v;
      EXPECT_LT(std::abs(mean / clip->samples.size()), kFull * 0.002) << "the offset is taken away";
    } else {
      EXPECT_LT(std::abs(clip->samples.front()), kFull * 0.02) << "starts at silence";
      EXPECT_LT(std::abs(clip->samples.back()), kFull * 0.01) << "ends at silence";
    }
    auto again = recipes.synthesise(c.name);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->samples, clip->samples) << "the same every time";
  }
}

TEST(ClipRecipes, EachNameSeedsItsOwnClipAndUnknownNamesMakeNothing) {
  ClipRecipes recipes = smallRecipes();
  // Same pitch, length and level as beep, so the name is all that can make the samples differ.
  recipes.add("boop", toneRecipe(880, 0.2f, false));
  EXPECT_NE(recipes.synthesise("beep")->samples, recipes.synthesise("boop")->samples) << "the noise is seeded by name";
  // The first two begin with a registered name, beep and engine, so a lookup by prefix would
  // wrongly find them.
  for (const char* unknown : {"beeps", "engine_tractor", ""}) {
    EXPECT_FALSE(recipes.synthesise(unknown)) << unknown << ": no recipe is guessed from the name";
    EXPECT_FALSE(recipes.length(unknown)) << unknown;
  }
}

TEST(ClipRecipes, RecipesThatMakeNothingAreRefusedWithALine) {
  ClipRecipes recipes;
  testing::LogCapture log;
  // One recipe has no function and the other no length. Both are turned away by add itself, so
  // they never reach synthesise.
  recipes.add("silent", ClipRecipe{false, 0.5f, 0.8f, nullptr});
  recipes.add("instant", ClipRecipe{false, 0, 0.8f, [](synth::Rng&) { return synth::Buf(10); }});
  EXPECT_EQ(recipes.size(), 0u);
  ASSERT_EQ(log.errors(), 2) << log.text();
  EXPECT_NE(log.errorLines()[0].find("silent"), std::string::npos);
  EXPECT_NE(log.errorLines()[1].find("instant"), std::string::npos);

  // A loop that makes the wrong number of samples is cut to its period, with a line.
  recipes.add("short_loop", ClipRecipe{true, 0.5f, 0.8f, [](synth::Rng& r) { return synth::noise(100, r); }});
  // Emptied after the add, so the one error counted below comes from synthesise. The recipe makes
  // 100 samples where half a second is stated, and the clip must still come out at the stated
  // length.
  log.clear();
  auto clip = recipes.synthesise("short_loop");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples.size(), synth::samplesFor(0.5f));
  EXPECT_EQ(log.errors(), 1) << log.text();
}

TEST(ClipBank, RegistersEveryClipWithItsRealLengthAndNamesTheMissingOnce) {
  AudioClipLibrary library;
  library.add("beep", 9.0f);  // a stand-in length from before the clips existed
  ClipBank bank;
  bank.recipes() = smallRecipes();
  testing::LogCapture log;
  // A reference, so the sizes checked further down follow the capture as it grows and as log.clear
  // empties it.
  const std::vector<std::string>& errors = log.errorLines();
  // Of the names asked for, two have no recipe, one of them given twice, hum has one, and the
  // empty name is passed over. The bank makes all its recipes, not just the names asked for, which
  // is why it ends with three clips.
  auto missing = bank.synthesiseAll(library, {"engine_tractor", "qwertz", "qwertz", "hum", ""});
  EXPECT_EQ(missing, (std::vector<std::string>{"engine_tractor", "qwertz"}));
  ASSERT_EQ(errors.size(), 2u) << log.text();
  EXPECT_NE(errors[0].find("engine_tractor"), std::string::npos);
  EXPECT_NE(errors[1].find("qwertz"), std::string::npos);

  EXPECT_EQ(bank.size(), 3u);
  for (const auto& [name, clip] : bank.all()) {
    const AudioClip* c = library.find(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_FLOAT_EQ(c->duration, clip.duration()) << name;
  }
  EXPECT_LT(library.find("beep")->duration, 1.0f);

  AudioClipLibrary other;
  // The name is still returned as missing, so the caller learns of it; only the log line is held
  // back.
  EXPECT_EQ(bank.synthesiseAll(other, {"qwertz"}), std::vector<std::string>{"qwertz"});
  EXPECT_EQ(other.size(), 3u) << "a second library learns the clips already made";
  EXPECT_EQ(errors.size(), 2u) << "a missing name is logged once, not at every call";

  // A headless run learns the same names and lengths without making a sample.
  AudioClipLibrary headless;
  // A new bank has its own record of names already logged, so qwertz gets a line again.
  ClipBank silent;
  silent.recipes() = smallRecipes();
  log.clear();
  EXPECT_EQ(silent.registerLengths(headless, {"qwertz"}), std::vector<std::string>{"qwertz"});
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(silent.size(), 0u);
  ASSERT_EQ(headless.size(), 3u);
  for (const auto& [name, clip] : bank.all()) {
    const AudioClip* c = headless.find(name);
    ASSERT_NE(c, nullptr) << name;
    // Compared exactly: a length worked out from the recipe alone must equal the one counted from
    // real samples.
    EXPECT_EQ(c->duration, clip.duration()) << name;
  }
}

TEST(ClipBank, EachEngineHasItsOwnRecipesEvenOnTwoThreads) {
  Engine a, b;
  ClipBank::of(a).recipes().add("tone", toneRecipe(440, 0.3f, false));
  ClipBank::of(b).recipes().add("tone", toneRecipe(220, 0.6f, true));
  std::vector<std::string> missingA, missingB;
  // Both recipes are named tone but differ in pitch, length and looping, so recipes shared between
  // engines would show as a wrong length or loop flag. Each thread writes only its own vector,
  // which is read after the joins.
  std::thread ta([&] { missingA = ClipBank::of(a).synthesiseAll(AudioClipLibrary::of(a)); });
  std::thread tb([&] { missingB = ClipBank::of(b).synthesiseAll(AudioClipLibrary::of(b)); });
  ta.join();
  tb.join();
  EXPECT_TRUE(missingA.empty());
  EXPECT_TRUE(missingB.empty());
  const SynthClip* ca = ClipBank::of(a).find("tone");
  const SynthClip* cb = ClipBank::of(b).find("tone");
  ASSERT_TRUE(ca && cb);
  EXPECT_FALSE(ca->loop);
  EXPECT_TRUE(cb->loop);
  EXPECT_FLOAT_EQ(AudioClipLibrary::of(a).find("tone")->duration, 0.3f);
  EXPECT_FLOAT_EQ(AudioClipLibrary::of(b).find("tone")->duration, 0.6f);
}

TEST(ClipBank, ClipsMadeInTheBackgroundMatchThoseMadeAtOnce) {
  ClipBank atOnce;
  atOnce.recipes() = smallRecipes();
  AudioClipLibrary atOnceLibrary;
  atOnce.synthesiseAll(atOnceLibrary);

  ClipBank bank;
  bank.recipes() = smallRecipes();
  AudioClipLibrary library;
  testing::LogCapture log;
  // Returns without waiting for the samples; the list of missing names and the lengths are
  // complete by then.
  const auto missing = bank.synthesiseInBackground(library, {"qwertz", "hum"});
  EXPECT_EQ(missing, std::vector<std::string>{"qwertz"});
  EXPECT_EQ(log.errors(), 1) << log.text();
  // The lengths are there at once, before any sample: the game times its sounds by them.
  ASSERT_EQ(library.size(), 3u);
  for (const auto& [name, clip] : atOnce.all()) {
    ASSERT_NE(library.find(name), nullptr) << name;
    EXPECT_EQ(library.find(name)->duration, clip.duration()) << name;
  }
  // Nothing joins the bank until it is collected; what is not there yet is pending.
  for (const auto& [name, clip] : atOnce.all()) EXPECT_TRUE(bank.find(name) || bank.pending(name)) << name;
  EXPECT_FALSE(bank.pending("qwertz")) << "a name without a recipe is never made";

  // Waits for the workers and takes in all they made, so nothing is left for collectMade at the
  // end.
  bank.finishBackground();
  EXPECT_EQ(bank.size(), 3u);
  for (const auto& [name, clip] : atOnce.all()) {
    EXPECT_FALSE(bank.pending(name)) << name;
    const SynthClip* made = bank.find(name);
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->samples, clip.samples) << name << " differs from the one made at once";
    EXPECT_EQ(made->loop, clip.loop) << name;
  }
  EXPECT_EQ(bank.collectMade(), 0u) << "everything was collected once";
}

TEST(ClipBank, CollectingAsClipsFinishEndsWithEveryClip) {
  // Collected frame by frame, as the window does, until nothing is pending.
  ClipBank bank;
  bank.recipes() = smallRecipes();
  for (int i = 0; i < 12; ++i) bank.recipes().add("tone" + std::to_string(i), toneRecipe(200.0f + 50 * i, 0.4f, false));
  AudioClipLibrary library;
  EXPECT_TRUE(bank.synthesiseInBackground(library).empty());
  size_t collected = 0;
  // Three small recipes and twelve tones make 15. The frame limit ends the loop, after ten seconds
  // or more, if a clip never arrives.
  for (int frame = 0; frame < 10000 && collected < 15; ++frame) {
    collected += bank.collectMade();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(collected, 15u);
  EXPECT_EQ(bank.size(), 15u);
  for (const std::string& name : bank.recipes().names()) EXPECT_FALSE(bank.pending(name)) << name;
}

TEST(ClipBank, ABankGoneWhileClipsAreMadeWaitsForItsWorkers) {
  // The workers read the bank's recipes, so the bank waits for them as it goes; and it
  // stops them, so no clip is begun after it is gone.
  auto begun = std::make_shared<std::atomic<int>>(0);
  auto bank = std::make_unique<ClipBank>();
  const ClipRecipe slow = toneRecipe(100, 2.0f, false);
  for (int i = 0; i < 32; ++i)
    bank->recipes().add("long" + std::to_string(i), ClipRecipe{false, 2.0f, 0.8f, [begun, slow](synth::Rng& r) {
                                                                 ++*begun;
                                                                 return slow.make(r);
                                                               }});
  AudioClipLibrary library;
  bank->synthesiseInBackground(library);
  bank.reset();
  // Read once reset has returned. A worker still running could begin another of the 32 clips in
  // the next 50 ms, which would raise the count.
  const int atReset = begun->load();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(begun->load(), atReset) << "a worker went on after its bank was gone";
}

TEST(ClipSynth, WavFileHoldsTheClipSampleForSample) {
  testing::TempDir dir;
  auto clip = smallRecipes().synthesise("beep");
  ASSERT_TRUE(clip);
  auto path = dir.path() / "beep.wav";
  ASSERT_TRUE(writeWav(path, *clip));
  std::ifstream f(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44 + clip->samples.size() * 2);
  // WAV numbers have their lowest byte first: 44100 is stored as 68, 172, 0, 0, and 68 + 172 * 256
  // = 44100.
  auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
  auto u16 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1);  // PCM
  EXPECT_EQ(u16(22), 1);  // mono
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(u32(40), clip->samples.size() * 2);
  // u16 gives 0 to 65535, and the cast brings the sign back: 65535 becomes -1.
  for (size_t i = 0; i < clip->samples.size(); ++i)
    ASSERT_EQ(static_cast<int16_t>(u16(44 + 2 * i)), clip->samples[i]) << "sample " << i;

  EXPECT_FALSE(writeWav(dir.path() / "no such folder" / "x.wav", *clip));
}

}  // namespace
}  // namespace rf
