#pragma once
// Building blocks of clip recipes, made of the primitives in dsp.h: hits, rings, clicks,
// voices, engines and the loop-safe versions of filters. A recipe returns a float buffer at
// kRate; the synthesiser levels, trims and quantises it.

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/audio/synth/dsp.h"

namespace rf::synth {

using Buf = std::vector<float>;

inline float timeOf(size_t i) { return static_cast<float>(i) / kRate; }

inline float peakOf(const Buf& b) {
  float p = 0;
  for (float v : b) p = std::max(p, std::abs(v));
  return p;
}

// ---------------------------------------------------------------------------------------
// Building blocks for one-shots.

inline void scaleRms(Buf& b, float target = 1) {
  double e = 0;
  for (float v : b) e += static_cast<double>(v) * v;
  float rms = static_cast<float>(std::sqrt(e / std::max<size_t>(1, b.size())));
  if (rms > 0)
    for (float& v : b) v *= target / rms;
}

inline void mixInto(Buf& out, const Buf& in, float gain, size_t at = 0) {
  for (size_t i = 0; i < in.size() && at + i < out.size(); ++i) out[at + i] += gain * in[i];
}

enum class Pass { Low, Band, High };

/// The whole buffer through one fixed filter; a band-pass is normalised to unit gain at its centre.
inline void filter(Buf& b, Pass pass, float cutoff, float q) {
  Svf f;
  f.set(cutoff, q);
  for (float& v : b) {
    f.tick(v);
    v = pass == Pass::Low ? f.low() : pass == Pass::High ? f.high() : f.band() / q;
  }
}

/// The whole buffer through a filter whose cutoff follows `cutoffAt(t)`.
template <class Cutoff>
inline void sweep(Buf& b, Pass pass, float q, Cutoff cutoffAt) {
  Svf f;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i % 16 == 0) f.set(cutoffAt(timeOf(i)), q);
    f.tick(b[i]);
    b[i] = pass == Pass::Low ? f.low() : pass == Pass::High ? f.high() : f.band() / q;
  }
}

inline Buf noise(size_t n, Rng& rng) {
  Buf b(n);
  for (float& v : b) v = rng.noise();
  return b;
}

/// A sine whose pitch falls from `from` to `to` with time constant `glide`, decaying over `tau`:
/// the body of every thud and boom.
inline void addThud(Buf& out, size_t at, float from, float to, float glide, float tau, float gain) {
  Phase ph;
  size_t n = std::min(out.size() - std::min(out.size(), at), samplesFor(tau * 7));
  for (size_t i = 0; i < n; ++i) {
    float t = timeOf(i);
    float hz = to + (from - to) * std::exp(-t / glide);
    out[at + i] += gain * sineAt(ph.step(hz)) * attackDecay(t, 0.0015f, tau);
  }
}

/// Noise under a fast attack and an exponential fall, shaped by `pass` at `cutoff`.
inline void addNoiseHit(Buf& out, size_t at, Pass pass, float cutoff, float q, float tau, float gain, Rng& rng) {
  Buf b(std::min(out.size() - std::min(out.size(), at), samplesFor(tau * 7)));
  for (size_t i = 0; i < b.size(); ++i) b[i] = rng.noise() * attackDecay(timeOf(i), 0.0008f, tau);
  filter(b, pass, cutoff, q);
  mixInto(out, b, gain, at);
}

/// Inharmonic partials of struck metal, each ringing a little differently.
inline void addRing(Buf& out, size_t at, std::initializer_list<std::pair<float, float>> partials, float gain,
                    Rng& rng) {
  float k = 1;
  for (auto [hz, tau] : partials) {
    float f = hz * rng.range(0.985f, 1.015f), phase0 = rng.uniform();
    size_t n = std::min(out.size() - std::min(out.size(), at), samplesFor(tau * 7));
    for (size_t i = 0; i < n; ++i) {
      float t = timeOf(i);
      out[at + i] += gain / k * std::sin(kTwoPi * (f * t + phase0)) * attackDecay(t, 0.0005f, tau);
    }
    k += 0.7f;
  }
}

/// Sparse sharp clicks spread over `spread` seconds from `at`, getting softer: cracks, crackle.
inline void addClicks(Buf& out, size_t at, int count, float spread, float tau, float gain, Rng& rng) {
  for (int c = 0; c < count; ++c) {
    float when = spread * std::pow(rng.uniform(), 1.3f);
    float a = gain * rng.range(0.4f, 1.0f) * (1 - 0.6f * when / std::max(spread, 1e-3f));
    float ct = tau * rng.range(0.6f, 1.4f);
    size_t start = at + samplesFor(when);
    size_t n = samplesFor(ct * 6);
    for (size_t i = 0; i < n && start + i < out.size(); ++i) out[start + i] += a * rng.noise() * decay(timeOf(i), ct);
  }
}

