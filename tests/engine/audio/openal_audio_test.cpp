// Runs on OpenAL Soft's null output, which mixes in real time and plays to nothing, so what
// is checked is what OpenAL itself reports about its sources.

#include "engine/audio/openal/openal_audio.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth/blocks.h"
#include "engine/audio/synth/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "tests/support/log_capture.h"

namespace rf {
namespace {

// Before OpenAL reads its configuration, which it does once per process.
const bool kNullOutput = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

// At 44100 samples a second, 441 Hz repeats every 100 samples, so the one-second loop holds 441
// whole waves and wraps without a jump. The peak of 8000 is about a quarter of full scale.
SynthClip tone(float seconds, bool loop) {
  SynthClip c;
  c.loop = loop;
  c.samples.resize(static_cast<size_t>(seconds * kSynthSampleRate));
  for (size_t i = 0; i < c.samples.size(); ++i)
    c.samples[i] =
        static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 441 * static_cast<double>(i) / kSynthSampleRate));
  return c;
}

ALint alInt(ALuint s, ALenum what) {
  ALint v = 0;
  alGetSourcei(s, what, &v);
  return v;
}
float alFloat(ALuint s, ALenum what) {
  float v = 0;
  alGetSourcef(s, what, &v);
  return v;
}
ALint bufferSize(ALuint s) {
  ALint size = 0;
  alGetBufferi(static_cast<ALuint>(alInt(s, AL_BUFFER)), AL_SIZE, &size);
  return size;
}

// Runs an engine whose audio state is driven by frames and, once start is called, an OpenAlAudio
// that mirrors that state in real OpenAL sources. The device is opened by each test rather than in
// SetUp, so a test can add clips or play sounds first. The state counts frame time and OpenAL real
// time, so play offsets are compared only within bounds.
class OpenAlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The driver choice must be in place before a device is opened, or the tests would depend on
    // the machine's sound hardware.
    ASSERT_TRUE(kNullOutput);
    // Long clips: the null output plays in real time, and none of these may end by itself mid-test.
    addClip("hum", tone(1.0f, true));
    addClip("long", tone(30.0f, false));
    addClip("blip", tone(0.1f, false));
  }
  void addClip(const std::string& name, SynthClip c) {
    // The library gives the state its length, the bank gives OpenAL its samples. The duration is
    // read first because the next line moves the clip away.
    AudioClipLibrary::of(engine).add(name, c.duration());
    ClipBank::of(engine).add(name, std::move(c));
  }
  // The engine keeps the object, so the reference can be used through the whole test. The bank's
  // clips have their buffers once this returns, so tests with extra clips add them before the
  // call.
  OpenAlAudio& start(OpenAlOptions options = {}) {
    auto& a = engine.emplace<OpenAlAudio>(engine, ClipBank::of(engine), std::move(options));
    EXPECT_TRUE(a.hasDevice()) << "the null output always opens";
    return a;
  }
  AudioSource& source(const std::string& name, const std::string& clip = "hum", bool loop = true) {
    auto& s = engine.scene().createObject(name).addComponent<AudioSource>();
    s.clip = clip;
    s.loop = loop;
    return s;
  }
  // A clip and the one-shots of the same AudioSource share an object id, so the flag tells them
  // apart. Of several one-shots the first is returned. The report is a copy, a snapshot of that
  // moment, and is empty when the source has no such voice.
  std::optional<OpenAlAudio::VoiceReport> voiceOf(OpenAlAudio& a, const AudioSource& s, bool oneShot = false) {
    for (const auto& v : a.voices())
      if (v.source == s.objectId() && v.oneShot == oneShot) return v;
    return std::nullopt;
  }

  Engine engine;
  HeadlessLoop loop{engine, 1.0f / 60.0f};
};

