// Hit testing and what pointers, keys and text do to buttons, toggles, scroll views and
// text fields. The window is the reference size, so window pixels are reference units.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/input.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"

namespace rf::ui {
namespace {

// Gives each test an empty interface at the reference size. Input goes in through the root, as it
// does in the game, and not straight to the widgets.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() { ui.setWindowSize(720, 1280); }
  // Press and release at one point with no frame between them; pointer 0 is the mouse.
  void tap(Vec2 p, int id = 0) {
    ui.pointerDown(p, id);
    ui.pointerUp(p, id);
  }
  /// Runs frames of 1/60 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) ui.update(1.0f / 60, 1.0f / 60);
  }
  UiRoot ui;
};

// Hit testing ---------------------------------------------------------------------------

using HitTest = UiFixture;

// Three rules decide, in this order: hidden widgets are out, a higher z order wins, and among
// equals the one added later wins. The steps change one of them at a time over the same overlap
// point.
TEST_F(HitTest, TheTopmostShownTargetWins) {
  auto& under = ui.add<Panel>("under");
  under.place({0, 0}, {100, 100}, {200, 200});
  auto& over = ui.add<Panel>("over");
  over.place({0, 0}, {200, 200}, {200, 200});  // overlaps (200..300, 200..300)
  Vec2 overlap{250, 250};

  EXPECT_EQ(ui.hitTest(overlap), &over);  // added later, drawn later
  EXPECT_EQ(ui.hitTest({150, 150}), &under);
  under.setZOrder(1);
  EXPECT_EQ(ui.hitTest(overlap), &under);
  over.setZOrder(2);
  EXPECT_EQ(ui.hitTest(overlap), &over);
  over.setVisible(false);
  EXPECT_EQ(ui.hitTest(overlap), &under);
  under.setVisible(false);
  EXPECT_EQ(ui.hitTest(overlap), nullptr);
}

// Both panels keep the same z order; bringToFront changes just their order as siblings. The list
// from drawOrder runs from back to front, so its last entry is the one a press hits.
TEST_F(HitTest, BringToFrontReordersSiblingsOfTheSameZOrder) {
  auto& a = ui.add<Panel>("a");
  a.place({0, 0}, {0, 0}, {300, 300});
  auto& b = ui.add<Panel>("b");
  b.place({0, 0}, {0, 0}, {300, 300});
  EXPECT_EQ(ui.hitTest({10, 10}), &b);
  a.bringToFront();
  EXPECT_EQ(ui.hitTest({10, 10}), &a);
  std::vector<Widget*> order = ui.root().drawOrder();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order.back(), &a);
}

TEST_F(HitTest, ChildrenOfHiddenParentsAndNonTargetsAreSkipped) {
  auto& button = ui.add<Button>("button", "Go");
  button.place({0, 0}, {0, 0}, {300, 100});
  // The caption covers the button but is not a target: the press reaches the button.
  EXPECT_EQ(ui.hitTest({150, 50}), &button);

  auto& group = ui.add<Widget>("group");
  group.stretch();
  auto& cover = group.add<Panel>("cover");
  cover.stretch();
  EXPECT_EQ(ui.hitTest({150, 50}), &cover);
  // The cover's own visible flag is not touched: hiding the parent is enough to take it out of the
  // hit test.
  group.setVisible(false);
  EXPECT_EQ(ui.hitTest({150, 50}), &button);
}

// The bar reaches 200 along its axis and 20 to either side. The point 150 to the right of the
// middle lies about 106 from the turned axis, so it misses. The point 100 right and 100 up lies on
// the axis, about 141 from the middle, so it hits.
TEST_F(HitTest, FollowsRotationNotTheBoundingBox) {
  auto& bar = ui.add<Panel>("bar");
  bar.place({0.5f, 0.5f}, {0, 0}, {400, 40});
  bar.setRotation(45);
  EXPECT_EQ(ui.hitTest({360, 640}), &bar);
  // Inside the unrotated rectangle, off the turned bar.
  EXPECT_EQ(ui.hitTest({360 + 150, 640}), nullptr);
  // Along the turned bar: counter-clockwise on screen goes up and to the right.
  EXPECT_EQ(ui.hitTest({360 + 100, 640 - 100}), &bar);
}

// The item covers y 250 to 350 and the viewport ends at 300. Both points are within the item, but
// the second is clipped away.
TEST_F(HitTest, ClippingViewsHideTheirContentOutsideTheViewport) {
  auto& view = ui.add<ScrollView>("view");
  view.place({0, 0}, {0, 0}, {300, 300});
  auto& item = view.content().add<Button>("item");
  item.place({0, 0}, {0, 250}, {100, 100});  // half below the viewport
  EXPECT_EQ(ui.hitTest({50, 280}), &item);
  EXPECT_EQ(ui.hitTest({50, 320}), nullptr);
}

