/*
 * Turns named recipes into 16-bit clips and keeps the results in a bank. ClipRecipes runs a recipe
 * with a random generator seeded from the clip's name, then finishes the buffer as a one-shot or a
 * loop. ClipBank gives the clip lengths to an AudioClipLibrary and makes the clips either at once,
 * on several threads, or in the background. Background results reach the bank only through
 * collectMade, which finishBackground also calls; until then their names count as pending.
 */
#include "engine/audio/synth/clip_synth.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth/blocks.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace rf {

namespace synth {
namespace {

// ---------------------------------------------------------------------------------------
// Finishing: level, ends, 16 bits.

std::vector<int16_t> quantise(const Buf& b, float level) {
  float peak = peakOf(b);
  // The loudest sample lands on `level`: a peak of 0.5 and a level of 0.8 give a factor of 1.6, so
  // 0.5 becomes 26214. Silence gets factor 0, which avoids a division by zero.
  float g = peak > 0 ? level / peak : 0;
  std::vector<int16_t> out(b.size());
  for (size_t i = 0; i < b.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp(std::lround(b[i] * g * 32767.0f), -32767l, 32767l));
  return out;
}

/// A one-shot is cut to its stated length (past it, nothing is heard), and starts and ends
/// at silence, so a source never clicks on or off.
SynthClip finishOneShot(Buf b, float level, size_t length) {
  OnePole dc;
  dc.set(12);
  for (float& v : b) v = dc.highpass(v);
  b.resize(length);
  // At most 24 samples and a quarter of the clip: 40 samples get a fade of 10. The first sample is
  // multiplied by 0.
  size_t in = std::min<size_t>(24, b.size() / 4);
  for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / in;
  size_t out = std::min(b.size() / 4, samplesFor(0.012f));
  for (size_t i = 0; i < out; ++i) {
    // Half a cosine, from just under 1 down to 0 on the last sample, where i + 1 equals `out`.
    float w = 0.5f + 0.5f * std::cos(kPi * static_cast<float>(i + 1) / out);
    b[b.size() - out + i] *= w;
  }
  return SynthClip{quantise(b, level), false};
}

/// A loop is one exact period of a periodic signal; only its offset is taken away.
SynthClip finishLoop(Buf b, float level, size_t length) {
  assert(b.size() == length && "a loop recipe makes exactly one period");
  b.resize(length);
  double mean = 0;
  for (float v : b) mean += v;
  mean /= std::max<size_t>(1, b.size());
  for (float& v : b) v -= static_cast<float>(mean);
  // No fades here, since they would be heard at each turn of the loop.
  return SynthClip{quantise(b, level), true};
}

}  // namespace
}  // namespace synth

void ClipRecipes::add(std::string name, ClipRecipe recipe) {
  // The length test is written as a negation so that NaN is refused too.
  if (name.empty() || !recipe.make || !(recipe.seconds > 0)) {
    log::error("sound: the recipe for '{}' makes nothing", name);
    return;
  }
  auto [it, fresh] = recipes_.insert_or_assign(name, std::move(recipe));
  if (fresh) names_.push_back(std::move(name));
}

const ClipRecipe* ClipRecipes::find(std::string_view name) const {
  auto it = recipes_.find(name);
  return it == recipes_.end() ? nullptr : &it->second;
}

std::optional<SynthClip> ClipRecipes::synthesise(std::string_view name) const {
  const ClipRecipe* r = find(name);
  if (!r) return std::nullopt;
  // The seed depends on the name alone, so the draws do not change with the thread or the order in
  // which clips are made.
  synth::Rng rng(synth::hashName(name));
  synth::Buf b = r->make(rng);
  size_t length = synth::samplesFor(r->seconds);
  if (r->loop && b.size() != length) {
    log::error("sound: the loop '{}' made {} samples for a period of {}", name, b.size(), length);
    // Forced to the period so the length given out by ClipRecipes::length still holds and
    // finishLoop's assert passes.
    b.resize(length);
  }
  return r->loop ? synth::finishLoop(std::move(b), r->level, length)
                 : synth::finishOneShot(std::move(b), r->level, length);
}

std::optional<float> ClipRecipes::length(std::string_view name) const {
  const ClipRecipe* r = find(name);
  if (!r) return std::nullopt;
  // Rounded to whole samples as synthesise does, so a length registered ahead agrees with the clip
  // made later.
  return static_cast<float>(synth::samplesFor(r->seconds)) / kSynthSampleRate;
}

/// The clips of one synthesiseInBackground call and the threads making them. Each clip is
/// written by one worker and read by the collecting thread only once it is listed `done`.
struct ClipBank::Background {
  std::vector<std::string> todo;
  std::vector<std::optional<SynthClip>> made;
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::vector<size_t> done;  // under `lock`
  std::vector<std::thread> pool;

  void join() {
    for (auto& t : pool)
      if (t.joinable()) t.join();
    pool.clear();
  }
};

ClipBank::ClipBank() = default;

ClipBank::~ClipBank() {
  if (background_) {
    // The workers use recipes_ through `this`, so they must end before the members do. `stop` is
    // looked at between clips; one being made is finished first.
    background_->stop = true;
    background_->join();
  }
}

