/*
 * Synthesises the game's clips and lists them in one table. A maker takes a random source and
 * returns a buffer, built by adding layers such as thuds, noise hits, rings and oscillators under
 * envelopes. One-shots fade out; loops fit their frequencies to whole cycles, filter around the
 * seam and wrap tails to the front, so the end meets the start. registerSoundRecipes hands the
 * table to the registry, where each maker travels with its loop flag, length and peak level. The
 * makers can therefore care about the balance between layers rather than final loudness.
 */
#include "game/presentation/presentation_parts.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/audio/synth/blocks.h"
#include "engine/audio/synth/clip_synth.h"

namespace rf::presentation {
namespace {

using namespace synth;

// The layers share sample 0, so they are heard as one blow: a falling thud for the weight and two
// short noise hits for the contact.
Buf dollHit(Rng& rng) {
  Buf b(samplesFor(0.35f));
  addThud(b, 0, 150, 55, 0.03f, 0.08f, 1.0f);
  addNoiseHit(b, 0, Pass::Band, 900, 1.2f, 0.018f, 0.9f, rng);  // the slap of the impact
  addNoiseHit(b, 0, Pass::Low, 2500, 0.7f, 0.005f, 0.5f, rng);  // its first edge
  return b;
}

Buf vehicleHit(Rng& rng) {
  Buf b(samplesFor(0.7f));
  addThud(b, 0, 120, 70, 0.04f, 0.12f, 0.9f);
  addNoiseHit(b, 0, Pass::Band, 1600, 1.0f, 0.02f, 0.7f, rng);
  // The partials are not whole multiples of the lowest one (1130 / 420 is about 2.7), so the ring
  // sounds like struck metal and not like a musical note.
  addRing(b, 0, {{420, 0.25f}, {1130, 0.16f}, {1790, 0.12f}, {2650, 0.08f}, {3380, 0.05f}}, 0.45f, rng);
  return b;
}

// Shared by the arrow and the spear, which differ in pitch and length; the spear's lower numbers
// make it sound heavier. The thud starts at 1.6 times its final pitch, for the arrow 272 Hz
// falling to 170.
Buf woodenHit(Rng& rng, float knockHz, float thudHz, float twangHz, float seconds) {
  Buf b(samplesFor(seconds));
  addNoiseHit(b, 0, Pass::Band, knockHz, 3, 0.015f, 1.0f, rng);
  addThud(b, 0, thudHz * 1.6f, thudHz, 0.02f, 0.04f, 0.8f);
  // The shaft still quivering after it stuck.
  Phase ph;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    // Swings the loudness between 0.4 and 1.6 of its normal level 17 times a second. One swing
    // takes about 0.06 s, so a few are heard before the twang has decayed.
    float wobble = 1 + 0.6f * std::sin(kTwoPi * 17 * t);
    b[i] += 0.35f * sineAt(ph.step(twangHz)) * attackDecay(t, 0.004f, 0.09f) * wobble;
  }
  return b;
}

Buf arrowHit(Rng& rng) { return woodenHit(rng, 1100, 170, 190, 0.5f); }
Buf spearHit(Rng& rng) { return woodenHit(rng, 700, 100, 115, 0.6f); }

Buf bounce(Rng& rng) {
  Buf b(samplesFor(0.5f));
  addThud(b, 0, 130, 85, 0.02f, 0.05f, 0.7f);
  // The pitch changes from sample to sample, so the phase is accumulated step by step; taking the
  // sine of hz * t directly would turn each change of hz into a jump in the wave. The pitch starts
  // at 190 Hz and closes on 340 with a time constant of 15 ms, while the wobble of up to 60 Hz
  // fades out.
  Phase ph;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    // A spring: the pitch jumps up, then wobbles back as it settles.
    float hz = 190 + 150 * (1 - std::exp(-t / 0.015f)) + 60 * std::sin(kTwoPi * 13 * t) * decay(t, 0.12f);
    float s = sineAt(ph.step(hz));
    // The cube of a sine contains its third harmonic, so this term adds a little edge without a
    // second oscillator.
    b[i] += 0.8f * (s + 0.25f * s * s * s) * attackDecay(t, 0.003f, 0.11f);
  }
  addNoiseHit(b, 0, Pass::Low, 600, 0.7f, 0.01f, 0.3f, rng);
  return b;
}

/// A bone giving way: a burst of splinter clicks with a dull knock under it.
Buf crack(Rng& rng, int clicks, float spread, float seconds, float boom) {
  Buf b(samplesFor(seconds));
  Buf splinters(b.size());
  addClicks(splinters, 0, clicks, spread, 0.0018f, 1.0f, rng);
  // The copy has to be taken before the filters, which work in place. One buffer becomes the
  // bright splinters between 1400 and 9000 Hz, the other a narrow snap around 2700 Hz.
  Buf snap = splinters;
  filter(splinters, Pass::High, 1400, 0.7f);
  filter(splinters, Pass::Low, 9000, 0.7f);  // splinters, not hiss
  filter(snap, Pass::Band, 2700, 6);
  mixInto(b, splinters, 1.0f);
  mixInto(b, snap, 2.0f);
  addNoiseHit(b, 0, Pass::Band, 600, 2, 0.03f, 0.6f, rng);
  addThud(b, 0, 220, 140, 0.01f, 0.03f, 0.5f);
  // The low blast is optional: with boom 0 neither the deep thud nor the noise under it is made.
  if (boom > 0) {
    addThud(b, 0, 90, 42, 0.08f, 0.35f, boom);
    Buf whump = noise(b.size(), rng);
    for (size_t i = 0; i < whump.size(); ++i) whump[i] *= attackDecay(timeOf(i), 0.01f, 0.25f);
    // The filter closes from 1500 to 150 Hz over 0.6 s, so the noise grows darker as it dies away.
    sweep(whump, Pass::Low, 0.8f, [](float t) { return expGlide(1500, 150, t / 0.6f); });
    mixInto(b, whump, boom * 0.8f);
  }
  return b;
}

// With boom 0 the doll's crack stays short and dry; the core's has more clicks over a longer
// spread and the low blast beneath.
Buf dollCrack(Rng& rng) { return crack(rng, 6, 0.035f, 0.3f, 0); }
Buf coreCrack(Rng& rng) { return crack(rng, 10, 0.06f, 1.0f, 0.9f); }