// destroy() just marks the widget: lookups and hit tests skip it from then on, while it stays in
// the child list until the next update removes it. After that frame the reference must not be
// used.
TEST_F(HitTest, DestroyedWidgetsStopAtOnceAndLeaveAfterTheUpdate) {
  auto& a = ui.add<Panel>("a");
  a.place({0, 0}, {0, 0}, {300, 300});
  a.destroy();
  EXPECT_EQ(ui.hitTest({10, 10}), nullptr);
  EXPECT_EQ(ui.find("a"), nullptr);
  EXPECT_EQ(ui.root().children().size(), 1u);
  frames(1);
  EXPECT_TRUE(ui.root().children().empty());
}

// Buttons -------------------------------------------------------------------------------

struct ClickCase {
  // One pointer path and the number of callbacks it should cause. A path needs at least two points
  // to have separate press and release places.
  const char* what;
  std::vector<Vec2> path;  // down at the first point, moves, up at the last
  int clicks, presses, releases;
};

class ButtonClicks : public UiFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClicks, ClickNeedsPressAndReleaseOnTheButton) {
  const ClickCase& c = GetParam();
  auto& b = ui.add<Button>("b", "Go");
  b.place({0, 0}, {100, 100}, {200, 100});  // (100..300, 100..200)
  int clicks = 0, presses = 0, releases = 0;
  b.onClick = [&] { ++clicks; };
  b.onPress = [&] { ++presses; };
  b.onRelease = [&] { ++releases; };
  ui.pointerDown(c.path.front());
  // Runs over the points strictly between the first and the last, so a path of two points goes
  // from press to release without a move.
  for (size_t i = 1; i + 1 < c.path.size(); ++i) ui.pointerMove(c.path[i]);
  ui.pointerUp(c.path.back());
  EXPECT_EQ(clicks, c.clicks) << c.what;
  EXPECT_EQ(presses, c.presses) << c.what;
  EXPECT_EQ(releases, c.releases) << c.what;
  EXPECT_FALSE(b.held()) << c.what;
}

// A click depends on where the press and the release happen, not on the way between, so leaving
// and coming back still clicks. A press that started on the button gives one release wherever it
// ends. The button covers x 100 up to but not including 300, so a release at 300 is outside.
INSTANTIATE_TEST_SUITE_P(
    Paths, ButtonClicks,
    ::testing::Values(ClickCase{"press and release inside", {{150, 150}, {160, 160}}, 1, 1, 1},
                      ClickCase{"press inside, release outside", {{150, 150}, {400, 150}}, 0, 1, 1},
                      ClickCase{"press outside, release inside", {{400, 150}, {150, 150}}, 0, 0, 0},
                      ClickCase{"leave and come back", {{150, 150}, {500, 500}, {120, 190}, {120, 190}}, 1, 1, 1},
                      ClickCase{"leave and release outside", {{150, 150}, {250, 150}, {350, 150}, {350, 150}}, 0, 1, 1},
                      ClickCase{"release on the far edge is outside", {{150, 150}, {300, 150}}, 0, 1, 1}));

TEST_F(UiFixture, PressedLookWhileHeldOverTheButtonOnly) {
  auto& b = ui.add<Button>("b");
  b.place({0.5f, 0.5f}, {0, 0}, {200, 100});  // centred at (360, 640)
  b.setPivot({0, 0});                         // a corner pivot must not pull the pressed look into that corner
  // Moves the corner pivot to (260, 590), which puts the middle back at (360, 640). Without it the
  // checks below would measure from the wrong centre.
  b.setPosition({-100, -50});
  b.setColor({1, 0.5f, 0.2f, 1});
  Affine rest = b.visualToReference();
  Color restColor = b.displayColor();

  ui.pointerDown({300, 620});
  EXPECT_TRUE(b.pressedLook());
  Affine held = b.visualToReference();
  // Shrunk about its middle: the centre stays, the corner moves in by the pressed scale.
  Vec2 corner = held.apply({0, 0});
  // A pressed scale of 0.9, for example, would put the corner at 270 and 595: half the size,
  // scaled, measured back from the middle.
  EXPECT_NEAR(corner.x, 360 - 100 * b.pressedScale, 1e-3);
  EXPECT_NEAR(corner.y, 640 - 50 * b.pressedScale, 1e-3);
  EXPECT_NEAR(held.apply({100, 50}).x, 360, 1e-3);
  Color c = b.displayColor();
  EXPECT_FLOAT_EQ(c.r, restColor.r * b.pressedTint.r);
  EXPECT_FLOAT_EQ(c.g, restColor.g * b.pressedTint.g);
  // The hit area does not shrink with the look.
  EXPECT_NEAR(b.localToReference().apply({0, 0}).x, 260, 1e-3);

  ui.pointerMove({600, 640});  // dragged off
  // The hold and the look are separate: dragging off drops the look but keeps the press, so coming
  // back restores it.
  EXPECT_TRUE(b.held());
  EXPECT_FALSE(b.pressedLook());
  EXPECT_NEAR(b.visualToReference().apply({0, 0}).x, rest.apply({0, 0}).x, 1e-3);
  EXPECT_EQ(b.displayColor(), restColor);

  ui.pointerMove({360, 640});
  EXPECT_TRUE(b.pressedLook());
  ui.pointerUp({360, 640});
  EXPECT_FALSE(b.pressedLook());
  EXPECT_EQ(b.displayColor(), restColor);
}

