// Fitting the portrait reference into windows of any shape, and the anchor/pivot layout.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"

namespace rf::ui {
namespace {

struct FitCase {
  int w, h;
  float scale;
  Vec2 offset;
};

class ScreenFitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFitTable, ScalesByTheTighterSideAndCentresTheRest) {
  const FitCase& c = GetParam();
  ScreenFit f = ScreenFit::forWindow(c.w, c.h);
  EXPECT_FLOAT_EQ(f.scale, c.scale);
  EXPECT_NEAR(f.offset.x, c.offset.x, 1e-3);
  EXPECT_NEAR(f.offset.y, c.offset.y, 1e-3);

  // The reference corners land on the content rectangle, which touches two opposite
  // window edges and is centred between the other two.
  Rect content = f.contentRect();
  Vec2 tl = f.toWindow({0, 0}), br = f.toWindow({720, 1280});
  EXPECT_NEAR(tl.x, content.x, 1e-3);
  EXPECT_NEAR(br.y, content.y + content.h, 1e-3);
  bool fillsWidth = std::fabs(content.w - c.w) < 1e-3f, fillsHeight = std::fabs(content.h - c.h) < 1e-3f;
  EXPECT_TRUE(fillsWidth || fillsHeight);
  EXPECT_NEAR(content.x, c.w - (content.x + content.w), 1e-3);
  EXPECT_NEAR(content.y, c.h - (content.y + content.h), 1e-3);

  Vec2 p{123.5f, 987.25f};
  Vec2 back = f.toReference(f.toWindow(p));
  EXPECT_NEAR(back.x, p.x, 1e-3);
  EXPECT_NEAR(back.y, p.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFitTable,
                         ::testing::Values(FitCase{720, 1280, 1.0f, {0, 0}},           // the reference itself
                                           FitCase{540, 960, 0.75f, {0, 0}},           // the default window
                                           FitCase{1080, 1920, 1.5f, {0, 0}},          // a phone
                                           FitCase{900, 600, 0.46875f, {281.25f, 0}},  // landscape: side bars
                                           FitCase{720, 2000, 1.0f, {0, 360}},         // tall: bars above and below
                                           FitCase{1000, 1280, 1.0f, {140, 0}}, FitCase{360, 1280, 0.5f, {0, 320}}));

TEST(ScreenFit, AZeroSizedWindowStaysInvertible) {
  ScreenFit f = ScreenFit::forWindow(0, 0);
  Vec2 r = f.toReference({0, 0});
  EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y));
  EXPECT_GT(f.scale, 0);
}

// A corner button must stay under the finger at every window shape: the pointer's
// window pixels go through the same fit as the drawing.
TEST(ScreenFit, PointerInWindowPixelsFindsTheSameWidgetAtEverySize) {
  const int sizes[][2] = {{540, 960}, {900, 600}, {720, 2000}, {1440, 2560}, {333, 777}};
  for (auto& s : sizes) {
    UiRoot ui;
    ui.setWindowSize(s[0], s[1]);
    auto& corner = ui.add<Button>("corner");
    corner.place({1, 1}, {-10, -10}, {100, 60});  // bottom-right, 10 units in
    int clicks = 0;
    corner.onClick = [&] { ++clicks; };
    Vec2 px = ui.fit().toWindow({720 - 60, 1280 - 40});
    EXPECT_EQ(ui.hitTest(ui.fit().toReference(px)), &corner) << s[0] << "x" << s[1];
    ui.pointerDown(px);
    ui.pointerUp(px);
    EXPECT_EQ(clicks, 1) << s[0] << "x" << s[1];
    // Just outside the button, on the reference's own edge area.
    Vec2 outside = ui.fit().toWindow({720 - 5, 1280 - 40});
    ui.pointerDown(outside);
    ui.pointerUp(outside);
    EXPECT_EQ(clicks, 1) << s[0] << "x" << s[1];
  }
}

struct PlaceCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, position, size;
  Rect expected;  // in a 400x200 parent
};