// The first function gives voice the pitch at time t, the second the centre, bandwidth and gain of
// resonance k. The pitch climbs from 430 to 640 Hz in the first quarter second, and from 0.9 s on
// it sinks to 0.78 of that, about 499 Hz at the end. A vibrato of 3 per cent runs throughout.
Buf scream(Rng& rng) {
  const float len = 1.3f;
  return voice(
      rng, len,
      [&](float t) {
        float rise = expGlide(430, 640, t / 0.25f);
        float fall = t > 0.9f ? expGlide(1, 0.78f, (t - 0.9f) / 0.4f) : 1;
        return rise * fall * (1 + 0.03f * std::sin(kTwoPi * 6.5f * t));
      },
      [&](float t, int k) {
        // Clamped so that the resonances stop at the `to` values even if t runs past the nominal
        // length.
        float u = clamp01(t / len);
        static constexpr float from[3] = {850, 1250, 2800}, to[3] = {760, 1700, 3000}, bw[3] = {110, 130, 180},
                               g[3] = {1.0f, 0.75f, 0.4f};
        return std::array<float, 3>{lerp(from[k], to[k], u), bw[k], g[k]};
      },
      0.05f, 0.35f, 0.15f, 0.3f);
}

// The same method as scream with a falling pitch and a mouth that closes.
Buf ouch(Rng& rng) {
  const float len = 0.45f;
  return voice(
      rng, len, [&](float t) { return expGlide(390, 240, t / len); },
      [&](float t, int k) {
        // Used squared below, which keeps the vowel open for longer: halfway through, u * u is
        // 0.25 and the first resonance has moved only from 750 to 652.5 Hz.
        float u = clamp01(t / len);
        static constexpr float from[3] = {750, 1150, 2600}, to[3] = {360, 760, 2400}, bw[3] = {90, 110, 160},
                               g[3] = {1.0f, 0.6f, 0.3f};
        return std::array<float, 3>{lerp(from[k], to[k], u * u), bw[k], g[k]};
      },
      0.02f, 0.15f, 0.08f, 0.05f);
}

Buf heroSkill(Rng& rng) {
  Buf b(samplesFor(1.0f));
  Phase carrier, mod;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    float hz = expGlide(300, 1200, t / 0.6f);
    // The modulation depth falls from 2.8 towards 0.3, so the tone starts rich in overtones and
    // ends almost pure. The modulator runs at twice the carrier's pitch, which keeps those
    // overtones harmonic.
    float index = 2.5f * decay(t, 0.4f) + 0.3f;
    float m = sineAt(mod.step(hz * 2));
    // The returned phase is not used here; value() reads it on the next line, where the modulation
    // is added in radians.
    carrier.step(hz);
    b[i] = std::sin(kTwoPi * carrier.value() + index * m) * attackDecay(t, 0.03f, 0.35f);
  }
  // Sparkles on top.
  for (int s = 0; s < 14; ++s) {
    size_t at = samplesFor(rng.range(0.1f, 0.75f));
    float hz = rng.range(2200, 5000);
    // The second bound keeps the writes inside the buffer. With these numbers the latest sparkle
    // ends at 0.75 + 0.12 = 0.87 s, within the one second made above.
    for (size_t i = 0; i < samplesFor(0.12f) && at + i < b.size(); ++i) {
      float t = timeOf(i);
      b[at + i] += 0.18f * std::sin(kTwoPi * hz * t) * attackDecay(t, 0.001f, 0.025f);
    }
  }
  return b;
}

Buf countTick(Rng& rng) {
  Buf b(samplesFor(0.16f));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    // The two pitches are constant, so the sines can be taken straight from t without an
    // accumulated phase.
    b[i] = (std::sin(kTwoPi * 1000 * t) + 0.3f * std::sin(kTwoPi * 2000 * t)) * attackDecay(t, 0.001f, 0.035f);
  }
  addNoiseHit(b, 0, Pass::High, 3000, 0.7f, 0.002f, 0.3f, rng);
  return b;
}

Buf finalHorn(Rng& rng) {
  const float len = 1.15f;
  Buf b(samplesFor(len));
  // B flat, D and F, a major chord. Each note sounds twice, 0.3 per cent flat and 0.3 per cent
  // sharp; at 233 Hz the pair lies about 1.4 Hz apart, which gives a slow beating.
  const float notes[] = {233.08f, 293.66f, 349.23f};
  for (float hz : notes)
    for (float detune : {0.997f, 1.003f}) {
      Phase ph;
      // One step moves the phase by hz / kRate of a cycle, so a random number times kRate moves it
      // by a random part of one cycle.
      ph.step(rng.uniform() * kRate);  // start each copy at its own phase
      for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        float f = hz * detune * (1 + 0.004f * std::sin(kTwoPi * 5 * t));
        b[i] += sawAt(ph.step(f), f);
      }
    }
  // Filters the sum of the six saws. Opening from 400 to 2400 Hz within 60 ms gives the onset its
  // brassy swell.
  sweep(b, Pass::Low, 1.2f, [](float t) { return 400 + 2000 * clamp01(t / 0.06f); });
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    // Fades in over 40 ms and out over the last 250 ms, reaching 0 at the end so that the clip
    // does not stop with a click.
    b[i] *= clamp01(t / 0.04f) * clamp01((len - t) / 0.25f);
  }
  return b;
}

// The body shared by the explosion, the cannon and the firework: a roar of noise, a deep thud and
// late crackles. `tau` sets how fast the roar dies and `bright` where its filter starts.
Buf blast(Rng& rng, float seconds, float bright, float tau, float boomHz, float boomTau, int crackles) {
  Buf b(samplesFor(seconds));
  Buf roar = noise(b.size(), rng);
  for (size_t i = 0; i < roar.size(); ++i) roar[i] *= attackDecay(timeOf(i), 0.004f, tau);
  // The filter closes to 160 Hz over three decay times, for the explosion 0.45 * 3 = 1.35 s.
  sweep(roar, Pass::Low, 0.9f, [&](float t) { return expGlide(bright, 160, t / (tau * 3)); });
  // Levelled after the sweep, because the filter removes a different share of the noise for each
  // `bright`; otherwise a dark blast's roar would sink beneath its thud.
  scaleRms(roar, 0.3f);
  mixInto(b, roar, 1.0f);
  addThud(b, 0, boomHz, boomHz * 0.5f, 0.15f, boomTau, 0.8f);
  Buf bits(b.size());
  // The crackles begin 0.08 s in, behind the first blow, and spread over 55 per cent of the
  // length, 1.21 s for the explosion.
  addClicks(bits, samplesFor(0.08f), crackles, seconds * 0.55f, 0.0012f, 0.5f, rng);
  filter(bits, Pass::Band, 2200, 1);
  mixInto(b, bits, 1.0f);
  // Comes after the mixing so that the layers are pressed together as one sound.
  saturate(b, 1.5f);
  return b;
}