// The release is hit-tested afresh. The popup now lies over the point, so the button is no longer
// under the pointer even though it still owned the press.
TEST_F(UiFixture, ReleaseOverAWidgetThatCameOnTopDoesNotClick) {
  auto& b = ui.add<Button>("b");
  b.place({0, 0}, {0, 0}, {200, 100});
  int clicks = 0;
  b.onClick = [&] { ++clicks; };
  ui.pointerDown({50, 50});
  auto& popup = ui.add<Panel>("popup");
  popup.place({0, 0}, {0, 0}, {400, 400});
  ui.pointerUp({50, 50});
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiFixture, ButtonHiddenWhileHeldDoesNotClickButStillReleases) {
  // The launch control hides itself when the dismount starts; its release must still arrive.
  auto& b = ui.add<Button>("dismount");
  b.place({0, 0}, {0, 0}, {200, 100});
  int clicks = 0, releases = 0;
  b.onClick = [&] { ++clicks; };
  b.onRelease = [&] { ++releases; };
  // Hiding inside the press callback takes the button out of hit testing, so the release can reach
  // it just because the pointer remembers who took the press. The click needs a hit as well and is
  // withheld.
  b.onPress = [&] { b.setVisible(false); };
  ui.pointerDown({50, 50});
  ui.pointerUp({50, 50});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(releases, 1);
}

TEST_F(UiFixture, DisabledButtonsBlockButDoNotAct) {
  auto& below = ui.add<Button>("below");
  below.place({0, 0}, {0, 0}, {200, 100});
  auto& b = ui.add<Button>("b");
  b.place({0, 0}, {0, 0}, {200, 100});
  int clicksBelow = 0, clicks = 0;
  below.onClick = [&] { ++clicksBelow; };
  b.onClick = [&] { ++clicks; };
  b.setInteractable(false);
  // The press counts as taken although nothing happens. If the disabled button let it through, the
  // one below would click.
  EXPECT_TRUE(ui.pointerDown({50, 50}));
  EXPECT_FALSE(b.pressedLook());
  ui.pointerUp({50, 50});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(clicksBelow, 0);
}

// Each pointer id has its own press, so a finger on one button and the mouse on another do not
// disturb each other. The touch flag makes no difference to what a button does.
TEST_F(UiFixture, MouseAndFingersAreTheSameAndIndependent) {
  auto& a = ui.add<Button>("a");
  a.place({0, 0}, {0, 0}, {200, 100});
  auto& b = ui.add<Button>("b");
  b.place({0, 0}, {300, 0}, {200, 100});
  int ca = 0, cb = 0;
  a.onClick = [&] { ++ca; };
  b.onClick = [&] { ++cb; };

  // A finger holds a while the mouse clicks b.
  EXPECT_TRUE(ui.pointer({PointerPhase::Down, {50, 50}, 1, true}));
  tap({350, 50}, 0);
  EXPECT_EQ(cb, 1);
  EXPECT_TRUE(a.held());
  EXPECT_TRUE(ui.pointer({PointerPhase::Up, {60, 60}, 1, true}));
  EXPECT_EQ(ca, 1);
  // A second finger on a held button does not take it over.
  ui.pointerDown({50, 50}, 1);
  // The button belongs to finger 1 until that finger lifts. The press and release of finger 2
  // change nothing, and the click comes with finger 1's release.
  ui.pointerDown({50, 50}, 2);
  ui.pointerUp({50, 50}, 2);
  EXPECT_EQ(ca, 1);
  ui.pointerUp({50, 50}, 1);
  EXPECT_EQ(ca, 2);
}

// The return value says whether the interface took the event. The game gets the press and release
// on empty space, while both halves of a press on a button stay with the interface.
TEST_F(UiFixture, PressOnNothingIsLeftToTheGame) {
  auto& b = ui.add<Button>("b");
  b.place({0, 0}, {0, 0}, {200, 100});
  EXPECT_FALSE(ui.pointerDown({500, 500}));
  EXPECT_FALSE(ui.pointerUp({500, 500}));
  EXPECT_TRUE(ui.pointerDown({50, 50}));
  EXPECT_TRUE(ui.pointerUp({50, 50}));
}