ClipBank& ClipBank::of(Engine& engine) {
  if (auto* bank = engine.get<ClipBank>()) return *bank;
  return engine.emplace<ClipBank>();
}

/// The recipes' own names, then `moreNames`, each once.
std::vector<std::string> ClipBank::namesWanted(const std::vector<std::string>& moreNames) const {
  std::vector<std::string> out = recipes_.names();
  for (const std::string& name : moreNames)
    if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  return out;
}

void ClipBank::reportMissing(const std::string& name) {
  if (reported_.insert(name).second) log::error("sound: no recipe for a clip called '{}'", name);
}

std::vector<std::string> ClipBank::registerLengths(AudioClipLibrary& library,
                                                   const std::vector<std::string>& moreNames) {
  return registerLengths(library, moreNames, nullptr);
}

std::vector<std::string> ClipBank::registerLengths(AudioClipLibrary& library, const std::vector<std::string>& moreNames,
                                                   std::vector<std::string>* notMade) {
  std::vector<std::string> missing;
  for (const std::string& name : namesWanted(moreNames)) {
    if (const SynthClip* made = find(name)) {
      library.add(name, made->duration());
    } else if (auto len = recipes_.length(name)) {
      library.add(name, *len);
      if (notMade) notMade->push_back(name);
    } else {
      reportMissing(name);
      missing.push_back(name);
    }
  }
  return missing;
}

std::vector<std::string> ClipBank::synthesiseAll(AudioClipLibrary& library, const std::vector<std::string>& moreNames) {
  std::vector<std::string> todo, missing;
  for (const std::string& name : namesWanted(moreNames)) {
    if (const SynthClip* made = find(name)) {
      library.add(name, made->duration());
    } else if (recipes_.find(name)) {
      todo.push_back(name);
    } else {
      reportMissing(name);
      missing.push_back(name);
    }
  }

  // Clips do not depend on each other, so they are made side by side; the results are the
  // same whichever thread makes which.
  std::vector<std::optional<SynthClip>> made(todo.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    // fetch_add hands each index to one thread, and a thread writes only its own slots of `made`,
    // so no lock is needed.
    for (size_t i; (i = next.fetch_add(1)) < todo.size();) made[i] = recipes_.synthesise(todo[i]);
  };
  size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::vector<std::thread> pool;
  // Starts at 1 because the caller works too: 4 cores and 10 clips give 3 extra threads. An
  // unknown core count, reported as 0, becomes 1.
  for (size_t t = 1; t < std::min(threads, todo.size()); ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();

  for (size_t i = 0; i < todo.size(); ++i) {
    library.add(todo[i], made[i]->duration());
    clips_.emplace(todo[i], std::move(*made[i]));
  }
  return missing;
}

std::vector<std::string> ClipBank::synthesiseInBackground(AudioClipLibrary& library,
                                                          const std::vector<std::string>& moreNames) {
  // An earlier batch is finished and collected first, so its clips count as made and are not
  // queued again.
  finishBackground();
  auto bg = std::make_unique<Background>();
  std::vector<std::string> missing = registerLengths(library, moreNames, &bg->todo);
  pending_.insert(bg->todo.begin(), bg->todo.end());
  bg->made.resize(bg->todo.size());
  // The workers keep this raw pointer; it stays good when `bg` moves into background_, as the
  // object itself does not move.
  Background* b = bg.get();
  auto work = [this, b] {
#ifdef __linux__
    // Below the caller's threads: on a busy machine the first frames matter more than an
    // early clip.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
    for (size_t i; !b->stop && (i = b->next.fetch_add(1)) < b->todo.size();) {
      std::optional<SynthClip> clip = recipes_.synthesise(b->todo[i]);
      std::lock_guard<std::mutex> held(b->lock);
      b->made[i] = std::move(clip);
      b->done.push_back(i);
    }
  };
  // One core stays with the caller, which is drawing its first frames meanwhile.
  const size_t cores = std::max(2u, std::thread::hardware_concurrency());
  // With 8 cores and 20 clips this gives 7 threads, with 3 clips 3, and with none no thread at
  // all.
  const size_t threads = std::min({cores - 1, size_t{8}, b->todo.size()});
  for (size_t t = 0; t < threads; ++t) b->pool.emplace_back(work);
  background_ = std::move(bg);
  return missing;
}

size_t ClipBank::collectMade() {
  if (!background_) return 0;
  Background& b = *background_;
  std::vector<size_t> done;
  {
    std::lock_guard<std::mutex> held(b.lock);
    // The lock is held just for the swap. An index is listed after its clip is stored, under the
    // same lock, so the clips can be moved out without it.
    done.swap(b.done);
  }
  for (size_t i : done) {
    pending_.erase(b.todo[i]);
    if (b.made[i]) clips_.insert_or_assign(b.todo[i], std::move(*b.made[i]));
  }
  return done.size();
}

bool ClipBank::pending(std::string_view name) const { return pending_.find(name) != pending_.end(); }

void ClipBank::finishBackground() {
  if (!background_) return;
  // Waits for every queued clip, as `stop` is not set here, and then collects the rest.
  background_->join();
  collectMade();
  background_.reset();
}

void ClipBank::add(std::string name, SynthClip clip) { clips_[std::move(name)] = std::move(clip); }

const SynthClip* ClipBank::find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

}  // namespace rf