/// Soft saturation that keeps quiet parts linear: grit for engines, weight for blasts.
inline void saturate(Buf& b, float drive) {
  float peak = peakOf(b);
  if (peak <= 0) return;
  float norm = std::tanh(drive);
  for (float& v : b) v = std::tanh(drive * v / peak) / norm;
}

/// A voice: a buzzing source through three moving formants. `f0(t)` gives the pitch,
/// `formant(t, k)` the centre, bandwidth and gain of formant k.
template <class F0, class Formant>
inline Buf voice(Rng& rng, float seconds, F0 f0, Formant formant, float attack, float release, float breath,
                 float roughness) {
  Buf out(samplesFor(seconds));
  std::array<Svf, 3> bands;
  std::array<float, 3> gains{}, qs{};
  Svf breathHp;
  breathHp.set(1500, 0.7f);
  OnePole wander;
  wander.set(7);
  Phase ph, sub;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = timeOf(i);
    if (i % 8 == 0)
      for (size_t k = 0; k < 3; ++k) {
        auto [hz, bw, g] = formant(t, static_cast<int>(k));
        qs[k] = hz / bw;
        bands[k].set(hz, qs[k]);
        gains[k] = g;
      }
    // Smoothed noise (unit spread after the 70x) keeps the pitch from sounding machine-steady.
    float jitter = wander.lowpass(rng.noise()) * 70;
    float hz = f0(t) * (1 + 0.012f * jitter);
    float s = sawAt(ph.step(hz), hz) * (1 + roughness * sineAt(sub.step(hz * 0.5f)));
    float x = s + breath * breathHp.highpass(rng.noise());
    float y = 0;
    for (size_t k = 0; k < 3; ++k) {
      bands[k].tick(x);
      y += gains[k] * bands[k].band() / qs[k];
    }
    float env = clamp01(t / attack) * clamp01((seconds - t) / release);
    out[i] = y * env * env;
  }
  return out;
}

/// Engine firing pulses at a rate that follows `rateAt(t)`, through an exhaust resonance.
template <class Rate>
inline Buf revvingMotor(Rng& rng, float seconds, Rate rateAt, int cylinders, float popRatio) {
  size_t n = samplesFor(seconds);
  Buf pulses(n), hiss(n);
  std::vector<float> amp(static_cast<size_t>(cylinders));
  for (float& a : amp) a = 1 + 0.3f * rng.noise();
  Phase ph;
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    float rate = rateAt(timeOf(i));
    float before = ph.value();
    ph.step(rate);
    if (ph.value() < before) {  // a firing
      float a = amp[k++ % amp.size()];
      size_t w = static_cast<size_t>(kRate / rate * 0.35f);
      for (size_t j = 0; j < w && i + j < n; ++j) {
        pulses[i + j] += a * hann(static_cast<float>(j), static_cast<float>(w));
        hiss[i + j] += a * rng.noise() * decay(static_cast<float>(j), w * 0.3f);
      }
    }
  }
  Buf pop = pulses, body = pulses;
  sweep(pop, Pass::Band, 3.5f, [&](float t) { return rateAt(t) * popRatio; });
  filter(body, Pass::Low, 180, 0.8f);
  filter(hiss, Pass::Band, 1800, 0.7f);
  scaleRms(pop);
  scaleRms(body);
  scaleRms(hiss);
  Buf out(n);
  mixInto(out, pop, 1.0f);
  mixInto(out, body, 0.7f);
  mixInto(out, hiss, 0.25f);
  saturate(out, 1.8f);
  filter(out, Pass::Low, 3200, 0.7f);
  return out;
}

// ---------------------------------------------------------------------------------------
// Building blocks for loops: every source repeats exactly once per period, and filters run
// over the period twice so their state at the end meets their state at the start.

/// The nearest frequency that fits a whole number of cycles into `n` samples.
inline double fitHz(double hz, size_t n) {
  double cycles = std::max(1.0, std::round(hz * static_cast<double>(n) / kRate));
  return cycles * kRate / static_cast<double>(n);
}