Buf explosion(Rng& rng) { return blast(rng, 2.2f, 5000, 0.45f, 58, 0.5f, 40); }
Buf cannonShot(Rng& rng) {
  Buf b = blast(rng, 1.3f, 1500, 0.22f, 70, 0.35f, 6);
  // Added after blast has saturated its mix, so this short edge keeps its sharpness.
  addNoiseHit(b, 0, Pass::High, 1500, 0.7f, 0.005f, 0.8f, rng);
  return b;
}

Buf fireworkBurst(Rng& rng) {
  Buf b = blast(rng, 0.5f, 3200, 0.1f, 95, 0.15f, 0);
  // Lengthens the half-second burst to make room for the sparks, which are spread from 0.15 s to
  // about 1.55 s.
  b.resize(samplesFor(1.8f));
  Buf sparks(b.size());
  addClicks(sparks, samplesFor(0.15f), 140, 1.4f, 0.0009f, 0.7f, rng);
  filter(sparks, Pass::High, 3000, 0.7f);
  mixInto(b, sparks, 1.0f);
  return b;
}

Buf vehicleCrash(Rng& rng) {
  Buf b(samplesFor(1.2f));
  for (float when : {0.0f, 0.05f, 0.12f, 0.26f}) {
    size_t at = samplesFor(when);
    // Later blows are weaker: the four gains are 1, 0.9, 0.76 and 0.48. A blow at 0.5 s or later
    // would get a gain of 0 or less.
    float g = 1 - when * 2;
    addThud(b, at, 130, 65, 0.04f, 0.1f, 0.7f * g);
    addRing(b, at, {{380, 0.2f}, {970, 0.14f}, {1620, 0.1f}, {2480, 0.07f}}, 0.35f * g, rng);
  }
  addNoiseHit(b, 0, Pass::Band, 3500, 0.7f, 0.3f, 0.5f, rng);
  for (int s = 0; s < 16; ++s) {  // glass and small bits landing
    size_t at = samplesFor(rng.range(0.05f, 0.8f));
    float hz = rng.range(3000, 7000);
    for (size_t i = 0; i < samplesFor(0.2f) && at + i < b.size(); ++i) {
      float t = timeOf(i);
      b[at + i] += 0.12f * std::sin(kTwoPi * hz * t) * attackDecay(t, 0.0005f, 0.03f);
    }
  }
  return b;
}

Buf engineRev(Rng& rng) {
  // The pitch climbs from 35 to 120 in the first half and falls to 75 in the second. Both glides
  // have the value 120 at 0.7 s, so the motor does not jump there.
  const float len = 1.4f;
  Buf b = revvingMotor(
      rng, len, [](float t) { return t < 0.7f ? expGlide(35, 120, t / 0.7f) : expGlide(120, 75, (t - 0.7f) / 0.7f); },
      4, 2.6f);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    b[i] *= clamp01(t / 0.05f) * clamp01((len - t) / 0.35f);
  }
  return b;
}

Buf whooshOf(Rng& rng, float seconds, float low, float high, float q) {
  Buf b = noise(samplesFor(seconds), rng);
  // The band rises to `high` by the middle and falls back to 1.5 times `low`; for the plain whoosh
  // that is 400, 2200 and then 600 Hz.
  sweep(b, Pass::Band, q, [&](float t) {
    float u = t / seconds;
    return u < 0.5f ? expGlide(low, high, u * 2) : expGlide(high, low * 1.5f, (u - 0.5f) * 2);
  });
  // The window is 0 at both ends and full in the middle, so the sound is loudest just when its
  // band is highest, as if something passed by.
  for (size_t i = 0; i < b.size(); ++i) b[i] *= hann(timeOf(i), seconds);
  return b;
}

Buf bowShot(Rng& rng, float stringHz, float low, float high, float seconds) {
  Buf b(samplesFor(seconds));
  pluck(b, 0, stringHz, 0.35f, 1.0f, rng, 0.3f);
  // Filtered before the air is mixed in, so the string is dulled and the rush of air keeps its
  // brightness.
  filter(b, Pass::Low, 1800, 0.7f);
  // The air lasts 85 per cent of the clip and starts 5 per cent in, so it ends at 90 per cent:
  // 0.45 s for the arrow and 0.54 s for the spear.
  Buf air = whooshOf(rng, seconds * 0.85f, low, high, 1.5f);
  mixInto(b, air, 0.9f, samplesFor(seconds * 0.05f));
  return b;
}

Buf arrowShoot(Rng& rng) { return bowShot(rng, 98, 800, 2600, 0.5f); }
Buf spearShoot(Rng& rng) { return bowShot(rng, 70, 500, 1500, 0.6f); }
Buf whoosh(Rng& rng) { return whooshOf(rng, 0.6f, 400, 2200, 1.2f); }

Buf bladeFly(Rng& rng) {
  const float len = 0.9f;
  Buf b = noise(samplesFor(len), rng);
  // The band swings between 910 and 1890 Hz 14 times a second. The loudness below follows the same
  // sine, so each turn of the blade is brightest where it is loudest.
  sweep(b, Pass::Band, 1.8f, [](float t) { return 1400 * (1 + 0.35f * std::sin(kTwoPi * 14 * t)); });
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    float spin = 0.5f + 0.5f * std::sin(kTwoPi * 14 * t);
    b[i] *= spin * spin * hann(t, len);
  }
  addRing(b, 0, {{3200, 0.3f}}, 0.05f, rng);
  return b;
}

Buf rocketSizzle(Rng& rng) {
  const float len = 1.6f;
  Buf b = noise(samplesFor(len), rng);
  filter(b, Pass::High, 2500, 0.7f);
  // Added after the high-pass so that the crackle keeps its full range, and before the envelope so
  // that it fades along with the hiss.
  addClicks(b, 0, 70, len, 0.001f, 1.2f, rng);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    b[i] *= clamp01(t / 0.05f) * clamp01((len - t) / 0.45f) * (0.8f + 0.2f * std::sin(kTwoPi * 9 * t));
  }
  return b;
}

Buf pinwheel(Rng& rng) {
  const float len = 1.4f;
  Buf b = noise(samplesFor(len), rng);
  filter(b, Pass::Band, 700, 0.8f);
  Phase blades;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    float rate = expGlide(32, 12, t / len);  // spinning down
    // One pulse per passing blade. The fourth power below narrows it: where c is 0.5 the gain is
    // only 0.0625, so the gaps between the blades are nearly silent.
    float c = 0.5f + 0.5f * std::cos(kTwoPi * blades.step(rate));
    b[i] *= c * c * c * c * attackDecay(t, 0.05f, 0.6f);
  }
  return b;
}

