#pragma once
// Small signal-processing pieces the clip recipes are built from. Everything is plain float
// arithmetic on a fixed sample rate and a seeded generator, so a clip comes out the same
// sample for sample on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <string_view>
#include <vector>

namespace rf::synth {

inline constexpr int kRate = 44100;
inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kTwoPi = 2 * kPi;

inline size_t samplesFor(float seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

/// FNV-1a: seeds each recipe from its clip name.
inline uint64_t hashName(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

/// xorshift64*: our own generator, because the standard distributions differ between libraries.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
  uint64_t next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 2685821657736338717ull;
  }
  /// Uniform in [0, 1).
  float uniform() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
  /// White noise in [-1, 1).
  float noise() { return uniform() * 2 - 1; }

 private:
  uint64_t s_;
};

inline float dbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
/// Exponential glide from a to b (both positive) as t goes 0..1: pitch and cutoff sweeps.
inline float expGlide(float a, float b, float t) { return a * std::pow(b / a, clamp01(t)); }
inline float decay(float t, float tau) { return t < 0 ? 0 : std::exp(-t / tau); }
/// Linear rise over `attack` then exponential fall: the shape of most hits.
inline float attackDecay(float t, float attack, float tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}
/// Raised-cosine window 0..1..0 over [0, len].
inline float hann(float t, float len) {
  if (t <= 0 || t >= len) return 0;
  return 0.5f - 0.5f * std::cos(kTwoPi * t / len);
}

/// Topology-preserving state-variable filter: stable while its cutoff sweeps every sample.
class Svf {
 public:
  void set(float cutoff, float q) {
    cutoff = std::clamp(cutoff, 10.0f, kRate * 0.45f);
    g_ = std::tan(kPi * cutoff / kRate);
    k_ = 1 / std::max(q, 0.05f);
    a1_ = 1 / (1 + g_ * (g_ + k_));
  }
  /// Advances one sample; read low(), band(), high() afterwards.
  void tick(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + g_ * a1_ * v3;
    float v2 = ic2_ + g_ * v1;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    low_ = v2;
    band_ = v1;
    high_ = x - k_ * v1 - v2;
  }
  float lowpass(float x) { return tick(x), low_; }
  float bandpass(float x) { return tick(x), band_; }
  float highpass(float x) { return tick(x), high_; }
  float low() const { return low_; }
  float band() const { return band_; }
  float high() const { return high_; }

 private:
  float g_ = 0, k_ = 1, a1_ = 1;
  float ic1_ = 0, ic2_ = 0, low_ = 0, band_ = 0, high_ = 0;
};

/// One-pole smoothing low-pass, cheap enough for every voice of every clip.
class OnePole {
 public:
  void set(float cutoff) { a_ = 1 - std::exp(-kTwoPi * cutoff / kRate); }
  float lowpass(float x) { return y_ += a_ * (x - y_); }
  float highpass(float x) { return x - lowpass(x); }

 private:
  float a_ = 1, y_ = 0;
};

/// A phase accumulator; frequency may change every sample.
class Phase {
 public:
  /// Advances by `hz`; answers the phase in [0, 1) before the step.
  float step(float hz) {
    float p = p_;
    p_ += hz / kRate;
    p_ -= std::floor(p_);
    return p;
  }
  float value() const { return p_; }

 private:
  float p_ = 0;
};

/// PolyBLEP correction for a discontinuity at phase 0, against aliasing in saws and squares.
inline float polyBlep(float p, float dp) {
  if (p < dp) {
    p /= dp;
    return p + p - p * p - 1;
  }
  if (p > 1 - dp) {
    p = (p - 1) / dp;
    return p * p + p + p + 1;
  }
  return 0;
}
inline float sawAt(float p, float hz) { return 2 * p - 1 - polyBlep(p, hz / kRate); }
inline float squareAt(float p, float hz) {
  float dp = hz / kRate;
  float q = p + 0.5f;
  q -= std::floor(q);
  return (p < 0.5f ? 1.0f : -1.0f) + polyBlep(p, dp) - polyBlep(q, dp);
}
inline float triangleAt(float p) { return 4 * std::abs(p - 0.5f) - 1; }
inline float sineAt(float p) { return std::sin(kTwoPi * p); }

/// Plucked string (Karplus-Strong) of `hz`, decaying over about `seconds`.
inline void pluck(std::vector<float>& out, size_t at, float hz, float seconds, float gain, Rng& rng,
                  float brightness = 0.5f) {
  size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / hz));
  std::vector<float> line(period);
  for (auto& v : line) v = rng.noise();
  // Per-period loss so the string falls 60 dB over `seconds`.
  float loss = std::pow(0.001f, 1.0f / (seconds * hz));
  size_t n = std::min(out.size() - std::min(out.size(), at), samplesFor(seconds));
  for (size_t i = 0; i < n; ++i) {
    size_t j = i % period;
    float cur = line[j];
    float next = line[(j + 1) % period];
    line[j] = lerp(0.5f * (cur + next), cur, brightness) * loss;
    out[at + i] += gain * cur;
  }
}

/// One period of a waveform made of harmonics, read with linear interpolation: the cheap
/// oscillator for music voices that would otherwise cost a sine per partial per sample.
class Wavetable {
 public:
  /// `amps[k]` is the amplitude of harmonic k + 1.
  explicit Wavetable(std::initializer_list<float> amps) : table_(kSize + 1) {
    for (size_t i = 0; i < kSize; ++i) {
      float p = static_cast<float>(i) / kSize, v = 0;
      int k = 1;
      for (float a : amps) v += a * std::sin(kTwoPi * p * static_cast<float>(k++));
      table_[i] = v;
    }
    table_[kSize] = table_[0];
  }
  float at(float phase) const {
    float x = phase * kSize;
    size_t i = static_cast<size_t>(x);
    if (i >= kSize) i = kSize - 1;
    float f = x - static_cast<float>(i);
    return table_[i] + f * (table_[i + 1] - table_[i]);
  }

 private:
  static constexpr size_t kSize = 2048;
  std::vector<float> table_;
};

}  // namespace rf::synth