TEST_F(UiFixture, CancelledPointersNeverClick) {
  auto& b = ui.add<Button>("b");
  b.place({0, 0}, {0, 0}, {200, 100});
  int clicks = 0, cancels = 0;
  b.onClick = [&] { ++clicks; };
  b.onCancel = [&] { ++cancels; };
  ui.pointerDown({50, 50}, 3);
  ui.cancelAllPointers();
  // The pointer was forgotten at the cancel, so its late release is not taken and cannot click.
  // The button hears of the cancel through its own callback, once.
  EXPECT_FALSE(ui.pointerUp({50, 50}, 3));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(b.held());
}

TEST_F(UiFixture, AClickMayDestroyItsOwnScreen) {
  auto& screen = ui.add<Panel>("screen");
  screen.stretch();
  auto& close = screen.add<Button>("close");
  close.place({0, 0}, {0, 0}, {200, 100});
  // The button lies inside the screen it destroys, so removal has to wait until its callback has
  // returned. No frame is run here: the tree is already empty after the tap, so the input call
  // clears up by itself.
  close.onClick = [&] { screen.destroy(); };
  tap({50, 50});
  EXPECT_EQ(ui.find("screen"), nullptr);
  EXPECT_TRUE(ui.root().children().empty());
  EXPECT_EQ(ui.hitTest({50, 50}), nullptr);
}

// The toggle starts on, so two taps report off and then on. The third press ends away from it and
// does not flip it.
TEST_F(UiFixture, TogglesFlipOnClickAndReport) {
  auto& t = ui.add<Toggle>("sound", true);
  t.place({0, 0}, {0, 0}, {120, 64});
  std::vector<bool> seen;
  t.onChanged = [&](bool on) { seen.push_back(on); };
  tap({60, 32});
  tap({60, 32});
  ui.pointerDown({60, 32});
  ui.pointerUp({400, 400});  // not a click
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(t.isOn());
  // The second argument turns the report off, so code can set the state without calling its own
  // handler; the list stays at two.
  t.setOn(false, false);
  EXPECT_EQ(seen.size(), 2u);
}

// A drag is reported as the step from the last point, with no threshold to pass first. The steps
// add up to the whole way: 1 + 9 + 390 is the 400 from x 100 to 500. The release point counts as
// movement too, which is where the last step of 390 comes from.
TEST_F(UiFixture, DragAreasReportEveryMoveFromTheFirstPixel) {
  auto& area = ui.add<DragArea>("pad");
  area.place({0, 0}, {0, 0}, {400, 400});
  std::vector<Vec2> pressed, moved;
  std::vector<bool> released;
  area.onPress = [&](Vec2 p) { pressed.push_back(p); };
  area.onDrag = [&](Vec2 d) { moved.push_back(d); };
  area.onRelease = [&](bool inside) { released.push_back(inside); };
  ui.pointerDown({100, 100});
  ui.pointerMove({101, 100});
  ui.pointerMove({101, 100});  // no movement, no report
  ui.pointerMove({110, 95});
  ui.pointerUp({500, 95});  // let go off the area
  EXPECT_EQ(pressed, (std::vector<Vec2>{{100, 100}}));
  EXPECT_EQ(moved, (std::vector<Vec2>{{1, 0}, {9, -5}, {390, 0}}));
  EXPECT_EQ(released, (std::vector<bool>{false}));
  ui.pointerDown({50, 50});
  // A cancel is reported as a release outside the area, so the receiver needs no third case to end
  // its drag.
  ui.cancelAllPointers();
  EXPECT_EQ(released, (std::vector<bool>{false, false}));
  EXPECT_FALSE(area.held());
}

TEST_F(UiFixture, ScriptsNameAPointByAShownWidget) {
  // The menu covers x 60 to 660 and y 980 to 1180. The button's right edge is 20 in from the
  // menu's, at 640, which puts its centre at (540, 1080).
  auto& menu = ui.add<Panel>("menu");
  menu.place({0.5f, 1}, {0, -100}, {600, 200});  // bottom centre
  auto& ready = menu.add<Button>("ready");
  ready.place({1, 0.5f}, {-20, 0}, {200, 100});
  std::optional<Vec2> c = ui.visibleCentre("ready");
  ASSERT_TRUE(c.has_value());
  EXPECT_NEAR(c->x, 360 + 300 - 20 - 100, 1e-3);
  EXPECT_NEAR(c->y, 1280 - 100 - 100, 1e-3);
  int clicks = 0;
  ready.onClick = [&] { ++clicks; };
  // visibleCentre answers in reference units, while pointers come in window pixels, so the point
  // has to be converted before the tap.
  tap(ui.fit().toWindow(*c));
  EXPECT_EQ(clicks, 1);
  // A hidden parent makes the name unusable just as an unknown name does, so a script cannot tap
  // something that is not shown.
  menu.setVisible(false);
  EXPECT_FALSE(ui.visibleCentre("ready").has_value());
  EXPECT_FALSE(ui.visibleCentre("nothing").has_value());
}