Buf bicycleBell(Rng& rng) {
  Buf b(samplesFor(1.0f));
  for (float when : {0.0f, 0.16f}) {
    size_t at = samplesFor(when);
    // The close pairs make the bell shimmer: 2350 and 2360 Hz beat ten times a second. The second
    // strike is added while the first still rings.
    addRing(b, at, {{2350, 0.45f}, {2360, 0.45f}, {5620, 0.22f}, {5700, 0.2f}, {9400, 0.09f}}, 0.6f, rng);
    addNoiseHit(b, at, Pass::High, 4000, 0.7f, 0.002f, 0.25f, rng);
  }
  return b;
}

// The random source is unused, but the parameter has to stay because the table holds makers of
// this one signature.
Buf coin(Rng&) {
  Buf b(samplesFor(0.32f));
  Phase ph;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    // Two notes, B and the E a fourth above it. The first is held at full level for 0.07 s and the
    // envelope starts afresh for the second. One running phase serves both, so the wave does not
    // jump at the change of pitch.
    float hz = t < 0.07f ? 987.77f : 1318.51f;
    float env = t < 0.07f ? clamp01(t / 0.002f) : decay(t - 0.07f, 0.09f);
    b[i] = 0.7f * squareAt(ph.step(hz), hz) * env;
  }
  filter(b, Pass::Low, 6000, 0.7f);
  return b;
}

Buf coinTick(Rng&) {
  Buf b(samplesFor(0.07f));
  Phase ph;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    b[i] = 0.7f * squareAt(ph.step(1760), 1760) * attackDecay(t, 0.001f, 0.014f);
  }
  filter(b, Pass::Low, 6000, 0.7f);
  return b;
}

Buf lightning(Rng& rng) {
  Buf b(samplesFor(2.6f));
  // Three cracks within 75 ms, the first the strongest, are heard as one tearing stroke instead of
  // a single click.
  for (float when : {0.0f, 0.03f, 0.075f})
    addNoiseHit(b, samplesFor(when), Pass::High, 1200, 0.7f, 0.02f, when == 0 ? 1.0f : 0.6f, rng);
  // The rumble takes 80 ms to build, so it follows the cracks, and the slow random wander makes it
  // roll unevenly.
  Buf rumble = noise(b.size(), rng);
  Buf wander = periodicWander(b.size(), 16, rng);
  for (size_t i = 0; i < rumble.size(); ++i)
    rumble[i] *= attackDecay(timeOf(i), 0.08f, 0.75f) * (0.65f + 0.35f * wander[i]);
  sweep(rumble, Pass::Low, 0.8f, [](float t) { return expGlide(320, 90, t / 1.5f); });
  scaleRms(rumble, 0.25f);
  mixInto(b, rumble, 1.0f);
  saturate(b, 1.3f);
  return b;
}

Buf buttonClick(Rng& rng) {
  Buf b(samplesFor(0.05f));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    // Both sines start at 0, so no attack ramp is needed. The high one fades faster, which leaves
    // a short low tock after the click.
    b[i] = std::sin(kTwoPi * 1800 * t) * decay(t, 0.006f) + 0.5f * std::sin(kTwoPi * 400 * t) * decay(t, 0.01f);
  }
  addNoiseHit(b, 0, Pass::High, 2500, 0.7f, 0.0015f, 0.5f, rng);
  return b;
}

// --- loops ---

Buf jet(Rng& rng) {
  size_t n = samplesFor(2.0f);
  Buf dry = noise(n, rng);
  // Roar and hiss come from the same noise. Loops use loopFilter, because an ordinary filter
  // starts from rest and would leave a step at the seam.
  Buf roar = loopFilter(dry, Pass::Low, 500, 0.7f);
  Buf hiss = loopFilter(dry, Pass::Band, 3000, 0.6f);
  // Brings the layers to a common loudness, so that the factors in the final mix can be compared
  // with each other.
  scaleRms(roar);
  scaleRms(hiss);
  // Each frequency is fitted to whole cycles over the n samples, so that its wave closes at the
  // seam; the swell of 0.5 Hz makes one cycle in the two seconds.
  double whine = fitHz(1850, n), swell = fitHz(0.5, n), wob = fitHz(3, n);
  Buf out(n);
  for (size_t i = 0; i < n; ++i) {
    float s = 1 + 0.12f * sineAt(loopPhase(swell, i));
    // Turbine whine, bent a little by the wobble (a periodic phase offset keeps the loop exact).
    float w = std::sin(kTwoPi * loopPhase(whine, i) + 0.8f * sineAt(loopPhase(wob, i)));
    // Twice a fitted frequency also makes whole cycles, so the overtone needs no fitting of its
    // own.
    float w2 = std::sin(kTwoPi * loopPhase(whine * 2, i));
    out[i] = 0.8f * roar[i] * s + 0.3f * hiss[i] + 0.35f * w + 0.12f * w2;
  }
  return out;
}

Buf electric(Rng& rng) {
  size_t n = samplesFor(1.0f);
  double whine = fitHz(560, n), buzz = fitHz(100, n), wob = fitHz(4, n);
  Buf hum(n);
  for (size_t i = 0; i < n; ++i) hum[i] = squareAt(loopPhase(buzz, i), static_cast<float>(buzz));
  hum = loopFilter(hum, Pass::Low, 400, 0.7f);
  scaleRms(hum);
  Buf air = loopFilter(noise(n, rng), Pass::Band, 2500, 0.8f);
  scaleRms(air);
  Buf out(n);
  for (size_t i = 0; i < n; ++i) {
    // A periodic phase offset, added before the phase is multiplied by 2 and 3 below, so the
    // overtones bend along with the fundamental and the loop still closes.
    float bend = 0.5f * sineAt(loopPhase(wob, i));
    float p = loopPhase(whine, i);
    out[i] = 0.6f * std::sin(kTwoPi * p + bend) + 0.25f * std::sin(2 * (kTwoPi * p + bend)) +
             0.1f * std::sin(3 * (kTwoPi * p + bend)) + 0.3f * hum[i] + 0.08f * air[i];
  }
  return out;
}

Buf propeller(Rng& rng) {
  size_t n = samplesFor(1.0f);
  Buf air = loopFilter(noise(n, rng), Pass::Band, 650, 0.8f);
  scaleRms(air);
  // The motor hum lies at twice the blade rate, and both make whole cycles in the one-second loop.
  double blades = fitHz(26, n), motor = fitHz(52, n);
  Buf hum(n);
  for (size_t i = 0; i < n; ++i) hum[i] = sawAt(loopPhase(motor, i), static_cast<float>(motor));
  hum = loopFilter(hum, Pass::Low, 300, 0.7f);
  scaleRms(hum);
  Buf out(n);
  for (size_t i = 0; i < n; ++i) {
    float c = 0.5f + 0.5f * std::cos(kTwoPi * loopPhase(blades, i));
    // The sixth power turns the cosine into a short swish, 26 a second, and the 0.2 keeps some air
    // sounding between the blades.
    out[i] = air[i] * (0.2f + c * c * c * c * c * c) + 0.35f * hum[i];
  }
  return out;
}

