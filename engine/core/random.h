#pragma once
// A seeded random source with the same sequence on every platform.

#include <cstdint>

#include "engine/core/math.h"

namespace rf {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }

  void setSeed(uint64_t seed);
  uint64_t nextU64();
  /// Uniform in [0, 1).
  float value();
  /// Uniform in [lo, hi).
  float range(float lo, float hi);
  /// Uniform int in [lo, hiExclusive); lo when the range is empty.
  int range(int lo, int hiExclusive);
  /// Uniform int in [lo, hi].
  int rangeInclusive(int lo, int hi) { return range(lo, hi + 1); }
  /// A point uniformly inside the unit circle of the x/y plane.
  Vec3 insideUnitCircle();

 private:
  uint64_t s_[4] = {};
};

}  // namespace rf
