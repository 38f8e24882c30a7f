// The game's own clips: every one the content names has a recipe, and each is audible,
// levelled, of a plausible length, and joins or ends cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth/clip_synth.h"
#include "game/presentation/presentation.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

constexpr double kFull = 32767;

double rmsOf(const std::vector<int16_t>& s, size_t from, size_t to) {
  double e = 0;
  for (size_t i = from; i < to; ++i) e += static_cast<double>(s[i]) * s[i];
  return std::sqrt(e / std::max<size_t>(1, to - from)) / kFull;
}

/// The game's recipes, registered once.
const ClipRecipes& gameRecipes() {
  static const ClipRecipes recipes = [] {
    ClipRecipes r;
    registerPresentation({&r});
    return r;
  }();
  return recipes;
}

/// Every clip made once for the whole suite: the cases below only look at them.
class ClipSynthTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clips_ = new std::map<std::string, SynthClip>;
    for (const std::string& name : gameRecipes().names()) {
      auto clip = gameRecipes().synthesise(name);
      ASSERT_TRUE(clip) << name;
      clips_->emplace(name, std::move(*clip));
    }
  }
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }
  static const std::map<std::string, SynthClip>& clips() { return *clips_; }

 private:
  static std::map<std::string, SynthClip>* clips_;
};

std::map<std::string, SynthClip>* ClipSynthTest::clips_ = nullptr;

TEST_F(ClipSynthTest, EveryClipIsAudibleWithinFullScaleAndOfAPlausibleLength) {
  ASSERT_GE(clips().size(), 40u);
  for (const auto& [name, clip] : clips()) {
    SCOPED_TRACE(name);
    const auto& s = clip.samples;
    ASSERT_FALSE(s.empty());
    float d = clip.duration();
    if (name.starts_with("music"))
      EXPECT_GE(d, 8.0f) << "a few bars";
    else if (clip.loop)
      EXPECT_TRUE(d >= 0.5f && d <= 4.0f) << d;
    else
      EXPECT_TRUE(d >= 0.03f && d <= 3.0f) << d;
    EXPECT_EQ(gameRecipes().length(name), d) << "the length known without making the clip";
    // A sample at full scale means the level was clamped rather than set.
    auto atFull = std::count_if(s.begin(), s.end(), [](int16_t v) { return v >= 32767 || v <= -32767; });
    EXPECT_EQ(atFull, 0);
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, kFull * 0.25) << "peak well above silence";
    EXPECT_GT(rmsOf(s, 0, s.size()), 0.01) << "not just a click";
  }
}

TEST_F(ClipSynthTest, OneShotsStartAndEndAtSilence) {
  for (const auto& [name, clip] : clips()) {
    if (clip.loop) continue;
    SCOPED_TRACE(name);
    const auto& s = clip.samples;
    EXPECT_LT(std::abs(s.front()), kFull * 0.02);
    EXPECT_LT(std::abs(s.back()), kFull * 0.01);
    // The stated length is what is heard: the last tenth is not dead silence.
    size_t tail = s.size() - s.size() / 10;
    EXPECT_GT(rmsOf(s, tail, s.size()), 1e-5);
  }
}

TEST_F(ClipSynthTest, LoopsJoinWithoutASeam) {
  int loops = 0;
  for (const auto& [name, clip] : clips()) {
    if (!clip.loop) continue;
    ++loops;
    SCOPED_TRACE(name);
    const auto& s = clip.samples;
    const size_t n = s.size();
    // Across the join the wave bends no more sharply than it does around it: a click stands
    // out of its neighbourhood in the second difference even under a loud tone.
    auto at = [&](long i) { return static_cast<int>(s[static_cast<size_t>((i % static_cast<long>(n) + n) % n)]); };
    auto bend = [&](long i) { return std::abs(at(i + 1) - 2 * at(i) + at(i - 1)); };
    int join = std::max(bend(0), bend(-1)), around = 0;
    for (long i = 2; i < 256; ++i) around = std::max({around, bend(i), bend(-i)});
    EXPECT_LE(join, around * 3 / 2 + 16) << "the bend from the last sample into the first";
    // Nothing fades or swells into the join: the level changes across it no more than it
    // does between any two neighbouring stretches inside the clip.
    const size_t parts = 20, w = n / parts;
    std::vector<double> level;
    for (size_t k = 0; k < parts; ++k) level.push_back(rmsOf(s, k * w, (k + 1) * w) + 1e-4);
    double lo = 1e9, hi = 0;
    for (size_t k = 0; k + 1 < parts; ++k) {
      lo = std::min(lo, level[k + 1] / level[k]);
      hi = std::max(hi, level[k + 1] / level[k]);
    }
    double across = level.front() / level.back();
    EXPECT_GE(across, lo / 1.1);
    EXPECT_LE(across, hi * 1.1);
    // And no offset that would thump at every repeat.
    double mean = 0;
    for (int16_t v : s) mean += v;
    EXPECT_LT(std::abs(mean / s.size()), kFull * 0.002);
  }
  EXPECT_GE(loops, 15) << "engines, hums, hisses, the saw and the music";
}