// Grids ---------------------------------------------------------------------------------

TEST_F(UiFixture, GridsLayOutShownChildrenAndCentreShortLines) {
  auto& g = ui.add<Grid>("row");
  g.place({0, 0}, {0, 0}, {600, 100});
  // Cells are larger than the 80-unit buttons, so the layout is checked by centres: a button sits
  // in the middle of its cell.
  g.cellSize = {100, 100};
  std::vector<Button*> b;
  for (int i = 0; i < 3; ++i) {
    b.push_back(&g.add<Button>("b" + std::to_string(i)));
    b.back()->setSize({80, 80});
  }
  frames(1);  // lays out on the first update after children arrive
  // Three 100-wide cells centred in 600: 150..450.
  EXPECT_NEAR(b[0]->centre().x, 200, 1e-3);
  EXPECT_NEAR(b[1]->centre().x, 300, 1e-3);
  EXPECT_NEAR(b[2]->centre().x, 400, 1e-3);
  EXPECT_NEAR(b[0]->centre().y, 50, 1e-3);

  // Two cells are left, 200 wide together, centred in 600 as 200 to 400. Their middles are 250 and
  // 350.
  b[1]->setVisible(false);
  frames(1);  // a hidden child gives up its cell
  EXPECT_NEAR(b[0]->centre().x, 250, 1e-3);
  EXPECT_NEAR(b[2]->centre().x, 350, 1e-3);

  // With one child a line the two shown buttons stack in two rows, and the zero alignment puts
  // them in the top left corner. reposition() applies the changed settings at once, without
  // waiting for a frame.
  g.maxPerLine = 1;
  g.arrangement = Grid::Arrangement::Horizontal;
  g.alignment = {0, 0};
  g.reposition();
  EXPECT_NEAR(b[0]->centre().x, 50, 1e-3);
  EXPECT_NEAR(b[2]->centre().y, 150, 1e-3);
  EXPECT_EQ(g.contentSize(), (Vec2{100, 200}));
}

// Scroll views --------------------------------------------------------------------------

class ScrollFixture : public UiFixture {
 protected:
  // The body makes the content 2000 high in a 500 high view, so there are 1500 units to scroll.
  // The button lies at y 100 to 200 on top of it, ready for the tests where a drag competes with a
  // click.
  ScrollFixture() {
    view = &ui.add<ScrollView>("list");
    view->place({0, 0}, {0, 0}, {400, 500});
    auto& body = view->content().add<Panel>("body");
    body.place({0, 0}, {0, 0}, {400, 2000});
    item = &view->content().add<Button>("item");
    item->place({0, 0}, {0, 100}, {400, 100});
    item->onClick = [this] { ++clicks; };
  }
  /// Drags from `from` by `by` in `steps` moves, one frame each; releases if asked.
  void drag(Vec2 from, Vec2 by, int steps, bool release = true) {
    // One frame follows every move, because the view needs time to pass to turn movement into
    // velocity. The release comes at the last point, so it adds no movement of its own.
    ui.pointerDown(from);
    for (int i = 1; i <= steps; ++i) {
      ui.pointerMove(from + by * (static_cast<float>(i) / steps));
      frames(1);
    }
    if (release) ui.pointerUp(from + by);
  }
  // Both belong to the interface's tree; the fixture just points at them.
  ScrollView* view;
  Button* item;
  int clicks = 0;
};

// Offsets are zero or negative: 500 - 2000 = -1500 at the far end. The content is as wide as the
// view, so x has no room at all. Values beyond either end are pulled back to it.
TEST_F(ScrollFixture, BoundsComeFromTheContent) {
  EXPECT_EQ(view->contentSize(), (Vec2{400, 2000}));
  EXPECT_EQ(view->minOffset(), (Vec2{0, -1500}));
  view->setContentOffset({-50, -4000});
  EXPECT_EQ(view->contentOffset(), (Vec2{0, -1500}));
  view->setContentOffset({0, 300});
  EXPECT_EQ(view->contentOffset(), (Vec2{0, 0}));
}