Buf saucerHum(Rng& rng) {
  size_t n = samplesFor(2.0f);
  // 98 and 98.5 Hz make 196 and 197 cycles in two seconds, so the two tones drift apart and meet
  // again exactly once per loop, a slow beat that hides the repeat.
  double a = fitHz(98, n), b = fitHz(98.5, n), c = fitHz(196, n), warble = fitHz(700, n), lfo = fitHz(3, n),
         pulse = fitHz(2, n);
  Buf air = loopFilter(noise(n, rng), Pass::Band, 1200, 2);
  scaleRms(air);
  Buf out(n);
  // In the warble, 60 / lfo gives a phase swing of 20 radians at 3 Hz; 20 * 3 is the peak change
  // in frequency, 60 Hz.
  for (size_t i = 0; i < n; ++i) {
    float hum = sineAt(loopPhase(a, i)) + sineAt(loopPhase(b, i)) + 0.5f * sineAt(loopPhase(c, i));
    // Frequency swing of about 60 Hz, written as a periodic phase offset.
    float w = std::sin(kTwoPi * loopPhase(warble, i) + static_cast<float>(60 / lfo) * sineAt(loopPhase(lfo, i)));
    float amp = 1 + 0.3f * sineAt(loopPhase(pulse, i));
    out[i] = (0.5f * hum + 0.25f * w) * amp + 0.05f * air[i];
  }
  return out;
}

Buf chairSqueak(Rng& rng) {
  size_t n = samplesFor(1.4f);
  Buf out(n);
  struct Squeak {
    float at, from, to;
  };
  // One squeak glides up and the other down, like a chair rocking forth and back. The later one
  // ends at 0.85 + 0.22 = 1.07 s, so silence lies across the seam at 1.4 s.
  for (Squeak s : {Squeak{0.15f, 650, 1050}, Squeak{0.85f, 1000, 700}}) {
    const float len = 0.22f;
    Buf b(samplesFor(len));
    Phase ph, stick;
    for (size_t i = 0; i < b.size(); ++i) {
      float t = timeOf(i);
      float hz = expGlide(s.from, s.to, t / len);
      // Switches between full and 0.4 level 45 times a second.
      float slip = stick.step(45) < 0.5f ? 1.0f : 0.4f;  // stick-slip judder of the joint
      b[i] = sawAt(ph.step(hz), hz) * slip * hann(t, len);
    }
    // Copied before the filters change b, so that both resonances are taken from the raw tone.
    Buf nasal = b;
    filter(b, Pass::Band, 1400, 3);
    filter(nasal, Pass::Band, 2600, 4);
    mixInto(b, nasal, 0.6f);
    addNoiseHit(b, samplesFor(0.02f), Pass::Band, 500, 1.5f, 0.02f, 0.3f, rng);  // the wooden creak under it
    addWrapped(out, b, samplesFor(s.at));
  }
  return out;
}

Buf steamLoop(Rng& rng) {
  size_t n = samplesFor(2.0f);
  Buf dry = noise(n, rng);
  Buf hiss = loopFilter(dry, Pass::High, 1800, 0.7f);
  Buf jetBand = loopFilter(dry, Pass::Band, 6000, 0.7f);
  scaleRms(hiss);
  scaleRms(jetBand);
  // 3 and 7.5 Hz make 6 and 15 cycles in the two seconds, so the flutter closes at the seam as
  // well.
  double f1 = fitHz(3, n), f2 = fitHz(7.5, n);
  Buf out(n);
  for (size_t i = 0; i < n; ++i) {
    float flutter = 1 + 0.12f * sineAt(loopPhase(f1, i)) + 0.06f * sineAt(loopPhase(f2, i));
    out[i] = (hiss[i] + 0.6f * jetBand[i]) * flutter;
  }
  return out;
}

Buf fuseHiss(Rng& rng) {
  size_t n = samplesFor(1.5f);
  Buf hiss = loopFilter(noise(n, rng), Pass::High, 3000, 0.7f);
  scaleRms(hiss);
  Buf wander = periodicWander(n, 12, rng);
  Buf sparks(n);
  // Scatters 60 short clicks over the whole period. One that starts close to the end carries on at
  // the front, so the sparks do not thin out at the seam.
  for (int c = 0; c < 60; ++c) {
    Buf click(samplesFor(0.006f));
    float tau = rng.range(0.0006f, 0.0018f), a = rng.range(0.5f, 1.0f);
    for (size_t i = 0; i < click.size(); ++i) click[i] = a * rng.noise() * decay(timeOf(i), tau);
    addWrapped(sparks, click, static_cast<size_t>(rng.uniform() * n));
  }
  // The clicks may cross the seam, so this filter has to run around the loop too.
  sparks = loopFilter(sparks, Pass::Band, 2000, 1);
  scaleRms(sparks);
  Buf out(n);
  for (size_t i = 0; i < n; ++i) out[i] = hiss[i] * (0.75f + 0.25f * wander[i]) + 0.9f * sparks[i];
  return out;
}

Buf sawLoop(Rng& rng) {
  size_t n = samplesFor(1.0f);
  // 2400 Hz is 16 times the motor's 150 Hz, so the whine of the teeth stays locked to the motor,
  // which also sways its loudness below.
  double motor = fitHz(150, n), teeth = fitHz(2400, n);
  Buf body(n);
  for (size_t i = 0; i < n; ++i) body[i] = sawAt(loopPhase(motor, i), static_cast<float>(motor));
  body = loopFilter(body, Pass::Band, 1200, 2);
  scaleRms(body);
  Buf grind = loopFilter(noise(n, rng), Pass::Band, 3500, 1);
  scaleRms(grind);
  Buf bite = periodicWander(n, 30, rng);
  Buf out(n);
  for (size_t i = 0; i < n; ++i) {
    float whine = sineAt(loopPhase(teeth, i)) * (1 + 0.3f * sineAt(loopPhase(motor, i)));
    out[i] = 0.8f * body[i] + 0.4f * whine + 0.5f * grind[i] * (0.6f + 0.4f * bite[i]);
  }
  return out;
}

