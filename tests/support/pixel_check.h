#pragma once
// Drawn pixels (0xRRGGBBAA, as the capture reads them) against colours.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/math.h"

namespace rf::testing {

/// Whether the pixel is within `tol` of the colour on each of red, green and blue.
inline bool nearColor(uint32_t px, Color c, int tol) {
  auto ch = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  int r = (px >> 24) & 0xFF, g = (px >> 16) & 0xFF, b = (px >> 8) & 0xFF;
  return std::abs(r - ch(c.r)) <= tol && std::abs(g - ch(c.g)) <= tol && std::abs(b - ch(c.b)) <= tol;
}

/// The pixel as eight hex digits, for failure messages.
inline std::string hex(uint32_t px) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", px);
  return buf;
}

}  // namespace rf::testing