TEST_F(OpenAlAudioTest, EverySoundingVoiceGetsAPlayingSourceWithItsClip) {
  OpenAlAudio& audio = start();
  AudioSource& engineSound = source("Engine");
  engineSound.play();
  AudioSource& voice = source("Voice", "", false);
  // This source has no clip of its own and plays only one-shots. The first of them should reach
  // OpenAL with a gain of 0.8 * 0.5 = 0.4.
  voice.volume = 0.8f;
  voice.playOneShot("long", 0.5f);
  voice.playOneShot("blip");
  loop.frame();

  auto voices = audio.voices();
  ASSERT_EQ(voices.size(), 3u);
  for (const auto& v : voices) {
    SCOPED_TRACE(v.clip);
    ALint state = alInt(v.alSource, AL_SOURCE_STATE);
    if (v.clip == "blip")
      EXPECT_TRUE(state == AL_PLAYING || state == AL_STOPPED);  // a tenth of a second may be over already
    else
      EXPECT_EQ(state, AL_PLAYING);
    EXPECT_EQ(bufferSize(v.alSource), static_cast<ALint>(ClipBank::of(engine).find(v.clip)->samples.size() * 2));
    EXPECT_EQ(alInt(v.alSource, AL_LOOPING), v.clip == "hum" ? AL_TRUE : AL_FALSE);
  }
  EXPECT_FLOAT_EQ(alFloat(voiceOf(audio, engineSound)->alSource, AL_GAIN), 1.0f);
  for (const auto& v : voices)
    if (v.clip == "long") {
      EXPECT_FLOAT_EQ(alFloat(v.alSource, AL_GAIN), 0.4f) << "volume times the one-shot's scale";
    }
  EXPECT_NE(voices[0].alSource, voices[1].alSource);
}

TEST_F(OpenAlAudioTest, SourcesFollowVolumePitchMuteAndLoopAsTheyChange) {
  struct Case {
    const char* what;
    std::function<void(AudioSource&)> change;
    float gain, pitch;
    ALint looping;
  };
  // Gain stops at 1, so a volume of 2.5 reads back as 1. Mute sets the gain to 0 and leaves pitch,
  // looping and playing as they were.
  const Case cases[] = {
      {"volume", [](AudioSource& s) { s.volume = 0.3f; }, 0.3f, 1, AL_TRUE},
      {"volume above one", [](AudioSource& s) { s.volume = 2.5f; }, 1, 1, AL_TRUE},
      {"mute", [](AudioSource& s) { s.mute = true; }, 0, 1, AL_TRUE},
      {"slow motion", [](AudioSource& s) { s.setPitch(0.25f); }, 1, 0.25f, AL_TRUE},
      {"fast", [](AudioSource& s) { s.setPitch(1.5f); }, 1, 1.5f, AL_TRUE},
      {"loop off", [](AudioSource& s) { s.loop = false; }, 1, 1, AL_FALSE},
  };
  OpenAlAudio& audio = start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource& s = source(c.what);
    s.play();
    // One frame lets the voice start with the defaults, so the change is seen to reach a source
    // that is already playing.
    loop.frame();
    c.change(s);
    loop.frame();
    auto v = voiceOf(audio, s);
    ASSERT_TRUE(v);
    EXPECT_FLOAT_EQ(alFloat(v->alSource, AL_GAIN), c.gain);
    EXPECT_FLOAT_EQ(alFloat(v->alSource, AL_PITCH), c.pitch);
    EXPECT_EQ(alInt(v->alSource, AL_LOOPING), c.looping);
    EXPECT_EQ(alInt(v->alSource, AL_SOURCE_STATE), AL_PLAYING) << "a muted voice still runs";
    s.stop();
  }
}