/// Four calm bars at 80 beats a minute: a pad, a soft arpeggio and a bass, with a light echo.
/// Notes that ring past the end come round to the start, so the bars join without a seam.
Buf musicLoop(Rng& rng) {
  const float beat = 0.75f;
  // 16 beats of 0.75 s make 12 s, the length the table states for music_loop; a change of tempo
  // has to be made in both places.
  size_t n = samplesFor(16 * beat);
  Buf dry(n);
  auto hz = [](int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12); };
  // F, D minor, B flat, C: root position triads, one bar each.
  const int chords[4][3] = {{53, 57, 60}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55}};
  const Wavetable padWave({1.0f, 0.35f, 0.15f, 0.06f});
  const Wavetable bellWave({1.0f, 0.0f, 0.25f, 0.0f, 0.08f});
  auto note = [&](const Wavetable& wave, float f, float seconds, float attack, float release, float tau, float detune) {
    // Longer than the note by its release: a pad of 3 s fills 3.6 s and overlaps the next chord,
    // and the last bar's tail is wrapped round to the first.
    Buf b(samplesFor(seconds + release));
    Phase a, c;
    c.step(rng.uniform() * kRate);
    for (size_t i = 0; i < b.size(); ++i) {
      float t = timeOf(i);
      // A tau of 0 means no decay, so the note holds its level until the release; this also keeps
      // decay from being called with 0.
      float env = clamp01(t / attack) * (tau > 0 ? decay(t, tau) : 1) *
                  (t > seconds ? clamp01(1 - (t - seconds) / release) : 1);
      b[i] = env * (wave.at(a.step(f)) + (detune != 1 ? wave.at(c.step(f * detune)) : 0));
    }
    return b;
  };
  for (int bar = 0; bar < 4; ++bar) {
    size_t barStart = samplesFor(static_cast<float>(bar) * 4 * beat);
    for (int k = 0; k < 3; ++k)
      addWrapped(dry, note(padWave, hz(chords[bar][k]), 4 * beat, 0.4f, 0.6f, 0, 1.004f), barStart, 0.12f);
    for (int half = 0; half < 2; ++half)
      addWrapped(dry, note(padWave, hz(chords[bar][0] - 12), 2 * beat, 0.01f, 0.2f, 0.9f, 1),
                 barStart + samplesFor(half * 2 * beat), 0.35f);
    // Eighth notes rising through the chord an octave up and falling back.
    const int order[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int e = 0; e < 8; ++e) {
      int idx = order[e];
      // Index 3 stands for the root an octave higher, as a triad has just three entries. In the
      // first bar index 2 gives 60 + 12 = 72 and index 3 gives 53 + 12 + 12 = 77.
      int midi = (idx == 3 ? chords[bar][0] + 12 : chords[bar][idx]) + 12;
      float g = 0.16f * (e % 2 == 0 ? 1.0f : 0.75f);
      addWrapped(dry, note(bellWave, hz(midi), 0.3f, 0.004f, 0.3f, 0.35f, 1), barStart + samplesFor(e * beat / 2), g);
    }
  }
  // A dotted-eighth echo, run over the period until it has settled into it.
  size_t delay = samplesFor(0.75f * beat);
  std::vector<float> line(delay);
  size_t pos = 0;
  OnePole soften;
  soften.set(2500);
  // The delay line, its position and the filter are captured by reference and live on from one
  // pass to the next, which is how echoes from the end of the tune reach its beginning.
  Buf wet = throughLoop(
      dry,
      [&](float x, size_t) {
        float echo = line[pos];
        // The input goes back into the line with 0.3 of the echo, so the repeats fade: about 0.25,
        // then 0.075 of the note, each duller through the low-pass.
        line[pos] = soften.lowpass(x + 0.3f * echo);
        pos = (pos + 1) % delay;
        return x + 0.25f * echo;
      },
      3);
  return wet;
}

// Note 69 is the A at 440 Hz and 12 steps double the frequency, so 57 gives 220 Hz.
float midiHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12); }

/// One note of a music voice: a linear attack, an optional exponential fall over `tau`, held
/// for `seconds` and then released; a second, detuned oscillator thickens it when `detune` is not 1.
Buf musicNote(Rng& rng, const Wavetable& wave, float hz, float seconds, float attack, float release, float tau,
              float detune = 1) {
  Buf b(samplesFor(seconds + release));
  Phase a, c;
  // The random start keeps the two oscillators from beginning in step. The draw is made even when
  // detune is 1, so switching the second oscillator on or off leaves the random numbers of later
  // notes unchanged.
  c.step(rng.uniform() * kRate);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = timeOf(i);
    float env =
        clamp01(t / attack) * (tau > 0 ? decay(t, tau) : 1) * (t > seconds ? clamp01(1 - (t - seconds) / release) : 1);
    b[i] = env * (wave.at(a.step(hz)) + (detune != 1 ? wave.at(c.step(hz * detune)) : 0));
  }
  return b;
}

/// A feedback echo of `delaySeconds`, run over the period until it has settled into it.
Buf withEcho(const Buf& dry, float delaySeconds, float feedback, float mix, float softenHz) {
  // Has to come to at least one sample, because the position is wrapped with % delay.
  size_t delay = samplesFor(delaySeconds);
  std::vector<float> line(delay);
  size_t pos = 0;
  OnePole soften;
  soften.set(softenHz);
  return throughLoop(
      dry,
      [&](float x, size_t) {
        float echo = line[pos];
        // `feedback` has to stay below 1 for the repeats to die away; with 0.4 they go 0.4, 0.16,
        // 0.064.
        line[pos] = soften.lowpass(x + feedback * echo);
        pos = (pos + 1) % delay;
        return x + mix * echo;
      },
      4);
}

/// A written note: where it starts and how long it lasts, in steps of the tune's grid.
struct Step {
  // The unit belongs to the tune: musicBounce counts in eighths, musicDrift in quarter beats.
  int at, midi, len;
};

constexpr float kBounceBeat = 0.48f;  // 125 beats a minute
constexpr int kBounceBars = 8;