TEST_F(ScrollFixture, AFlingCoastsSlowsAndStopsAtTheEnd) {
  drag({200, 480}, {0, -450}, 3);  // fast: 450 units in 3 frames
  float after = view->contentOffset().y;
  EXPECT_NEAR(after, -450, 1e-3);
  // 150 units a frame is about 9000 a second, so the bound here is loose on purpose: it asks for a
  // real fling, not for an exact figure.
  EXPECT_LT(view->velocity().y, -1000);
  float last = after, lastSpeed = -view->velocity().y;
  bool coasted = false;
  // Up to ten seconds of frames, far more than the remaining 1050 units need. In each the offset
  // must stay in bounds and not turn back, and the speed must fall for as long as there is any.
  for (int i = 0; i < 600; ++i) {
    frames(1);
    float y = view->contentOffset().y;
    ASSERT_GE(y, -1500 - 1e-3) << "left the bounds in frame " << i;
    ASSERT_LE(y, last + 1e-3) << "turned back in frame " << i;
    float speed = -view->velocity().y;
    if (speed > 0) {
      ASSERT_LT(speed, lastSpeed) << "sped up in frame " << i;
    }
    coasted |= y < last;
    last = y;
    lastSpeed = speed;
  }
  EXPECT_TRUE(coasted);
  EXPECT_NEAR(view->contentOffset().y, -1500, 1e-3);  // hit the end
  EXPECT_EQ(view->velocity(), (Vec2{0, 0}));
  EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollFixture, AGentleFlingStopsBeforeTheEndAndATouchStopsIt) {
  drag({200, 450}, {0, -60}, 6);  // 10 units a frame
  for (int i = 0; i < 20; ++i) frames(1);
  float mid = view->contentOffset().y;
  EXPECT_LT(mid, -60);  // coasted on
  ASSERT_NE(view->velocity().y, 0);
  // A press alone ends the coasting, before any move or release. The ten frames after it show that
  // the content stays put while it is held.
  ui.pointerDown({200, 300});
  EXPECT_EQ(view->velocity(), (Vec2{0, 0}));
  frames(10);
  EXPECT_FLOAT_EQ(view->contentOffset().y, mid);
  ui.pointerUp({200, 300});

  // Without inertia the content stops where it is released.
  view->inertia = false;
  // The same kind of drag as above, but the offset at the release is also the final one, because
  // no velocity is carried over.
  drag({200, 450}, {0, -90}, 3);
  float released = view->contentOffset().y;
  frames(30);
  EXPECT_FLOAT_EQ(view->contentOffset().y, released);
}

// With no overscroll set, pulling 400 down from the start moves nothing, and the frames afterwards
// show no leftover motion.
TEST_F(ScrollFixture, DraggingPastTheStartIsClamped) {
  drag({200, 100}, {0, 400}, 4);
  frames(60);
  EXPECT_EQ(view->contentOffset(), (Vec2{0, 0}));
}

TEST_F(ScrollFixture, WithOverscrollADragPastEitherEndStretchesAndSpringsBack) {
  view->overscroll = 150;
  view->springSeconds = 0.1f;
  struct Case {
    const char* what;
    Vec2 from, by;
    float end, pulled;
  };
  // Past the start by 200 at half pace is 100; by 400 it stops at the overscroll.
  for (const Case& c : {Case{"start", {200, 100}, {0, 200}, 0, 100}, Case{"start far", {200, 100}, {0, 400}, 0, 150},
                        Case{"end", {200, 450}, {0, -200}, -1500, -1600}}) {
    SCOPED_TRACE(c.what);
    // The first two cases need the content at its start and find it there, since each case ends
    // only once it has settled back; the last is moved to the far end first. There a pull of 200
    // gives 100, so -1600.
    if (c.end < 0) view->setContentOffset({0, c.end});
    // Not released yet, so the stretched offset can be read before the spring starts to pull.
    drag(c.from, c.by, 8, /*release=*/false);
    EXPECT_NEAR(view->contentOffset().y, c.pulled, 1) << "held past the end";
    ui.pointerUp(c.from + c.by);
    float last = view->contentOffset().y;
    int settled = -1;
    for (int i = 0; i < 60 && settled < 0; ++i) {
      frames(1);
      const float y = view->contentOffset().y;
      // The distance to the end may shrink or stay but not grow, which rules out a bounce to the
      // other side that goes further than the last step.
      ASSERT_LE(std::fabs(y - c.end), std::fabs(last - c.end) + 1e-3) << "moved away from the end in frame " << i;
      // An exact comparison: the spring has to land on the end itself, not just come ever closer.
      // Until then settled stays at -1, which fails the first check below.
      if (y == c.end) settled = i;
      last = y;
    }
    EXPECT_GT(settled, 3) << "it springs back over several frames, not at once";
    EXPECT_LT(settled, 40) << "and settles within about half a second";
  }
}