class AnchorTable : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(AnchorTable, RectFollowsAnchorsPivotAndPosition) {
  const PlaceCase& c = GetParam();
  UiRoot ui;
  auto& parent = ui.add<Widget>("parent");
  parent.place({0, 0}, {50, 80}, {400, 200});
  auto& w = parent.add<Widget>("child");
  w.setAnchors(c.anchorMin, c.anchorMax);
  w.setPivot(c.pivot);
  w.setPosition(c.position);
  w.setSize(c.size);
  Rect r = w.rect();
  EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
  EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
  EXPECT_NEAR(r.w, c.expected.w, 1e-3) << c.what;
  EXPECT_NEAR(r.h, c.expected.h, 1e-3) << c.what;
  // And in reference units, shifted by the parent's corner.
  Vec2 centre = w.centre();
  EXPECT_NEAR(centre.x, 50 + c.expected.x + c.expected.w / 2, 1e-3) << c.what;
  EXPECT_NEAR(centre.y, 80 + c.expected.y + c.expected.h / 2, 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorTable,
    ::testing::Values(
        PlaceCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 75, 100, 50}},
        PlaceCase{"top-left pivot at centre anchor",
                  {0.5f, 0.5f},
                  {0.5f, 0.5f},
                  {0, 0},
                  {10, -20},
                  {100, 50},
                  {210, 80, 100, 50}},
        PlaceCase{"bottom-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {60, 40}, {335, 155, 60, 40}},
        PlaceCase{
            "stretched across, fixed height at top", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 30}, {10, 10, 380, 30}},
        PlaceCase{"filling the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 400, 200}},
        PlaceCase{"right half", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 0, 200, 200}}));

TEST(Layout, StretchInsetsByItsMargins) {
  UiRoot ui;
  auto& parent = ui.add<Widget>("parent");
  parent.place({0, 0}, {0, 0}, {400, 200});
  auto& w = parent.add<Widget>("child");
  w.stretch(10, 20, 30, 40);
  Rect r = w.rect();
  EXPECT_FLOAT_EQ(r.x, 10);
  EXPECT_FLOAT_EQ(r.y, 20);
  EXPECT_FLOAT_EQ(r.w, 360);
  EXPECT_FLOAT_EQ(r.h, 140);
}

TEST(Layout, ChildrenFollowTheirParentsScaleAndRotation) {
  UiRoot ui;
  auto& parent = ui.add<Widget>("parent");
  parent.place({0.5f, 0.5f}, {0, 0}, {200, 100});  // centre (360, 640)
  auto& child = parent.add<Widget>("child");
  child.place({1, 0.5f}, {0, 0}, {20, 20});  // pivot on the parent's right edge
  EXPECT_NEAR(child.centre().x, 460 - 10, 1e-3);
  EXPECT_NEAR(child.centre().y, 640, 1e-3);

  // A quarter turn counter-clockwise on screen carries the right edge to the top.
  parent.setRotation(90);
  Vec2 turned = child.centre();
  EXPECT_NEAR(turned.x, 360, 1e-3);
  EXPECT_NEAR(turned.y, 640 - 90, 1e-3);

  parent.setRotation(0);
  parent.setScale(2);
  EXPECT_NEAR(child.centre().x, 360 + 2 * 90, 1e-3);
  EXPECT_NEAR(child.centre().y, 640, 1e-3);
  // The child's own pivot is its scale origin: its pivot point does not move.
  child.setScale(3);
  EXPECT_NEAR(child.centre().x, 360 + 2 * (100 - 30), 1e-3);
}

TEST(Layout, FindReachesDescendantsAndFindVisibleSkipsHiddenOnes) {
  UiRoot ui;
  auto& panel = ui.add<Panel>("panel");
  auto& hidden = panel.add<Button>("ok");
  auto& group = panel.add<Widget>("group");
  auto& shown = group.add<Button>("ok");
  hidden.setVisible(false);
  EXPECT_EQ(ui.find("ok"), &hidden);
  EXPECT_EQ(ui.findVisible("ok"), &shown);
  group.setVisible(false);
  EXPECT_EQ(ui.findVisible("ok"), nullptr);
  EXPECT_EQ(ui.find("missing"), nullptr);
}

}  // namespace
}  // namespace rf::ui