/// Eight bouncy bars in G major: an oom-pah bass, off-beat chord stabs, a soft kick and
/// shaker, and a staccato lead over G, E minor, C, D twice. The last bar leads back into the first.
Buf musicBounce(Rng& rng) {
  const float beat = kBounceBeat, eighth = beat / 2;
  size_t n = samplesFor(kBounceBars * 4 * kBounceBeat);
  // The lead has its own buffer so that the echo touches it alone; the bass, stabs and drums stay
  // dry.
  Buf dry(n), lead(n);
  const int chords[4][3] = {{55, 59, 62}, {52, 55, 59}, {48, 52, 55}, {50, 54, 57}};
  // The lead in eighths from the start of the tune.
  const Step tune[] = {
      {0, 74, 2},  {2, 71, 1},  {3, 74, 1},  {4, 79, 2},  {6, 78, 1},  {7, 76, 1},   // G
      {8, 76, 2},  {10, 71, 1}, {11, 76, 1}, {12, 79, 3}, {15, 76, 1},               // E minor
      {16, 72, 2}, {18, 76, 1}, {19, 79, 1}, {20, 81, 2}, {22, 79, 1}, {23, 76, 1},  // C
      {24, 78, 3}, {27, 74, 1}, {28, 69, 2}, {30, 74, 2},                            // D
      {32, 74, 2}, {34, 71, 1}, {35, 74, 1}, {36, 79, 2}, {38, 81, 1}, {39, 83, 1},  // G
      {40, 83, 2}, {42, 79, 1}, {43, 76, 1}, {44, 71, 2}, {46, 76, 2},               // E minor
      {48, 72, 1}, {49, 76, 1}, {50, 79, 1}, {51, 84, 1}, {52, 83, 2}, {54, 81, 2},  // C
      {56, 78, 2}, {58, 81, 2}, {60, 74, 3}, {63, 76, 1},                            // D
  };
  const Wavetable bassWave({1.0f, 0.5f, 0.2f, 0.08f});
  const Wavetable stabWave({1.0f, 0.4f, 0.25f, 0.1f, 0.05f});
  const Wavetable leadWave({1.0f, 0.0f, 0.3f, 0.0f, 0.15f, 0.0f, 0.07f});
  for (int bar = 0; bar < kBounceBars; ++bar) {
    const int* chord = chords[bar % 4];
    size_t barStart = samplesFor(static_cast<float>(bar) * 4 * beat);
    // Over the G chord the bass plays 55 - 12 = 43 on beats one and three and 62 - 12 = 50 on
    // beats two and four.
    for (int q = 0; q < 4; ++q) {
      size_t at = barStart + samplesFor(static_cast<float>(q) * beat);
      // Root and fifth in turn, an octave down.
      int bass = (q % 2 == 0 ? chord[0] : chord[2]) - 12;
      addWrapped(dry, musicNote(rng, bassWave, midiHz(bass), 0.8f * beat, 0.005f, 0.05f, 0.3f), at, 0.24f);
      // The chord a half-beat later, short.
      for (int k = 0; k < 3; ++k)
        addWrapped(dry, musicNote(rng, stabWave, midiHz(chord[k]), 0.09f, 0.003f, 0.06f, 0.08f, 1.003f),
                   at + samplesFor(eighth), 0.05f);
      // The kick falls on beats one and three. The shaker comes half a beat later, 0.24 s into
      // this half-second buffer, and is louder on the beats that have no kick.
      Buf hit(samplesFor(0.5f));
      if (q % 2 == 0) addThud(hit, 0, 120, 50, 0.02f, 0.07f, 0.3f);
      addNoiseHit(hit, samplesFor(eighth), Pass::High, 6000, 0.7f, 0.015f, q % 2 == 0 ? 0.08f : 0.12f, rng);
      addWrapped(dry, hit, at);
    }
  }
  // Each note sounds for 0.8 of its written length, which makes the staccato: one eighth of 0.24 s
  // sounds for 0.192 s before its release. Even steps fall on the beat and are played a little
  // louder.
  for (const Step& s : tune)
    addWrapped(lead, musicNote(rng, leadWave, midiHz(s.midi), 0.8f * s.len * eighth, 0.004f, 0.05f, 0.35f),
               samplesFor(s.at * eighth), s.at % 2 == 0 ? 0.22f : 0.18f);
  // A delay of three eighths, 0.72 s, puts the repeats in rhythm with the tune.
  lead = withEcho(lead, 3 * eighth, 0.25f, 0.2f, 3000);
  mixInto(dry, lead, 1.0f);
  return dry;
}

constexpr float kDriftBeat = 1.0f;  // 60 beats a minute
// Shared with the table as in the bouncy tune: 4 * 4 * 1 = 16 s.
constexpr int kDriftBars = 4;

/// Four slow bars in E minor: swelling pads over long bass notes, a plucked figure and a
/// sparse bell tune in a long echo, over E minor, C, G, D.
Buf musicDrift(Rng& rng) {
  const float beat = kDriftBeat;
  size_t n = samplesFor(kDriftBars * 4 * kDriftBeat);
  Buf dry(n), bells(n);
  // The bass takes the first entry of each row, so the order within a row matters: the G chord is
  // written with its D lowest, and the last two bars both rest on D.
  const int chords[4][4] = {{52, 55, 59, 62}, {48, 52, 55, 59}, {50, 55, 59, 62}, {50, 54, 57, 64}};
  // The bell tune in quarter beats from the start of the tune.
  const Step tune[] = {
      {0, 83, 6},   {6, 79, 2},  {8, 76, 8},                // E minor
      {16, 79, 4},  {20, 81, 4}, {24, 79, 6}, {30, 76, 2},  // C
      {32, 74, 8},  {40, 79, 4}, {44, 83, 4},               // G
      {48, 81, 10}, {58, 78, 2}, {60, 74, 4},               // D
  };
  const Wavetable padWave({1.0f, 0.25f, 0.1f, 0.04f});
  const Wavetable bassWave({1.0f, 0.2f, 0.05f});
  const Wavetable bellWave({1.0f, 0.0f, 0.2f, 0.0f, 0.1f, 0.0f, 0.03f});
  for (int bar = 0; bar < kDriftBars; ++bar) {
    const int* chord = chords[bar];
    size_t barStart = samplesFor(static_cast<float>(bar) * 4 * beat);
    // A pad lasts 3.7 s plus 1.5 s of release, longer than the 4 s bar, so each chord fades out
    // beneath the slow swell of the next and the last one beneath the first.
    for (int k = 0; k < 4; ++k)
      addWrapped(dry, musicNote(rng, padWave, midiHz(chord[k]), 4 * beat - 0.3f, 1.2f, 1.5f, 0, 1.003f), barStart,
                 0.08f);
    addWrapped(dry, musicNote(rng, bassWave, midiHz(chord[0] - 12), 4 * beat - 0.2f, 0.25f, 0.8f, 0), barStart, 0.3f);
    // A slow broken chord, plucked: up on beats one and two, the top again on four.
    const int figure[4] = {0, 2, 3, 2};
    for (int q = 0; q < 4; ++q) {
      Buf string(samplesFor(2.0f));
      pluck(string, 0, midiHz(chord[figure[q]] + 12), 2.0f, 1.0f, rng, 0.3f);
      // Takes the last 0.3 s of the string down to 0, since it may still be ringing where the
      // buffer ends.
      for (size_t i = 0; i < string.size(); ++i) string[i] *= clamp01((2.0f - timeOf(i)) / 0.3f);
      addWrapped(dry, string, barStart + samplesFor(static_cast<float>(q) * beat + 0.5f * beat), 0.12f);
    }
  }
  const float quarter = beat / 4;
  for (const Step& s : tune)
    addWrapped(bells, musicNote(rng, bellWave, midiHz(s.midi), s.len * quarter, 0.01f, 0.8f, 1.2f),
               samplesFor(s.at * quarter), 0.2f);
  // Applied to the bells alone, before they join the pads; the repeats come one and a half beats
  // apart.
  bells = withEcho(bells, 1.5f * beat, 0.4f, 0.35f, 2000);
  mixInto(dry, bells, 1.0f);
  return dry;
}

