/*
 * Spreads one seed over four state words and draws everything from that state. A float takes one
 * draw and a point takes two, the angle first, so changing the order of calls changes the results
 * that follow. An empty int range draws nothing.
 */
#include "engine/core/random.h"

#include <cmath>

namespace rf {
namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::setSeed(uint64_t seed) {
  uint64_t x = seed;
  for (auto& s : s_) s = splitmix(x);
}

// xoshiro256**
uint64_t Random::nextU64() {
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

// The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below 1.
float Random::value() { return static_cast<float>(nextU64() >> 40) * (1.0f / 16777216.0f); }

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

int Random::range(int lo, int hiExclusive) {
  if (hiExclusive <= lo) return lo;
  // Widened first: from -2000000000 to 2000000000 the width exceeds int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(nextU64() % span));
}

Vec3 Random::insideUnitCircle() {
  float angle = range(0.0f, 2 * kPi);
  float r = std::sqrt(value());
  return {r * std::cos(angle), r * std::sin(angle), 0};
}

}  // namespace rf