TEST_F(ClipSynthTest, EngineLoopsAndTheMusicAreMarkedAsLoops) {
  for (const auto& [name, clip] : clips())
    if (name.starts_with("engine_") && name != "engine_rev") {
      EXPECT_TRUE(clip.loop) << name;
    }
  for (const char* name : {"music_loop", "music_bounce", "music_drift", "steam", "saw", "saucer_hum", "fuse_hiss"})
    EXPECT_TRUE(clips().at(name).loop) << name;
  for (const char* name : {"explosion", "doll_scream", "count_down", "end_game", "engine_rev", "bicycle_bell"})
    EXPECT_FALSE(clips().at(name).loop) << name;
}

TEST_F(ClipSynthTest, ClipsComeOutTheSameEveryTimeAndNoTwoAreAlike) {
  std::set<std::vector<int16_t>> distinct;
  for (const auto& [name, clip] : clips()) {
    auto again = gameRecipes().synthesise(name);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->samples, clip.samples) << name;
    EXPECT_EQ(again->loop, clip.loop) << name;
    EXPECT_TRUE(distinct.insert(clip.samples).second) << name << " is a copy of another clip";
  }
}

TEST_F(ClipSynthTest, TheMenuTunesAreAlikeInLoudnessAndEvenOverTime) {
  const char* const tunes[] = {"music_loop", "music_bounce", "music_drift"};
  double quietest = 1, loudest = 0;
  for (const char* name : tunes) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(clips().contains(name));
    const auto& s = clips().at(name).samples;
    EXPECT_GE(clips().at(name).duration(), 12.0f) << "long enough not to tire at once";
    double whole = rmsOf(s, 0, s.size());
    quietest = std::min(quietest, whole);
    loudest = std::max(loudest, whole);
    // Every second holds music: no gap, and no stretch far louder than the rest.
    const size_t second = static_cast<size_t>(kSynthSampleRate);
    for (size_t from = 0; from + second <= s.size(); from += second) {
      double level = rmsOf(s, from, from + second);
      EXPECT_GT(level, whole / 3) << "quiet stretch at " << from / second << " s";
      EXPECT_LT(level, whole * 2) << "loud stretch at " << from / second << " s";
    }
  }
  // One tune does not jump out of the others when the menu picks it: within 3 dB.
  EXPECT_LT(loudest / quietest, 1.42);
}

/// The clip names the game's content and code use, read from the data and sources as text.
std::set<std::string> clipNamesInTheGame() {
  const std::filesystem::path root = RAGFALL_SOURCE_DIR;
  std::set<std::string> names;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        bool clipKey = key == "clip" || key.ends_with("Clip") || key == "vehicleEngine" || key == "vehicleRev";
        if (clipKey && it->is_string() && !it->get<std::string>().empty()) names.insert(it->get<std::string>());
        walk(*it);
      }
    } else if (j.is_array()) {
      for (const auto& e : j) walk(e);
    }
  };
  for (const auto& e : std::filesystem::recursive_directory_iterator(root / "content")) {
    if (e.path().extension() != ".json") continue;
    std::ifstream f(e.path());
    auto j = nlohmann::json::parse(f, nullptr, false);
    if (!j.is_discarded()) walk(j);
  }
  const std::regex assigned(R"re([cC]lip\s*=\s*"([^"]+)")re");
  for (const auto& e : std::filesystem::recursive_directory_iterator(root / "game")) {
    auto ext = e.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream f(e.path());
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator m(text.begin(), text.end(), assigned), end; m != end; ++m) names.insert((*m)[1]);
  }
  return names;
}

TEST(ClipSynth, EveryClipTheGameNamesHasARecipeOfItsOwn) {
  auto names = clipNamesInTheGame();
  ASSERT_GE(names.size(), 30u) << "the scan found the content";
  for (const std::string& name : names)
    EXPECT_NE(gameRecipes().find(name), nullptr) << "no recipe for '" << name << "'";
}

TEST(ClipSynth, AHeadlessGameKnowsEveryClipByItsSynthesisedLength) {
  testing::TempDir dir;
  GameBootstrapOptions options;
  options.dataDir = dir.path();
  GameBootstrap game(options);
  const AudioClipLibrary& library = AudioClipLibrary::of(game.engine());
  for (const std::string& name : clipNamesInTheGame()) {
    const AudioClip* clip = library.find(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->duration, gameRecipes().length(name)) << name;
  }
}

}  // namespace
}  // namespace rf