TEST_F(ScrollFixture, ADragTakesThePressFromAButtonInTheList) {
  int cancels = 0;
  item->onCancel = [&] { ++cancels; };
  // Under the threshold: still a click.
  ui.pointerDown({200, 150});
  // Two units short of the threshold, so the press stays with the button and the list does not
  // move.
  ui.pointerMove({200, 150 - ui.dragThreshold + 2});
  ui.pointerUp({200, 150 - ui.dragThreshold + 2});
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(view->contentOffset().y, 0);
  // Past it: a scroll, and the button lets go.
  drag({200, 150}, {0, -40}, 4);
  EXPECT_EQ(clicks, 1);
  // The pointer is still over the button at the end, even after the content has moved by 40, so it
  // is the cancel that prevents the click and not the place of the release. The offset holds the
  // whole 40 units: the part spent reaching the threshold is not lost.
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(item->held());
  EXPECT_NEAR(view->contentOffset().y, -40, 1e-3);
}

/// Takes the right mouse button's presses and keeps what it was given.
class SecondaryPad : public Widget {
 public:
  using Widget::Widget;
  // Copies of the press details, kept so they can be checked after the input call has ended.
  std::vector<PointerInfo> presses;

 protected:
  // Right presses are offered just to widgets that say yes here; the list and its button do not,
  // so they are passed over.
  bool acceptsSecondary() const override { return true; }
  bool onPointerDown(const PointerInfo& info) override {
    presses.push_back(info);
    return true;
  }
};

TEST_F(ScrollFixture, TheRightButtonNeitherScrollsNorClicksAndReachesOnlyWhatTakesIt) {
  // Without inertia, setting the offset back to zero below holds, and no leftover motion can be
  // taken for a scroll by the right button. The left drag comes first to show that this gesture
  // does scroll.
  view->inertia = false;
  drag({200, 150}, {0, -200}, 4);
  ASSERT_NEAR(view->contentOffset().y, -200, 1e-3) << "the left button scrolls";
  view->setContentOffset({0, 0});
  // The right button over the list: no scroll, no click, the press goes nowhere.
  ui.pointerDown({200, 150}, kRightMousePointer);
  for (int i = 1; i <= 4; ++i) {
    ui.pointerMove({200, 150 - 50.0f * i}, kRightMousePointer);
    frames(1);
  }
  ui.pointerUp({200, -50}, kRightMousePointer);
  frames(30);
  EXPECT_FLOAT_EQ(view->contentOffset().y, 0);
  tap({200, 150}, kRightMousePointer);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(item->held());
  // A widget that takes the button gets the press, marked as the right one; a left
  // press on it is an ordinary one.
  auto& pad = view->content().add<SecondaryPad>("pad");
  pad.place({0, 0}, {0, 300}, {400, 100});
  // Makes the pad count in hit testing. It was added last, so it lies above the body panel, and at
  // offset zero it covers y 300 to 400 on screen.
  pad.setRaycastTarget(true);
  tap({200, 350}, kRightMousePointer);
  tap({200, 350});
  ASSERT_EQ(pad.presses.size(), 2u);
  EXPECT_EQ(pad.presses[0].pointerId, kRightMousePointer);
  EXPECT_TRUE(pad.presses[0].secondary);
  EXPECT_EQ(pad.presses[1].pointerId, 0);
  EXPECT_FALSE(pad.presses[1].secondary);
}

// Negative steps move towards the end of the list. The hundred steps back would go far past the
// start and are cut to zero. A wheel turn away from the list is reported as not taken, so the game
// may use it.
TEST_F(ScrollFixture, WheelStepsScrollWithinBounds) {
  EXPECT_TRUE(ui.wheel({200, 200}, -2));
  EXPECT_FLOAT_EQ(view->contentOffset().y, -2 * view->wheelStep);
  ui.wheel({200, 200}, 100);
  EXPECT_FLOAT_EQ(view->contentOffset().y, 0);
  EXPECT_FALSE(ui.wheel({600, 1000}, -1));  // not over the list
}

// Text fields ---------------------------------------------------------------------------

class TextFixture : public UiFixture {
 protected:
  // The limit of 6 is what the length cases below are built around. Changes are collected in
  // order, which also shows when an action reports nothing.
  TextFixture() {
    field = &ui.add<TextInput>("name", 6);
    field->place({0, 0}, {0, 0}, {400, 80});
    field->onChanged = [this](const std::string& s) { changes.push_back(s); };
  }
  // Sets the key alone and leaves the other fields at their defaults.
  KeyEvent key(Key k) {
    KeyEvent e;
    e.key = k;
    return e;
  }
  TextInput* field;
  std::vector<std::string> changes;
};

