/*
 * Checks the playing state of AudioSource without a sound device: a headless loop steps the engine
 * in hundredths of a second, and the tests watch when voices end, wrap or stop. Only clip names
 * and lengths are registered, since the state needs no samples. Times are looked at a little
 * before and a little after an expected end, so that the rounding of a frame cannot decide a
 * result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"
#include "tests/support/log_capture.h"

namespace rf {
namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAudioComponents(engine.components());
    AudioClipLibrary::of(engine).add("scream", 1.0f);
    AudioClipLibrary::of(engine).add("tick", 0.2f);
  }
  AudioSource& makeSource(const std::string& clip) {
    auto& s = engine.scene().createObject("Speaker").addComponent<AudioSource>();
    s.clip = clip;
    return s;
  }
  Engine engine;
  HeadlessLoop loop{engine, 0.01f};
};

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthOverPitchInRealTime) {
  struct Case {
    float pitch;
    float timeScale;
    double endsAt;  // real seconds
  };
  // The clip's length of 1.0 over the pitch gives the end, so pitch 0.75 ends at about 1.333 s
  // even at time scale 0.5. The last case freezes game time with scale 0, and the clip must still
  // end after one real second.
  const Case cases[] = {{1, 1, 1.0}, {2, 1, 0.5}, {0.5f, 1, 2.0}, {0.75f, 0.5f, 1 / 0.75}, {1, 0, 1.0}};
  for (const Case& c : cases) {
    engine.time().setTimeScale(c.timeScale);
    AudioSource& s = makeSource("scream");
    s.setPitch(c.pitch);
    s.play();
    // Three frames short of the end. At pitch 2 that is 0.47 s, where the clip stands at 0.94; the
    // next 0.06 s lands three frames past the end.
    loop.advance(c.endsAt - 0.03);
    EXPECT_TRUE(s.isPlaying()) << "pitch " << c.pitch << " scale " << c.timeScale;
    EXPECT_NEAR(s.time(), (c.endsAt - 0.03) * c.pitch, 1e-3);
    loop.advance(0.06);
    EXPECT_FALSE(s.isPlaying()) << "pitch " << c.pitch << " scale " << c.timeScale;
  }
}

TEST_F(AudioSourceTest, PitchChangeMidClipStretchesOnlyTheRest) {
  AudioSource& s = makeSource("scream");
  s.play();
  loop.advance(0.5);
  s.setPitch(0.5f);  // the remaining half second of clip now takes a full second
  // 0.5 plus 0.97 * 0.5 puts the clip at 0.985 of its 1.0 s; the next 0.06 s adds 0.03 and passes
  // the end.
  loop.advance(0.97);
  EXPECT_TRUE(s.isPlaying());
  loop.advance(0.06);
  EXPECT_FALSE(s.isPlaying());

  s.play();
  s.setPitch(0);
  loop.advance(5);
  EXPECT_TRUE(s.isPlaying()) << "pitch 0 holds the sound";
  EXPECT_FLOAT_EQ(s.time(), 0);
}

TEST_F(AudioSourceTest, LoopRunsUntilStoppedAndWrapsItsTime) {
  AudioSource& s = makeSource("tick");
  s.loop = true;
  s.play();
  // Five rounds of 0.2 s take 1.0 s, which leaves the clip 0.05 s into the sixth.
  loop.advance(1.05);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.05f, 1e-3f);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsSoundBesideTheClipAndEndOnTheirOwn) {
  AudioSource& s = makeSource("scream");
  s.volume = 0.8f;
  s.setPitch(2);
  s.playOneShot("tick", 0.5f);
  EXPECT_TRUE(s.isPlaying()) << "a one-shot alone makes the source play";
  s.play();
  ASSERT_EQ(s.voices().size(), 2u) << "play does not cut a one-shot";
  // The tick was started first, so it is voice 0 here; once it ends, the scream moves down to that
  // index.
  EXPECT_FLOAT_EQ(s.voices()[0].volumeScale, 0.5f);
  loop.advance(0.08);  // the tick lasts 0.1 s at pitch 2
  EXPECT_EQ(s.voices().size(), 2u);
  loop.advance(0.04);
  ASSERT_EQ(s.voices().size(), 1u);
  EXPECT_EQ(s.voices()[0].clip, "scream");

  s.playOneShot("tick");
  s.stop();
  EXPECT_FALSE(s.isPlaying()) << "stop ends one-shots too";
}

TEST_F(AudioSourceTest, UnknownClipLogsOnceAndDoesNotPlay) {
  testing::LogCapture log;
  const std::vector<std::string>& errors = log.errorLines();
  AudioSource& s = makeSource("nope");
  s.play();
  s.playOneShot("missing");
  EXPECT_FALSE(s.isPlaying());
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("nope"), std::string::npos);
  EXPECT_NE(errors[1].find("missing"), std::string::npos);
}

TEST_F(AudioSourceTest, TemplateFieldsAndPlayOnAwake) {
  auto r = engine.templates().load(nlohmann::json::parse(R"({"name": "Siren", "components": [
      {"type": "AudioSource", "clip": "scream", "volume": 0.25, "pitch": 0.5, "loop": false, "mute": true,
       "playOnAwake": true}]})"),
                                   "siren.json");
  ASSERT_TRUE(r) << r.error;
  auto* tpl = r.root->getComponent<AudioSource>();
  EXPECT_FALSE(tpl->isPlaying()) << "templates never play";
  // The template's own component stays idle; the instance is what awakes and starts. At pitch 0.5
  // the one-second scream lasts 2 s, which the advances of 1.95 and 0.1 straddle.
  auto* s = engine.scene().instantiate(*r.root).getComponent<AudioSource>();
  EXPECT_FLOAT_EQ(s->volume, 0.25f);
  EXPECT_FLOAT_EQ(s->pitch(), 0.5f);
  EXPECT_TRUE(s->mute);
  EXPECT_TRUE(s->isPlaying()) << "plays on awake, muted or not";
  loop.advance(1.95);
  EXPECT_TRUE(s->isPlaying());
  loop.advance(0.1);
  EXPECT_FALSE(s->isPlaying());

  s->play();
  s->gameObject().setActive(false);
  EXPECT_FALSE(s->isPlaying()) << "hiding the object silences it";
}

}  // namespace
}  // namespace rf
