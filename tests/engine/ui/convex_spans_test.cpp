/*
 * Checks that polygon filling gives a pixel to a shape when the pixel's centre lies inside it. The
 * spans are turned into a map of how many times each pixel was covered, so gaps show as absent
 * keys and overlaps as counts above one. That map is compared with a slow point-in-polygon test,
 * with the sum of a shape's pieces, and with counts worked out by hand for a clipped band of rows.
 */
#include "engine/ui/convex_spans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rf::ui {
namespace {

using Coverage = std::map<std::pair<int, int>, int>;  // (x, y) -> times covered

// Spans are read as half-open, from x0 up to but not including x1, so two spans that meet at one x
// do not both claim the pixel there. The default band is wide enough to clip none of the shapes
// used here.
void cover(const std::vector<Vec2>& p, Coverage& c, float top = 0, float bottom = 1e9f) {
  convexSpans(p, top, bottom, [&c](float x0, float y, float x1) {
    for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) ++c[{x, static_cast<int>(y)}];
  });
}

/// Pixels whose centre lies inside the convex polygon (either winding) as 1, and those
/// whose centre lies exactly on an edge as 0: the rule may give those to either side.
Coverage centresInside(const std::vector<Vec2>& p, int w, int h) {
  Coverage c;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Vec2 q{x + 0.5f, y + 0.5f};
      int sign = 0;
      bool inside = true, onEdge = false;
      for (size_t i = 0; i < p.size() && inside; ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        // The cross product tells on which side of the edge the centre lies. For the edge (2,3) to
        // (7,3) and the centre (2.5,3.5) it is 5 * 0.5 = 2.5, so positive.
        const float cr = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
        const int s = cr > 0 ? 1 : (cr < 0 ? -1 : 0);
        // Zero means on the edge's line, which also runs on beyond its two corners, so the
        // remaining edges still decide whether the centre is inside.
        if (s == 0) {
          onEdge = true;
          continue;
        }
        // The first side found sets the winding, and a later edge that disagrees puts the centre
        // outside.
        if (sign == 0) sign = s;
        inside = s == sign;
      }
      if (inside) c[{x, y}] = onEdge ? 0 : 1;
    }
  return c;
}

TEST(ConvexSpans, CoverThePixelsWhoseCentresAreInside) {
  struct Case {
    std::string name;
    std::vector<Vec2> polygon;
  };
  const std::vector<Case> cases = {
      {"whole pixels", {{2, 3}, {7, 3}, {7, 6}, {2, 6}}},
      {"between centres", {{2.2f, 3.7f}, {7.4f, 3.7f}, {7.4f, 6.2f}, {2.2f, 6.2f}}},
      {"turned square", {{10, 2}, {18, 10}, {10, 18}, {2, 10}}},
      {"thin sliver", {{1, 1}, {19, 2.5f}, {1, 2}}},
      {"clockwise octagon", {{6, 2}, {2, 6}, {2, 12}, {6, 16}, {12, 16}, {16, 12}, {16, 6}, {12, 2}}},
  };
  for (const Case& c : cases) {
    Coverage got;
    cover(c.polygon, got);
    for (const auto& [px, n] : got) EXPECT_EQ(n, 1) << c.name << " covers (" << px.first << "," << px.second << ") twice";
    const Coverage want = centresInside(c.polygon, 24, 24);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        auto it = want.find({x, y});
        if (it != want.end() && it->second == 0) continue;  // on an edge
        EXPECT_EQ(got.count({x, y}), want.count({x, y})) << c.name << " at (" << x << "," << y << ")";
      }
  }
  Coverage exact;
  cover({{2, 3}, {7, 3}, {7, 6}, {2, 6}}, exact);
  // Centres 2.5 to 6.5 across and 3.5 to 5.5 down give 5 * 3 pixels.
  EXPECT_EQ(exact.size(), 15u) << "a 5x3 pixel rectangle";
  EXPECT_EQ(exact.begin()->first, std::make_pair(2, 3));
  EXPECT_EQ(exact.rbegin()->first, std::make_pair(6, 5));
}

TEST(ConvexSpans, ShapesSharingAnEdgeCoverEachPixelOnce) {
  // A convex polygon cut into a fan: the pieces together cover the whole exactly once.
  std::vector<Vec2> whole;
  for (int i = 0; i < 9; ++i) {
    const float a = 0.3f + 6.2831853f * static_cast<float>(i) / 9.0f;
    whole.push_back({20 + 15.3f * std::cos(a), 20 + 13.7f * std::sin(a)});
  }
  Coverage pieces, once;
  // Nine corners make seven triangles around corner 0. A pixel on a shared edge that both
  // neighbours claimed would count 2 against 1 in the whole, and one that neither claimed would be
  // missing.
  for (size_t i = 1; i + 1 < whole.size(); ++i) cover({whole[0], whole[i], whole[i + 1]}, pieces);
  cover(whole, once);
  EXPECT_EQ(pieces, once);
}

TEST(ConvexSpans, RowsOutsideTheBandAreLeftOut) {
  Coverage c;
  // The lower bound of the band is included and the upper one is not: rows 3, 4, 5 and 6 of ten
  // pixels make 40.
  cover({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, c, 3, 7);
  ASSERT_EQ(c.size(), 40u);
  EXPECT_EQ(c.begin()->first.second, 3);
  EXPECT_EQ(c.rbegin()->first.second, 6);
  Coverage none;
  // The triangle is 0.2 high, while the first row of centres lies at 0.5.
  cover({{0, 0}, {10, 0}, {5, 0.2f}}, none);
  EXPECT_TRUE(none.empty()) << "no pixel centre row inside";
}

}  // namespace
}  // namespace rf::ui