// Text is refused until a press has given the field the focus, and the root's wish for text input
// follows that focus. A press on empty space takes it away but keeps what was typed.
TEST_F(TextFixture, TypingNeedsFocusFromAPress) {
  EXPECT_FALSE(ui.text("abc"));
  EXPECT_FALSE(ui.wantsTextInput());
  tap({100, 40});
  EXPECT_TRUE(field->focused());
  EXPECT_TRUE(ui.wantsTextInput());
  EXPECT_TRUE(ui.text("ab"));
  EXPECT_EQ(field->text(), "ab");
  // A press elsewhere takes the focus away.
  tap({600, 600});
  EXPECT_FALSE(field->focused());
  EXPECT_FALSE(ui.text("c"));
  EXPECT_EQ(field->text(), "ab");
}

// The strings arrive as separate text events, so the limit is also tested against what the field
// already holds.
struct LengthCase {
  const char* what;
  std::vector<std::string> typed;
  std::string expected;
};

class TextLength : public TextFixture, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(TextLength, MaxLengthCountsCodePoints) {
  field->focus();
  for (auto& t : GetParam().typed) ui.text(t);
  EXPECT_EQ(field->text(), GetParam().expected) << GetParam().what;
  // The caret counts code points as well. The Cyrillic word has 6 of them but 12 bytes, so a byte
  // count would cut the text at half and could split a letter elsewhere.
  EXPECT_EQ(field->caret(), utf8Length(GetParam().expected)) << GetParam().what;
}

// Input that is too long is cut to what fits instead of being refused as a whole. In the Chinese
// case two characters are there already, so four of the next six get in. Tabs and line breaks are
// taken out and do not use up room.
INSTANTIATE_TEST_SUITE_P(Inputs, TextLength,
                         ::testing::Values(LengthCase{"fits", {"abc"}, "abc"},
                                           LengthCase{"one paste too long", {"abcdefgh"}, "abcdef"},
                                           LengthCase{"typed past the end", {"abcd", "e", "f", "g"}, "abcdef"},
                                           LengthCase{"cyrillic", {"Привет, мир"}, "Привет"},
                                           LengthCase{"chinese", {"你好", "世界和平万岁"}, "你好世界和平"},
                                           LengthCase{"control characters dropped", {"a\tb\nc"}, "abc"}));

TEST_F(TextFixture, EditingAtTheCaret) {
  field->focus();
  ui.text("abcd");
  ui.key(key(Key::Left));
  ui.key(key(Key::Left));
  // The caret is at 2 after two steps left. Four characters are there, so X and Y fit and Z is
  // dropped, and the caret moves on to 4, behind what was inserted.
  ui.text("XYZ");  // room for two only
  EXPECT_EQ(field->text(), "abXYcd");
  EXPECT_EQ(field->caret(), 4u);
  // Backspace takes the Y before the caret; Delete at the start then takes the a after it.
  ui.key(key(Key::Backspace));
  EXPECT_EQ(field->text(), "abXcd");
  ui.key(key(Key::Home));
  ui.key(key(Key::Delete));
  EXPECT_EQ(field->text(), "bXcd");
  ui.key(key(Key::End));
  ui.key(key(Key::Backspace));
  EXPECT_EQ(field->text(), "bXc");
  EXPECT_EQ(changes, (std::vector<std::string>{"abcd", "abXYcd", "abXcd", "bXcd", "bXc"}));
  // Backspace at the start changes nothing.
  ui.key(key(Key::Home));
  ui.key(key(Key::Backspace));
  // Moving the caret, or deleting where there is nothing to delete, gives no report: five edits,
  // five entries.
  EXPECT_EQ(changes.size(), 5u);
}

TEST_F(TextFixture, EnterSubmitsAndLeavesAndOtherKeysGoToTheGame) {
  std::string submitted;
  field->onSubmit = [&](const std::string& s) { submitted = s; };
  KeyEvent escape = key(Key::Escape);
  EXPECT_FALSE(ui.key(escape));  // nothing focused: the game's key
  field->focus();
  ui.text("Ann");
  // Enter hands over the text and drops the focus in one step, so the next key goes to the game
  // again.
  EXPECT_TRUE(ui.key(key(Key::Enter)));
  EXPECT_EQ(submitted, "Ann");
  EXPECT_FALSE(field->focused());
}

TEST_F(TextFixture, LoweringTheLimitCutsTheText) {
  field->setText("abcdefgh");
  EXPECT_EQ(field->text(), "abcdef");
  // A lower limit applies to the text already there, and the caret is brought back with it so that
  // it does not point past the end. A limit of 0 means none.
  field->setMaxLength(3);
  EXPECT_EQ(field->text(), "abc");
  EXPECT_EQ(field->caret(), 3u);
  field->setMaxLength(0);
  field->setText("a long name with no limit");
  EXPECT_EQ(field->text(), "a long name with no limit");
  EXPECT_TRUE(changes.empty());  // setText is not an edit
}

}  // namespace
}  // namespace rf::ui