/// Phase in [0, 1) of `hz` at sample `i`; exact for fitted frequencies.
inline float loopPhase(double hz, size_t i) {
  double x = hz * static_cast<double>(i) / kRate;
  return static_cast<float>(x - std::floor(x));
}

template <class Process>
inline Buf throughLoop(const Buf& dry, Process process, int passes = 2) {
  Buf out(dry.size());
  for (int p = 0; p < passes; ++p)
    for (size_t i = 0; i < dry.size(); ++i) out[i] = process(dry[i], i);
  return out;
}

inline Buf loopFilter(const Buf& dry, Pass pass, float cutoff, float q) {
  Svf f;
  f.set(cutoff, q);
  return throughLoop(dry, [&](float x, size_t) {
    f.tick(x);
    return pass == Pass::Low ? f.low() : pass == Pass::High ? f.high() : f.band() / q;
  });
}

/// Adds `b` at `at`, the part past the end coming round to the start.
inline void addWrapped(Buf& out, const Buf& b, size_t at, float gain = 1) {
  for (size_t j = 0; j < b.size(); ++j) out[(at + j) % out.size()] += gain * b[j];
}

/// Slow random movement between `points` values per period, smoothly and periodically interpolated.
inline Buf periodicWander(size_t n, int points, Rng& rng) {
  std::vector<float> v(static_cast<size_t>(points));
  for (float& x : v) x = rng.noise();
  Buf out(n);
  for (size_t i = 0; i < n; ++i) {
    float x = static_cast<float>(i) * points / static_cast<float>(n);
    size_t a = static_cast<size_t>(x) % v.size(), b = (a + 1) % v.size();
    float f = x - std::floor(x);
    float s = f * f * (3 - 2 * f);
    out[i] = lerp(v[a], v[b], s);
  }
  return out;
}

struct Motor {
  float seconds;
  float firingHz;
  int cylinders;
  float roughness;  // firing-to-firing spread of strength and timing
  float popHz;      // the exhaust resonance
  float popQ;
  float bodyHz;   // the low thump
  float hiss;     // exhaust turbulence
  float clatter;  // injector and valve knock
  float drive;
  float toneHz;  // overall brightness
};

/// A piston engine at steady revs.
inline Buf motorLoop(Rng& rng, const Motor& m) {
  size_t n = samplesFor(m.seconds);
  size_t cyl = static_cast<size_t>(m.cylinders);
  size_t firings = std::max<size_t>(cyl, static_cast<size_t>(std::lround(m.firingHz * m.seconds / cyl)) * cyl);
  double spacing = static_cast<double>(n) / firings;
  std::vector<float> amp(cyl);
  for (float& a : amp) a = 1 + m.roughness * rng.noise();
  Buf pulses(n), hiss(n), clat(n);
  size_t width = std::max<size_t>(4, static_cast<size_t>(spacing * 0.3));
  for (size_t k = 0; k < firings; ++k) {
    double jitter = m.roughness * 0.08 * rng.noise() * spacing;
    size_t at = static_cast<size_t>(std::lround(k * spacing + jitter + n)) % n;
    float a = amp[k % cyl] * (1 + 0.15f * m.roughness * rng.noise());
    for (size_t j = 0; j < width; ++j) {
      pulses[(at + j) % n] += a * hann(static_cast<float>(j), static_cast<float>(width));
      hiss[(at + j) % n] += a * rng.noise() * decay(static_cast<float>(j), width * 0.5f);
    }
    size_t knock = (at + width / 3) % n;
    for (size_t j = 0; j < samplesFor(0.004f); ++j)
      clat[(knock + j) % n] += rng.noise() * decay(timeOf(j), 0.0008f) * rng.range(0.5f, 1.0f);
  }
  Buf pop = loopFilter(pulses, Pass::Band, m.popHz, m.popQ);
  Buf body = loopFilter(pulses, Pass::Low, m.bodyHz, 0.8f);
  Buf turb = loopFilter(hiss, Pass::Band, m.popHz * 3, 0.8f);
  Buf knock = loopFilter(clat, Pass::Band, 2800, 1.5f);
  for (Buf* b : {&pop, &body, &turb, &knock}) scaleRms(*b);
  Buf out(n);
  mixInto(out, pop, 1.0f);
  mixInto(out, body, 0.8f);
  mixInto(out, turb, m.hiss);
  mixInto(out, knock, m.clatter);
  saturate(out, m.drive);
  return loopFilter(out, Pass::Low, m.toneHz, 0.7f);
}

}  // namespace rf::synth