TEST_F(OpenAlAudioTest, PitchZeroHoldsTheSoundAndAPitchLetsItGoOn) {
  OpenAlAudio& audio = start();
  AudioSource& s = source("Siren");
  s.play();
  loop.frame();
  s.setPitch(0);
  loop.frame();
  // Kept across the pitch change: the same OpenAL source must go on, not a new one.
  ALuint al = voiceOf(audio, s)->alSource;
  EXPECT_EQ(alInt(al, AL_SOURCE_STATE), AL_PAUSED);
  s.setPitch(0.5f);
  loop.frame();
  EXPECT_EQ(alInt(al, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_FLOAT_EQ(alFloat(al, AL_PITCH), 0.5f);

  AudioSource& frozen = source("Frozen");
  frozen.setPitch(0);
  frozen.play();
  loop.frame();
  // Only playing is ruled out, since a source that was never started need not report AL_PAUSED.
  EXPECT_NE(alInt(voiceOf(audio, frozen)->alSource, AL_SOURCE_STATE), AL_PLAYING) << "starts held";
}

TEST_F(OpenAlAudioTest, TheOpenAlSourceStopsWhenTheStateStops) {
  struct Case {
    const char* what;
    const char* clip;
    std::function<void(AudioSource&, HeadlessLoop&)> end;
  };
  // Each row ends the sound in another way. The blip lasts 0.1 s, so 0.15 s outlasts it; the hum
  // lasts 1.0 s, so with its loop flag off 1.1 s takes it past its end.
  const Case cases[] = {
      {"stop", "long", [](AudioSource& s, HeadlessLoop&) { s.stop(); }},
      {"destroyed", "long", [](AudioSource& s, HeadlessLoop&) { s.scene().destroy(s.gameObject()); }},
      {"object hidden", "long", [](AudioSource& s, HeadlessLoop&) { s.gameObject().setActive(false); }},
      {"clip ran out in the state", "blip", [](AudioSource&, HeadlessLoop& l) { l.advance(0.15); }},
      {"loop flag cleared and the clip ran out", "hum",
       [](AudioSource& s, HeadlessLoop& l) {
         s.loop = false;
         l.advance(1.1);
       }},
  };
  OpenAlAudio& audio = start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource& s = source(c.what, c.clip, std::string(c.clip) == "hum");
    s.play();
    loop.frame();
    auto v = voiceOf(audio, s);
    ASSERT_TRUE(v);
    // Saved because the report is gone once the voice has ended, while the OpenAL source itself
    // lives on in the pool.
    ALuint al = v->alSource;
    c.end(s, loop);
    loop.frame();
    loop.frame();  // a destroy lands at the end of a frame
    EXPECT_TRUE(audio.voices().empty());
    EXPECT_NE(alInt(al, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(alInt(al, AL_BUFFER), 0) << "back in the pool";
  }
}

TEST_F(OpenAlAudioTest, PlayAgainRestartsTheClipOnAFreshVoice) {
  OpenAlAudio& audio = start();
  AudioSource& s = source("Radio", "long", false);
  s.play();
  loop.advance(2.0);
  EXPECT_GT(alFloat(voiceOf(audio, s)->alSource, AL_SEC_OFFSET), 0.0f);
  s.play();
  loop.frame();
  ASSERT_EQ(audio.voices().size(), 1u);
  // Real time keeps the null output going, but far from the two seconds the old voice had run.
  EXPECT_LT(alFloat(audio.voices()[0].alSource, AL_SEC_OFFSET), 1.5f);
}

TEST_F(OpenAlAudioTest, FullPoolGivesTheQuietestThenOldestOneShotsPlaceToNewSounds) {
  addClip("long2", tone(30.0f, false));
  addClip("long3", tone(30.0f, false));
  // Three places, soon filled by one loop and the one-shots at 0.2 and 0.6. Music is the quietest
  // at 0.05, which shows that being a loop protects it.
  OpenAlAudio& audio = start({.device = "", .maxVoices = 3});
  ASSERT_EQ(audio.voiceCapacity(), 3);
  AudioSource& music = source("Music");
  music.volume = 0.05f;  // the quietest of all, but a loop
  music.play();
  AudioSource& fx = source("Fx", "", false);
  fx.playOneShot("long", 0.2f);
  fx.playOneShot("long", 0.6f);
  loop.frame();
  ASSERT_EQ(audio.voices().size(), 3u);

  // What is heard: each voice's clip and its gain as OpenAL has it, in a stable order.
  auto heard = [&] {
    std::vector<std::pair<std::string, float>> h;
    for (const auto& v : audio.voices()) h.emplace_back(v.clip, alFloat(v.alSource, AL_GAIN));
    std::sort(h.begin(), h.end());
    return h;
  };
  using Heard = std::vector<std::pair<std::string, float>>;
  fx.playOneShot("long", 0.9f);
  loop.frame();
  EXPECT_EQ(heard(), (Heard{{"hum", 0.05f}, {"long", 0.6f}, {"long", 0.9f}})) << "the 0.2 one-shot made room";

  // Quieter than both one-shots that hold a place, 0.6 and 0.9, so the new sound is the one
  // refused.
  fx.playOneShot("long", 0.1f);
  loop.frame();
  EXPECT_EQ(heard(), (Heard{{"hum", 0.05f}, {"long", 0.6f}, {"long", 0.9f}})) << "too quiet to push anything out";

  fx.playOneShot("long2", 0.9f);  // as loud as the 0.9 one, so the 0.6 one goes
  loop.frame();
  EXPECT_EQ(heard(), (Heard{{"hum", 0.05f}, {"long", 0.9f}, {"long2", 0.9f}}));
  fx.playOneShot("long3", 0.9f);  // three equals: the oldest goes
  loop.frame();
  EXPECT_EQ(heard(), (Heard{{"hum", 0.05f}, {"long2", 0.9f}, {"long3", 0.9f}}));

  // This frees a place while the refused and pushed-out one-shots still run in the state, as their
  // clips last 30 s. None of them may take it, not even after the sound is switched off and on and
  // the voices are taken up again.
  music.stop();
  loop.frame();
  loop.frame();
  EXPECT_EQ(audio.voices().size(), 2u) << "refused and pushed-out one-shots never start late";
  audio.setMasterEnabled(false);
  audio.setMasterEnabled(true);
  loop.frame();
  EXPECT_EQ(audio.voices().size(), 2u) << "not even when the sound comes back on";
  fx.stop();

  // Four loops for three places: D waits until A stops. Unlike a refused one-shot, a waiting loop
  // may start late.
  std::vector<AudioSource*> engines{&source("A"), &source("B"), &source("C"), &source("D")};
  for (AudioSource* e : engines) e->play();
  loop.frame();
  EXPECT_EQ(audio.voices().size(), 3u) << "loops never push loops out";
  engines[0]->stop();
  loop.frame();
  ASSERT_EQ(audio.voices().size(), 3u);
  EXPECT_TRUE(voiceOf(audio, *engines[3])) << "a waiting loop takes the first free place";
}

TEST_F(OpenAlAudioTest, SoundOffSilencesEverythingAndOnBringsBackWhatStillPlays) {
  OpenAlAudio& audio = start();
  AudioSource& music = source("Music");
  music.play();
  AudioSource& speech = source("Speech", "long", false);
  speech.play();
  loop.frame();
  std::vector<ALuint> used;
  for (const auto& v : audio.voices()) used.push_back(v.alSource);
  ASSERT_EQ(used.size(), 2u);

  audio.setMasterEnabled(false);
  EXPECT_FALSE(audio.masterEnabled());
  // No frame has run since the switch, so the sources must stop in the call itself.
  for (ALuint al : used) EXPECT_NE(alInt(al, AL_SOURCE_STATE), AL_PLAYING);
  AudioSource& late = source("Late", "long", false);
  late.play();
  loop.advance(1.0);
  EXPECT_TRUE(audio.voices().empty());
  EXPECT_TRUE(late.isPlaying()) << "the state runs on without sound";

  audio.setMasterEnabled(true);
  loop.frame();
  ASSERT_EQ(audio.voices().size(), 3u);
  auto v = voiceOf(audio, speech);
  ASSERT_TRUE(v);
  EXPECT_GE(alFloat(v->alSource, AL_SEC_OFFSET), speech.time() - 0.05f) << "picks up where the state is";
  // Gives the check above its meaning: near time 0, a voice restarted from the beginning would
  // pass it too.
  EXPECT_GT(speech.time(), 0.9f);
}

TEST_F(OpenAlAudioTest, PauseHoldsEveryVoiceAndResumeLetsThemGoOn) {
  OpenAlAudio& audio = start();
  AudioSource& a = source("A");
  a.play();
  AudioSource& b = source("B", "long", false);
  b.play();
  AudioSource& held = source("Held");
  held.setPitch(0);
  held.play();
  loop.frame();
  ASSERT_EQ(audio.voices().size(), 3u);
  audio.setPaused(true);
  EXPECT_TRUE(audio.paused());
  // Held is left out, as pitch 0 already keeps it from playing. The others must be paused by the
  // call itself, before another frame.
  for (const auto& v : audio.voices())
    if (v.source != held.objectId()) {
      EXPECT_EQ(alInt(v.alSource, AL_SOURCE_STATE), AL_PAUSED) << v.clip;
    }
  loop.frame();
  // Resuming may start only what the pause stopped: A and B play again, Held stays silent because
  // its pitch is still 0.
  audio.setPaused(false);
  for (const auto& v : audio.voices())
    EXPECT_EQ(alInt(v.alSource, AL_SOURCE_STATE) == AL_PLAYING, v.source != held.objectId()) << v.clip;
}

TEST_F(OpenAlAudioTest, SoundsStartedBeforeTheDeviceOpenedAreHeard) {
  AudioSource& early = source("Early");
  early.play();
  loop.advance(0.5);
  OpenAlAudio& audio = start();
  // play ran before the backend existed, so the voice has to be found in the source's state, half
  // a second in.
  loop.frame();
  auto v = voiceOf(audio, early);
  ASSERT_TRUE(v);
  EXPECT_EQ(alInt(v->alSource, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(OpenAlAudioTest, EveryClipOfTheBankBecomesABufferAndAClipWithoutSamplesStaysSilent) {
  ClipBank::of(engine).recipes().add(
      "boom", ClipRecipe{false, 0.5f, 0.9f, [](synth::Rng& r) { return synth::noise(synth::samplesFor(0.5f), r); }});
  ClipBank::of(engine).synthesiseAll(AudioClipLibrary::of(engine));
  AudioClipLibrary::of(engine).add("unmade", 1.0f);  // known to the state, never synthesised
  OpenAlAudio& audio = start();
  // The three clips from SetUp and boom make four; unmade has a length in the library but nothing
  // in the bank.
  EXPECT_EQ(audio.bufferCount(), ClipBank::of(engine).size());

  testing::LogCapture log;
  const std::vector<std::string>& errors = log.errorLines();
  AudioSource& s = source("S", "unmade");
  s.play();
  AudioSource& boom = source("Boom", "", false);
  boom.playOneShot("boom");
  loop.advance(0.2);
  ASSERT_EQ(errors.size(), 1u) << "one line, not one per frame";
  EXPECT_NE(errors[0].find("unmade"), std::string::npos);
  ASSERT_EQ(audio.voices().size(), 1u);
  EXPECT_EQ(audio.voices()[0].clip, "boom");
}

TEST_F(OpenAlAudioTest, ANewSceneLeavesNothingPlaying) {
  OpenAlAudio& audio = start();
  AudioSource& s = source("Music");
  s.play();
  loop.frame();
  // Read before the scene goes, since s and its voice cannot be asked afterwards.
  ALuint al = voiceOf(audio, s)->alSource;
  engine.loadScene("next");
  loop.frame();
  EXPECT_TRUE(audio.voices().empty());
  EXPECT_NE(alInt(al, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(OpenAlAudioTest, ADeviceThatDoesNotOpenLogsOnceAndTheGameRunsSilently) {
  testing::LogCapture log;
  const std::vector<std::string>& errors = log.errorLines();
  // Not opened through start, which expects a device. The calls below have to pass quietly without
  // one, so that the failed opening is the only error logged.
  auto& audio =
      engine.emplace<OpenAlAudio>(engine, ClipBank::of(engine), OpenAlOptions{.device = "Ragfall: no such device"});
  AudioSource& s = source("Music");
  s.play();
  source("Fx", "", false).playOneShot("blip");
  audio.setMasterEnabled(false);
  audio.setMasterEnabled(true);
  audio.setPaused(true);
  audio.setPaused(false);
  loop.advance(0.5);
  engine.loadScene("next");
  loop.frame();
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_TRUE(audio.voices().empty());
  EXPECT_EQ(audio.bufferCount(), 0u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no such device"), std::string::npos);
}

}  // namespace
}  // namespace rf
