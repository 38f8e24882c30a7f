// A machine without any sound output: OpenAL finds no driver at all, as on a server or in a
// container with no sound card. The game must start, play its whole sound state and stay quiet.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/openal/openal_audio.h"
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
const bool kNoDriver = setenv("ALSOFT_DRIVERS", "none", 1) == 0;

TEST(OpenAlWithoutDevice, TheDefaultDeviceMissingLogsOnceAndEverySoundStaysSilent) {
  ASSERT_TRUE(kNoDriver);
  Engine engine;
  HeadlessLoop loop(engine);
  ClipBank& bank = ClipBank::of(engine);
  auto noise = [](synth::Rng& r) { return synth::noise(synth::samplesFor(2.0f), r); };
  bank.recipes().add("music", ClipRecipe{true, 2.0f, 0.6f, noise});
  bank.recipes().add("thud", ClipRecipe{false, 0.4f, 0.9f, noise});
  bank.recipes().add("tick", ClipRecipe{false, 0.1f, 0.9f, noise});
  bank.synthesiseAll(AudioClipLibrary::of(engine));

  testing::LogCapture log;
  const std::vector<std::string>& errors = log.errorLines();
  auto& audio = engine.emplace<OpenAlAudio>(engine, bank);
  auto& music = engine.scene().createObject("Music").addComponent<AudioSource>();
  music.clip = "music";
  music.loop = true;
  music.play();
  auto& fx = engine.scene().createObject("Fx").addComponent<AudioSource>();
  for (const std::string& name : bank.recipes().names()) fx.playOneShot(name);
  loop.advance(1.0);
  audio.setMasterEnabled(false);
  audio.setMasterEnabled(true);
  loop.advance(1.0);

  EXPECT_FALSE(audio.hasDevice());
  EXPECT_TRUE(audio.voices().empty());
  EXPECT_TRUE(music.isPlaying()) << "the sound state runs on";
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("silently"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace rf
