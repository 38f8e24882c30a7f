#pragma once
// The rows of pixels a convex polygon covers, for renderers that fill rectangles far
// faster than triangles (a software rasteriser walks each triangle's whole bounding box,
// so the long thin triangles of a fan cost a panel's area once per corner).

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/geometry.h"

namespace rf::ui {

/// Calls `row(x0, y, x1)` for every pixel row of the convex polygon `p` (in pixels) whose
/// centre y + 0.5 lies in [ymin, ymax), between rowTop and rowBottom: the pixels x with
/// x0 <= x < x1 are those whose centre x + 0.5 is inside. Shapes that share an edge then
/// cover every pixel exactly once.
template <class Row>
void convexSpans(const std::vector<Vec2>& p, float rowTop, float rowBottom, Row&& row) {
  if (p.size() < 3) return;
  float ymin = p[0].y, ymax = p[0].y;
  for (Vec2 q : p) {
    ymin = std::min(ymin, q.y);
    ymax = std::max(ymax, q.y);
  }
  const float y0 = std::max(std::ceil(ymin - 0.5f), rowTop), y1 = std::min(std::ceil(ymax - 0.5f), rowBottom);
  const size_t n = p.size();
  for (float y = y0; y < y1; ++y) {
    const float yc = y + 0.5f;
    float xl = 1e30f, xr = -1e30f;
    for (size_t i = 0; i < n; ++i) {
      const Vec2 a = p[i], b = p[(i + 1) % n];
      if ((a.y <= yc) == (b.y <= yc)) continue;
      const float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
      xl = std::min(xl, x);
      xr = std::max(xr, x);
    }
    if (xr <= xl) continue;
    const float x0 = std::ceil(xl - 0.5f), x1 = std::ceil(xr - 0.5f);
    if (x1 > x0) row(x0, y, x1);
  }
}

}  // namespace rf::ui