struct Recipe {
  std::string_view name;
  bool loop;
  /// The clip's length, known without making it. A loop's recipe makes exactly this period.
  float seconds;
  float level;  // peak, of full scale
  // A plain function pointer, so a maker cannot carry captured state; the lambdas from MOTOR
  // capture nothing and convert to it.
  Buf (*make)(Rng&);
};

constexpr float kMotorLoop = 1.0f;
// Turns one row of motor settings into a maker. The loop's length goes in first and the arguments
// fill the Motor fields after it, in the order of the column heads in the table.
#define MOTOR(...) [](Rng& r) { return motorLoop(r, Motor{kMotorLoop, __VA_ARGS__}); }

// A new clip needs a maker and a row here. For a loop, `seconds` has to equal the period the maker
// fills; a one-shot's may be shorter than its buffer, as with doll_crack, which states 0.2 s for a
// buffer of 0.3.
const Recipe kRecipes[] = {
    // Bodies and impacts.
    {"doll_hit", false, 0.35f, 0.9f, dollHit},
    {"doll_crack", false, 0.2f, 0.9f, dollCrack},
    {"game_active", false, 1.0f, 0.92f, coreCrack},
    {"doll_scream", false, 1.3f, 0.85f, scream},
    {"doll_ouch", false, 0.45f, 0.85f, ouch},
    {"hero_skill", false, 1.0f, 0.8f, heroSkill},
    {"vehicle_hit", false, 0.7f, 0.9f, vehicleHit},
    {"vehicle_crash", false, 1.2f, 0.92f, vehicleCrash},
    {"bounce", false, 0.5f, 0.85f, bounce},
    {"arrow_hit", false, 0.5f, 0.85f, arrowHit},
    {"spear_hit", false, 0.57f, 0.88f, spearHit},
    // Countdown and the end of a dismount.
    {"count_down", false, 0.16f, 0.7f, countTick},
    {"end_game", false, 1.15f, 0.8f, finalHorn},
    // Blasts.
    {"explosion", false, 2.2f, 0.95f, explosion},
    {"firework_burst", false, 1.57f, 0.9f, fireworkBurst},
    {"cannon_shot", false, 1.3f, 0.95f, cannonShot},
    {"lightning", false, 2.6f, 0.95f, lightning},
    // Traps and kits.
    {"arrow_shoot", false, 0.46f, 0.8f, arrowShoot},
    {"spear_shoot", false, 0.55f, 0.85f, spearShoot},
    {"blade_fly", false, 0.9f, 0.8f, bladeFly},
    {"rocket_sizzle", false, 1.6f, 0.7f, rocketSizzle},
    {"pinwheel", false, 1.39f, 0.75f, pinwheel},
    {"whoosh", false, 0.6f, 0.75f, whoosh},
    {"saw", true, 1.0f, 0.8f, sawLoop},
    {"steam", true, 2.0f, 0.6f, steamLoop},
    // Vehicles.
    {"engine_rev", false, 1.4f, 0.85f, engineRev},
    {"bicycle_bell", false, 1.0f, 0.75f, bicycleBell},
    {"fuse_hiss", true, 1.5f, 0.65f, fuseHiss},
    {"saucer_hum", true, 2.0f, 0.7f, saucerHum},
    {"chair_squeak", true, 1.4f, 0.65f, chairSqueak},
    {"engine_electric", true, 1.0f, 0.6f, electric},
    {"engine_hover", true, 2.0f, 0.7f, jet},
    {"engine_propeller", true, 1.0f, 0.7f, propeller},
    //                                            fire cyl rough  pop   Q     body hiss   clat   drive tone
    {"engine_hatchback", true, kMotorLoop, 0.7f, MOTOR(30, 4, 0.15f, 160, 3.0f, 120, 0.25f, 0.05f, 1.6f, 1800)},
    {"engine_roadster", true, kMotorLoop, 0.7f, MOTOR(45, 6, 0.10f, 220, 4.0f, 140, 0.20f, 0.03f, 2.0f, 2400)},
    {"engine_racer", true, kMotorLoop, 0.7f, MOTOR(95, 4, 0.08f, 380, 3.0f, 200, 0.30f, 0.02f, 2.6f, 4000)},
    {"engine_diesel", true, kMotorLoop, 0.7f, MOTOR(22, 6, 0.20f, 120, 2.5f, 90, 0.20f, 0.45f, 1.5f, 2200)},
    {"engine_lorry", true, kMotorLoop, 0.7f, MOTOR(18, 6, 0.22f, 95, 2.5f, 80, 0.20f, 0.35f, 1.6f, 1600)},
    {"engine_bus", true, kMotorLoop, 0.7f, MOTOR(20, 6, 0.18f, 110, 3.0f, 85, 0.25f, 0.30f, 1.4f, 1700)},
    {"engine_monster", true, kMotorLoop, 0.75f, MOTOR(16, 8, 0.35f, 80, 2.0f, 70, 0.35f, 0.10f, 2.4f, 1400)},
    {"engine_dirt", true, kMotorLoop, 0.7f, MOTOR(40, 1, 0.25f, 260, 2.0f, 150, 0.45f, 0.05f, 2.8f, 3000)},
    {"engine_moped", true, kMotorLoop, 0.65f, MOTOR(65, 1, 0.12f, 480, 3.0f, 250, 0.40f, 0.02f, 3.0f, 4500)},
    {"engine_vintage", true, kMotorLoop, 0.7f, MOTOR(12, 2, 0.30f, 140, 4.0f, 100, 0.20f, 0.15f, 1.4f, 1500)},
    // Screens.
    {"coin", false, 0.32f, 0.7f, coin},
    {"coin_tick", false, 0.07f, 0.6f, coinTick},
    {"button_click", false, 0.05f, 0.6f, buttonClick},
    {"music_loop", true, 12.0f, 0.55f, musicLoop},
    {"music_bounce", true, kBounceBars * 4 * kBounceBeat, 0.6f, musicBounce},
    {"music_drift", true, kDriftBars * 4 * kDriftBeat, 0.46f, musicDrift},
};

#undef MOTOR

}  // namespace

// Stores the makers without running them; a clip is made when the registry is asked to synthesise
// it.
void registerSoundRecipes(ClipRecipes& recipes) {
  for (const Recipe& r : kRecipes) recipes.add(std::string(r.name), ClipRecipe{r.loop, r.seconds, r.level, r.make});
}

}  // namespace rf::presentation
