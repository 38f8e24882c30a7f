// The editor scene in the game as the window runs it, without the window: the real
// content, a real store in a temporary folder, presses through the interface root. The
// map list, new maps, renames, deletes, touches on the map, and playing a map in the
// gameplay scene with the ways back.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/text_input.h"
#include "game/doll/doll.h"
#include "game/editor/editor_custom_maps.h"
#include "game/editor/example_maps.h"
#include "game/editor/game_editor_controller.h"
#include "game/editor/map_thumbnail.h"
#include "game/editor_data/editor_kinds.h"
#include "game/editor_data/game_data_editor_mode.h"
#include "game/editor_data/rotation_loop.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level.h"
#include "game/gameplay/template_map.h"
#include "game/ingame_ui/endgame_ui_controller.h"
#include "game/ingame_ui/ingame_ui_controller.h"
#include "game/props/saw.h"
#include "tests/game/menu/menu_fixture.h"

namespace rf::testing {
namespace {

namespace fs = std::filesystem;

// Drives the editor scene through widget names and pointer events, then checks what came of it in
// three places: the widgets on screen, the editor's model, and the store's headers and files in
// the temporary folder. Tests start from openEditor, and many go on with newMap, which leaves the
// build panel open on the new map; the tab button then brings in the palette whose entries place
// objects. Presses and moves are followed by frames before their results are read, because slides,
// dialogs and scene changes play out over time. Points handed to the helpers are in reference
// units and are converted to window coordinates at the last moment.
class EditorSceneTest : public MenuTest {
 protected:
  // The network state is fixed when the fixture is constructed, so a test that needs another one
  // derives its own fixture and passes the value here.
  explicit EditorSceneTest(NetworkOverride network = NetworkOverride::Online) : MenuTest(network) {}

  // Dereferences the instance unchecked, so it may only be used while the engine has its store.
  GameDataEditorMode& maps() { return *GameDataEditorMode::instance(game.engine()); }
  // The game mode is set before the scene is built. It may be called again within a test to start
  // the scene anew over the same store. The ASSERT only leaves this helper, not the calling test.
  void openEditor() {
    GameData::of(game.engine()).gameMode = GameMode::EDITOR;
    ASSERT_TRUE(flow.build("gameplayeditormode"));
    frames(2);
  }
  // Searched for on each call. A pointer kept from before a scene change must not be used
  // afterwards; call this again instead.
  GameEditorController* editor() { return game.engine().scene().findComponent<GameEditorController>(); }
  // In reference units, with y growing downward. (-1, -1) stands for a widget that has no visible
  // centre; nothing fails here in that case.
  ui::Vec2 centre(const std::string& name) { return ui.visibleCentre(name).value_or(ui::Vec2{-1, -1}); }
  // The cast checks that the widget is a text input as well as that it exists. It is focused
  // first, since typed text is sent to the interface as a whole and not to a named widget.
  void typeName(const std::string& text) {
    auto* in = dynamic_cast<ui::TextInput*>(ui.find("editorNameInput"));
    ASSERT_TRUE(in);
    in->focus();
    ui.text(text);
  }
  /// A new map through the list's button and the name panel; its id.
  int32_t newMap(const std::string& name) {
    EXPECT_TRUE(tap("editorNewMapButton"));
    frame();
    typeName(name);
    EXPECT_TRUE(tap("editorNameOkButton"));
    frames(2);
    // The store's counter has already moved on to the next id by now, so the map just made is one
    // below it: a counter of 4 means the new map is 3.
    return maps().levelCurrent() - 1;
  }
  /// Press, moves in steps over `frames` frames, release, all on one pointer.
  void drag(ui::Vec2 from, ui::Vec2 to, int n, int pointer = 0) {
    // The press gets a frame of its own before the first move, so press and movement are not
    // handled in the same frame.
    ui.pointerDown(ui.fit().toWindow(from), pointer);
    frame();
    for (int i = 1; i <= n; ++i) {
      // The cast keeps this from being an integer division, which would give 0 for each step but
      // the last. With n = 4 over 64 units the moves land at 16, 32, 48 and 64, so the last one is
      // exactly on the end point.
      const float k = static_cast<float>(i) / n;
      ui.pointerMove(ui.fit().toWindow({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k}), pointer);
      frame();
    }
    ui.pointerUp(ui.fit().toWindow(to), pointer);
    frame();
  }
  // Looks in the test's temporary folder, where the store keeps its files.
  bool exists(const std::string& name) { return fs::exists(dir.path() / name); }
};

TEST_F(EditorSceneTest, TheFirstStartWritesTheExamplesAndListsMapsNewestFirst) {
  openEditor();
  EXPECT_EQ(maps().isLoadMapExample(), 1);
  ASSERT_TRUE(shown("editorMap1") && shown("editorMap2"));
  // Reference y grows downward, so the smaller y is the higher row.
  EXPECT_LT(centre("editorMap2").y, centre("editorMap1").y) << "the newest map is on top";
  EXPECT_FALSE(shown("editorNoMaps"));
  const int32_t c = newMap("C");
  ASSERT_TRUE(tap("editorMapsButton"));
  frame();
  EXPECT_LT(centre("editorMap" + std::to_string(c)).y, centre("editorMap2").y);
  EXPECT_EQ(text("editorMapName2"), "Name: Saw Alley");
  EXPECT_EQ(text("editorMapBest2"), "Best Score: 0");
  // Later starts write nothing more.
  openEditor();
  // Two examples and the map C make three; a second writing of the examples would raise the count.
  EXPECT_EQ(maps().GetLevelEditor().size(), 3u);
}

// Creation trims the name, so "  Cliff Run  " is stored as "Cliff Run", and a name of spaces only
// is replaced by "No Name". Renaming follows another rule, tested next.
TEST_F(EditorSceneTest, ANewMapIsNamedTrimmedOrNoNameAndOpensOnTheBuildPanel) {
  openEditor();
  const int32_t a = newMap("  Cliff Run  ");
  EXPECT_TRUE(shown("editorSaveButton"));
  EXPECT_FALSE(shown("editorListPanel"));
  EXPECT_EQ(maps().findHeader(a, false)->name, "Cliff Run");
  EXPECT_EQ(editor()->model()->idLevelCurrent(), a);
  // The model's id and the store's id have to agree: the model is what gets edited, while the
  // store's id is the one that outlives the editor scene when the map is played.
  EXPECT_EQ(maps().id_level_current, a);
  ASSERT_TRUE(tap("editorMapsButton"));
  frame();
  const int32_t b = newMap("   ");
  EXPECT_EQ(maps().findHeader(b, false)->name, "No Name");
}

TEST_F(EditorSceneTest, ARenameStoresTheNameAsTypedAndABlankOneChangesNothing) {
  openEditor();
  const int32_t id = newMap("Old");
  // Reads the whole header file as raw bytes, so a change to any field of any map shows in the
  // comparison, not just one to the name.
  auto index = [&] {
    std::ifstream in(dir.path() / "LevelEditor.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The save button also opens the card that holds the rename button, which is why each rename
  // here starts with it.
  ASSERT_TRUE(tap("editorSaveButton"));
  frame();
  // Read after the save, which may itself change the header, so that only the blank rename lies
  // between the two readings.
  const std::string before = index();
  ASSERT_TRUE(tap("editorRenameButton"));
  frame();
  typeName("   ");
  ASSERT_TRUE(tap("editorNameOkButton"));
  frame();
  EXPECT_EQ(index(), before) << "a blank rename writes nothing";
  EXPECT_EQ(maps().findHeader(id, false)->name, "Old");
  ASSERT_TRUE(tap("editorSaveButton"));
  frame();
  ASSERT_TRUE(tap("editorRenameButton"));
  frame();
  typeName(" New name ");
  ASSERT_TRUE(tap("editorNameOkButton"));
  frame();
  // A copy, so the checks below all look at one state of the header.
  const LevelEditor h = *maps().findHeader(id, false);
  EXPECT_EQ(h.name, " New name ") << "a rename keeps the spaces";
  EXPECT_TRUE(h.canPlay) << "and the rest of the header";
  EXPECT_EQ(editor()->model()->nameLevelCurrent(), " New name ");
  EXPECT_EQ(text("editorMapTitle"), " New name ") << "the build panel's title follows the rename";
}

TEST_F(EditorSceneTest, SawsAndSpinnersTurnOnTheMapTheWayTheSpinButtonSets) {
  openEditor();
  newMap("Spin");
  GameEditorController* e = editor();
  ASSERT_TRUE(e);
  ASSERT_TRUE(tap("editorTabButton"));
  frames(30);
  // A kind and the speed its drawn part is expected to turn at. The sign is left to the checks,
  // which expect plus before the spin button is pressed and minus after.
  struct Case {
    int32_t kind;
    float degreesPerSecond;
  };
  for (const Case c : {Case{kKindSaw, GameEditorController::kSawSpinSpeed},
                       Case{kKindSpinner, GameEditorController::kSpinnerSpinSpeed}}) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(tap("editorPalette" + std::to_string(c.kind)));
    frame();
    const EditorObject* o = e->model()->selected();
    ASSERT_TRUE(o);
    // The number is kept so that the object can be looked up again through the model later,
    // without relying on the pointer from the selection.
    const int32_t id = o->idObjectInMap;
    GameObject* view = game.engine().scene().find("EditorObject" + std::to_string(id));
    ASSERT_TRUE(view);
    Transform* root = &view->transform();
    // The view has separate children: "Spin" is the one that turns, while the root and "Body" must
    // keep a rotation of 0, as checked further down.
    Transform* body = root->find("Spin");
    ASSERT_TRUE(body);
    // The drawn part turns, counter-clockwise first, at the kind's speed.
    auto turnOver = [&](int n) {
      const float before = body->localRotation();
      frames(n);
      float d = body->localRotation() - before;
      if (d > 180) d -= 360;
      if (d < -180) d += 360;
      return d;
    };
    // Six frames at 60 a second are a tenth of a second, so a part turning at 90 degrees a second,
    // for example, would have to move 9.
    EXPECT_NEAR(turnOver(6), c.degreesPerSecond * 6 / 60, 0.5f);
    ASSERT_TRUE(shown("editorRotateButton"));
    ASSERT_TRUE(tap("editorRotateButton"));
    frame();
    EXPECT_NEAR(turnOver(6), -c.degreesPerSecond * 6 / 60, 0.5f) << "the spin button turns it the other way";
    // The outline the overlaps use stays put.
    EXPECT_EQ(e->model()->find(id)->rotation, 0);
    EXPECT_EQ(root->localRotation(), 0);
    EXPECT_EQ(root->find("Body")->localRotation(), 0);
    // Back to the first way, then away from the others.
    ASSERT_TRUE(tap("editorRotateButton"));
    frame();
    e->model()->moveSelectedTo({c.kind * 20.0f, 0, 0});
    frame();
  }
}

// One button walks through a cycle of four states: palette in, dolls in, dolls out, palette out.
// The palette-only state occurs twice in it, once on the way in and once on the way out.
TEST_F(EditorSceneTest, TheTabButtonSlidesTheTabsInAndOutAndTurnsItsArrow) {
  openEditor();
  newMap("Tabs");
  ui::Widget* palette = ui.find("editorPaletteTab");
  ui::Widget* dolls = ui.find("editorDollTab");
  ui::Widget* arrow = ui.find("editorTabButton_icon");
  ASSERT_TRUE(palette && dolls && arrow);
  namespace t = editor_tabs;
  EXPECT_FALSE(shown("editorPaletteTab"));
  const float arrowUp = arrow->rotation();
  // Each press: on its way a frame later, in place after the slide.
  struct Step {
    ui::Widget* moving;
    ui::Vec2 from, to;
    bool paletteAfter, dollsAfter;
    float arrowAfter;
  };
  // The arrow tells what the next press will do, not which tabs are out. Rows one and three both
  // end with the palette alone, yet the first has the opening arrow, because the dolls come next,
  // and the third the closing one, because the palette leaves next.
  const Step steps[] = {
      {palette, t::kPaletteClosed, t::kPaletteOpen, true, false, t::kArrowOpen},
      {dolls, t::kDollsClosed, t::kDollsOpen, true, true, t::kArrowClose},
      {dolls, t::kDollsOpen, t::kDollsClosed, true, false, t::kArrowClose},
      {palette, t::kPaletteOpen, t::kPaletteClosed, false, false, t::kArrowOpen},
  };
  int press = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(++press);
    ASSERT_TRUE(tap("editorTabButton"));
    // Two frames are enough for the slide to begin and too few for it to end, so the tab must be
    // more than one unit away from both of its end positions.
    frames(2);
    const float y = s.moving->position().y;
    EXPECT_TRUE(s.moving->visible()) << "drawn while it slides";
    EXPECT_GT(std::fabs(y - s.from.y), 1) << "it has left its start";
    EXPECT_GT(std::fabs(y - s.to.y), 1) << "it has not jumped to its end";
    // The slide's length in frames, cut to a whole number, with four spare to cover the cut and
    // the frame it starts on. A slide of 0.25 s, for instance, would give 15 + 4 = 19 frames.
    frames(static_cast<int>(t::kSlideSeconds * 60) + 4);
    EXPECT_FLOAT_EQ(s.moving->position().y, s.to.y);
    EXPECT_EQ(shown("editorPaletteTab"), s.paletteAfter);
    EXPECT_EQ(shown("editorDollTab"), s.dollsAfter);
    EXPECT_FLOAT_EQ(arrow->rotation(), s.arrowAfter);
  }
  EXPECT_FLOAT_EQ(arrow->rotation(), arrowUp) << "four presses come back to the start";
  // The controller's own flags must have come back too, not just the widgets.
  EXPECT_FALSE(editor()->tabs().tabItem || editor()->tabs().tabStickman);
}

TEST_F(EditorSceneTest, DialogsAndTheListTitleGrowIntoPlace) {
  openEditor();
  ui::Widget* title = ui.find("editorTitle");
  ASSERT_TRUE(title);
  // openEditor has run only two frames, so the growth is caught near its start.
  EXPECT_LT(title->scale().x, 0.95f) << "the title grows in as the list opens";
  frames(30);
  EXPECT_FLOAT_EQ(title->scale().x, 1);
  // Call this straight after the tap that opens the card: it runs the first frame itself and
  // expects the scale to be still below 0.95, then exactly 1 half a second later. An extra frame
  // before the call would use up part of the growth. The result carries both scales, so a failure
  // shows which end went wrong.
  auto grows = [&](const char* card) {
    ui::Widget* w = ui.find(card);
    if (!w) return ::testing::AssertionFailure() << "no " << card;
    frame();
    const float early = w->scale().x;
    frames(30);
    if (early < 0.95f && w->scale().x == 1.0f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << card << " went from " << early << " to " << w->scale().x;
  };
  ASSERT_TRUE(tap("editorNewMapButton"));
  EXPECT_TRUE(grows("editorNameCard"));
  typeName("Pop");
  ASSERT_TRUE(tap("editorNameOkButton"));
  frames(2);
  ASSERT_TRUE(tap("editorSaveButton"));
  EXPECT_TRUE(grows("editorMapNameCard"));
  ASSERT_TRUE(tap("editorRenameButton"));
  EXPECT_TRUE(grows("editorNameCard"));
  ASSERT_TRUE(tap("editorNameCancelButton"));
  frame();
  ASSERT_TRUE(tap("editorMapsButton"));
  frame();
  // Read one frame after the list opens; the title must have been set back to a small scale,
  // although it had reached 1 when the list was first shown.
  EXPECT_LT(title->scale().x, 0.95f) << "the title grows again each time the list opens";
  frames(30);
  EXPECT_FLOAT_EQ(title->scale().x, 1);
  ASSERT_TRUE(tap("editorMapDelete1"));
  EXPECT_TRUE(grows("editorDeleteCard"));
}

TEST_F(EditorSceneTest, ObjectsArePlacedAndDraggedByTouchAndTheMapPansAndZooms) {
  openEditor();
  newMap("Touch");
  GameEditorController* e = editor();
  ASSERT_TRUE(e);
  ASSERT_TRUE(tap("editorTabButton"));
  frame();
  ASSERT_TRUE(tap("editorPalette3"));
  frame();
  ASSERT_EQ(e->model()->objects().size(), 1u);
  EXPECT_TRUE(shown("editorDuplicateButton") && shown("editorDeleteButton"));
  EXPECT_FALSE(shown("editorRotateButton")) << "a bouncer has no spin";
  // Copied by value, so it stays the starting point when the drag changes the object.
  const Vec3 placed = e->model()->objects()[0].position;
  // Drag the selected object 64 reference units right and down: 2 world units at size 20.
  const ui::Vec2 from = centre("editorSelected");
  // The view is 2 x 20 = 40 world units high over 1280 reference units, so 64 reference units make
  // 64 x 40 / 1280 = 2.
  drag(from, {from.x + 64, from.y + 64}, 8);
  const Vec3 moved = e->model()->objects()[0].position;
  EXPECT_NEAR(moved.x - placed.x, 2, 0.05);
  // World y grows upward and reference y downward, so a drag down the screen lowers y.
  EXPECT_NEAR(moved.y - placed.y, -2, 0.05);
  // A press on empty space deselects and pans; the point first touched stays under the finger.
  Camera* cam = e->camera();
  ASSERT_TRUE(cam);
  const Vec3 camBefore = e->cameraObject->transform().position();
  // The camera moves against the finger: dragging right by 64 shifts it left by 2, which keeps the
  // touched world point under the pointer.
  drag({100, 300}, {164, 300}, 4);
  EXPECT_FALSE(shown("editorDuplicateButton"));
  EXPECT_EQ(e->model()->selected(), nullptr);
  EXPECT_NEAR(e->cameraObject->transform().position().x, camBefore.x - 2, 0.05);
  // The wheel zooms one size a step; a pinch opening by 100 takes 30 off, never below the limit.
  const float size = cam->orthographicSize;
  // Two wheel steps take the size from 20 to 18.
  ui.wheel(ui.fit().toWindow({360, 600}), 2);
  EXPECT_FLOAT_EQ(cam->orthographicSize, size - 2);
  ui.pointerDown(ui.fit().toWindow({300, 600}), 1);
  ui.pointerDown(ui.fit().toWindow({400, 600}), 2);
  frame();
  // Both fingers move before the next frame runs. Their distance goes from 100 to 200, and the 30
  // this takes off a size of 18 would leave -12, so the result has to stop at the limit.
  ui.pointerMove(ui.fit().toWindow({250, 600}), 1);
  ui.pointerMove(ui.fit().toWindow({450, 600}), 2);
  frame();
  EXPECT_FLOAT_EQ(cam->orthographicSize, e->limits.zoomOutMin);
  ui.pointerUp(ui.fit().toWindow({250, 600}), 1);
  ui.pointerUp(ui.fit().toWindow({450, 600}), 2);
  frame();
  // Compared exactly: the pinch must not have been taken for a drag of the object, not even by a
  // rounding error.
  EXPECT_EQ(e->model()->objects()[0].position.x, moved.x) << "a pinch moves no object";
  // Two fingers moving together by 64 reference units pan by 64 units' worth of the view.
  const Vec3 before = e->cameraObject->transform().position();
  // World units per reference unit at the present zoom. The orthographic size is half the view's
  // height, hence the factor 2; it has to be worked out again here because the pinch changed the
  // size.
  const float perUnit = 2 * cam->orthographicSize / 1280;
  ui.pointerDown(ui.fit().toWindow({300, 600}), 3);
  ui.pointerDown(ui.fit().toWindow({400, 600}), 4);
  frame();
  // Both fingers go 64 to the right and stay 100 apart, so the gesture is all pan and no zoom.
  ui.pointerMove(ui.fit().toWindow({364, 600}), 3);
  ui.pointerMove(ui.fit().toWindow({464, 600}), 4);
  frame();
  ui.pointerUp(ui.fit().toWindow({364, 600}), 3);
  ui.pointerUp(ui.fit().toWindow({464, 600}), 4);
  frame();
  EXPECT_NEAR(e->cameraObject->transform().position().x, before.x - 64 * perUnit, 1e-3);
  EXPECT_FLOAT_EQ(cam->orthographicSize, e->limits.zoomOutMin) << "the fingers kept their distance";
}

TEST_F(EditorSceneTest, ASnappingKindIsHeldByItsCentreAndTheOthersWhereTheyWerePressed) {
  openEditor();
  newMap("Snap");
  GameEditorController* e = editor();
  ASSERT_TRUE(e);
  ASSERT_TRUE(tap("editorTabButton"));
  frame();
  // Pressed 12 reference units right of the middle, then moved 40 right and 40 down.
  struct Case {
    int32_t kind;
    bool snaps;
  } const cases[] = {{6, true}, {7, true}, {3, false}, {8, false}};
  for (const Case& c : cases) {
    ASSERT_EQ(findEditorKind(c.kind)->isSnapping, c.snaps) << c.kind;
    ASSERT_TRUE(tap("editorPalette" + std::to_string(c.kind)));
    frame();
    const EditorObject* o = e->model()->selected();
    // In an EditorObject, idObject is the kind and idObjectInMap the number within the map. The
    // stored records use the name idObject for the number instead.
    ASSERT_TRUE(o && o->idObject == c.kind);
    const int32_t id = o->idObjectInMap;
    const Vec3 placed = o->position;
    const ui::Vec2 at = e->worldToReference(placed);
    // The 52 is the 12 of the off-centre press plus the 40 of the move.
    const ui::Vec2 to{at.x + 52, at.y + 40};
    drag({at.x + 12, at.y}, to, 4);
    const Vec3 now = e->model()->find(id)->position;
    // A snapping kind puts its centre under the pointer, so it also takes up the 12 units of the
    // press: at size 20 it moves 52 / 32 = 1.625 to the right. The others keep the offset and move
    // only 40 / 32 = 1.25. Both go down by 1.25.
    const Vec3 expected =
        c.snaps ? e->referenceToWorld(to) : placed + (e->referenceToWorld(to) - e->referenceToWorld({at.x + 12, at.y}));
    EXPECT_NEAR(now.x, expected.x, 1e-3) << c.kind;
    EXPECT_NEAR(now.y, expected.y, 1e-3) << c.kind;
    // Removed before the next kind is placed, so that each case starts with an empty map.
    ASSERT_TRUE(tap("editorDeleteButton"));
    frame();
  }
}

TEST_F(EditorSceneTest, PanningKeepsTheViewOnTheBackgroundAtBothEndsOfTheZoom) {
  openEditor();
  newMap("Far");
  GameEditorController* e = editor();
  ASSERT_TRUE(e);
  Camera* cam = e->camera();
  ASSERT_TRUE(cam);
  // The shipped background is 400 x 300 and the camera starts at (0, 20).
  const float minX = -160, maxX = 160, minY = -100, maxY = 140;
  for (const float zoom : {-1000.0f, 1000.0f}) {
    // A positive amount zooms in and a negative one out. 1000 is far more than the range, so each
    // call ends on a limit.
    e->zoom(zoom);
    const float size = cam->orthographicSize;
    ASSERT_EQ(size, zoom < 0 ? e->limits.zoomOutMax : e->limits.zoomOutMin);
    // The orthographic size is half the height, and times the aspect it is half the width.
    const float halfWidth = size * cam->aspect;
    // Aimed far past each corner, a pan stops with the view on the box's edges.
    for (const Vec3 aim :
         {Vec3{-1000, -1000, -10}, Vec3{1000, 1000, -10}, Vec3{-1000, 1000, -10}, Vec3{1000, -1000, -10}}) {
      // The position is set directly, past the limits; the short drag that follows is what makes
      // the editor pull the camera back inside them.
      e->cameraObject->transform().setPosition(aim);
      drag({300, 600}, {310, 610}, 2);
      const Vec3 c = e->cameraObject->transform().position();
      const std::string where =
          std::to_string(size) + " towards " + std::to_string(aim.x) + ", " + std::to_string(aim.y);
      // Both cases compare the view's left edge. Aimed left it must lie on minX; aimed right, the
      // right edge must lie on maxX, which puts the left one a full view width before it.
      EXPECT_NEAR(c.x - halfWidth, aim.x < 0 ? minX : maxX - 2 * halfWidth, 1e-3) << where;
      // The same for the lower edge. With a size of 20 and an upward aim, the lower edge is
      // expected at 140 - 40 = 100, the centre at 120 and the upper edge at 140.
      EXPECT_NEAR(c.y - size, aim.y < 0 ? minY : maxY - 2 * size, 1e-3) << where;
    }
  }
}

TEST_F(EditorSceneTest, TheSelectedObjectsCornerMarkerFollowsItsMovesTurnsAndScaling) {
  openEditor();
  newMap("Corners");
  GameEditorController* e = editor();
  ASSERT_TRUE(e);
  Scene& scene = game.engine().scene();
  // The marker of a view: shown or not, and when shown, a bracket outside each corner.
  auto marker = [&](const std::string& view) -> std::optional<std::vector<Vec3>> {
    GameObject* root = scene.find(view);
    Transform* corner = root ? root->transform().find("Corner") : nullptr;
    if (!corner || !corner->gameObject().activeInHierarchy()) return std::nullopt;
    std::vector<Vec3> at;
    for (int i = 0; i < 4; ++i)
      if (Transform* c = corner->find("Corner" + std::to_string(i))) at.push_back(c->position());
    return at;
  };
  // The margin is added to the half sizes before the corners are worked out, so it lies along the
  // object's own axes and turns with it. Corners are compared by index, so the brackets must come
  // in the same order as the outline's corners.
  auto expectOn = [&](const std::string& view, const EditorObject& o, const char* step) {
    Outline grown = e->model()->outlineOf(o);
    grown.halfWidth += kCornerMarkerMargin;
    grown.halfHeight += kCornerMarkerMargin;
    std::optional<std::vector<Vec3>> at = marker(view);
    ASSERT_TRUE(at) << step;
    ASSERT_EQ(at->size(), 4u) << step;
    const std::vector<Vec3> want = grown.corners();
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR((*at)[i].x, want[i].x, 1e-3) << step << " corner " << i;
      EXPECT_NEAR((*at)[i].y, want[i].y, 1e-3) << step << " corner " << i;
    }
  };
  ASSERT_TRUE(tap("editorTabButton"));
  frame();
  ASSERT_TRUE(tap("editorPalette8"));
  frame();
  const int32_t id = e->model()->selected()->idObjectInMap;
  const std::string view = "EditorObject" + std::to_string(id);
  // Looks the object up at each use, so every check sees its present position, rotation and scale.
  auto object = [&]() -> const EditorObject& { return *e->model()->find(id); };
  expectOn(view, object(), "placed");
  const ui::Vec2 from = centre("editorSelected");
  drag(from, {from.x + 64, from.y - 96}, 6);
  // Guards the check after it: had the drag missed the object, the marker would still fit and the
  // test would prove nothing. The turn and the scaling below are guarded the same way.
  ASSERT_NE(object().position.x, 0);
  expectOn(view, object(), "moved");
  const ui::Vec2 h = centre("editorRotateHandle");
  drag(h, {h.x, h.y - 120}, 30);
  // Thirty frames at 70 degrees a second would give about 35, so 20 leaves ample room.
  ASSERT_GT(object().rotation, 20);
  expectOn(view, object(), "turned");
  const ui::Vec2 s = centre("editorScaleHandle");
  drag(s, {s.x + 60, s.y - 60}, 15);
  // Fifteen steps of about 0.02 would bring the scale to about 1.3.
  ASSERT_GT(object().scale.x, 1.1f);
  expectOn(view, object(), "scaled");
  // A press on empty space hides it with the selection; the doll shows its own when chosen.
  drag({100, 300}, {100, 300}, 1);
  ASSERT_EQ(e->model()->selected(), nullptr);
  EXPECT_FALSE(marker(view)) << "hidden with the selection";
  EXPECT_FALSE(marker("EditorDoll"));
  // The doll is pressed at its own position. Its marker hangs under its own view, "EditorDoll",
  // and selecting it must not bring back the object's marker.
  drag(e->worldToReference(e->model()->doll().position), e->worldToReference(e->model()->doll().position), 1);
  ASSERT_TRUE(e->model()->dollSelected());
  expectOn("EditorDoll", e->model()->doll(), "the doll");
  EXPECT_FALSE(marker(view));
}

TEST_F(EditorSceneTest, TheRightMouseButtonPansFromAnywhereAndKeepsTheSelection) {
  openEditor();
  newMap("Right");
  GameEditorController* e = editor();
  ASSERT_TRUE(e);
  ASSERT_TRUE(tap("editorTabButton"));
  frame();
  ASSERT_TRUE(tap("editorPalette3"));
  frame();
  ASSERT_EQ(e->model()->objects().size(), 1u);
  const Vec3 placed = e->model()->objects()[0].position;
  const Vec3 camBefore = e->cameraObject->transform().position();
  // Pressed on the selected object, the right button drags the view, not the object.
  const ui::Vec2 from = centre("editorSelected");
  // The same press and path with the default pointer would move the object by 2; here the camera
  // moves by -2 and the object keeps its place.
  drag(from, {from.x + 64, from.y}, 4, ui::kRightMousePointer);
  EXPECT_NEAR(e->cameraObject->transform().position().x, camBefore.x - 2, 0.05);
  EXPECT_EQ(e->model()->objects()[0].position.x, placed.x);
  EXPECT_NE(e->model()->selected(), nullptr);
  EXPECT_TRUE(shown("editorDeleteButton"));
  // A right click on a button presses nothing.
  const ui::Vec2 del = centre("editorDeleteButton");
  // Aimed at the delete button because a press that got through would be plain to see: the object
  // count would fall to 0.
  ui.pointerDown(ui.fit().toWindow(del), ui::kRightMousePointer);
  ui.pointerUp(ui.fit().toWindow(del), ui::kRightMousePointer);
  frame();
  EXPECT_EQ(e->model()->objects().size(), 1u) << "the object is still there";
}

TEST_F(EditorSceneTest, TheRotateHandleTurnsAtSeventyDegreesASecondTheWayThePointerCircles) {
  openEditor();
  newMap("Turn");
  GameEditorController* e = editor();
  ASSERT_TRUE(tap("editorTabButton"));
  frame();
  ASSERT_TRUE(tap("editorPalette8"));
  frame();
  const ui::Vec2 h = centre("editorRotateHandle");
  // The handle is right of the object: moving up circles counter-clockwise.
  drag(h, {h.x, h.y - 120}, 30);
  // The turn depends on the frames in which the pointer moves, not on how far it goes: 30 x 70 /
  // 60 = 35 degrees. The tolerance is a little over one frame's step of 1.17.
  EXPECT_NEAR(e->model()->objects()[0].rotation, 30 * 70.0f / 60.0f, 1.5f);
  const float turned = e->model()->objects()[0].rotation;
  // A pointer held still does not turn it.
  const ui::Vec2 h2 = centre("editorRotateHandle");
  // Twenty frames of turning would add about 23 degrees, so a handle that turned just by being
  // held would be noticed.
  ui.pointerDown(ui.fit().toWindow(h2));
  frames(20);
  ui.pointerUp(ui.fit().toWindow(h2));
  frame();
  EXPECT_FLOAT_EQ(e->model()->objects()[0].rotation, turned);
}

TEST_F(EditorSceneTest, TheScaleHandleGrowsOutwardAndShrinksInwardAFrameAStep) {
  openEditor();
  newMap("Scale");
  GameEditorController* e = editor();
  ASSERT_TRUE(tap("editorTabButton"));
  frame();
  ASSERT_TRUE(tap("editorPalette3"));
  frame();
  // 24 moves of 4 reference units (1/8 world unit) each, away from the middle.
  const ui::Vec2 h = centre("editorScaleHandle");
  // Each frame with an outward move adds 0.02, whatever the distance: 24 x 0.02 = 0.48, so 1.48 in
  // all. The tolerance allows for one step more or less.
  drag(h, {h.x + 96, h.y - 96}, 24);
  EXPECT_NEAR(e->model()->objects()[0].scale.x, 1.48f, 0.021f);
  EXPECT_FLOAT_EQ(e->model()->objects()[0].scale.x, e->model()->objects()[0].scale.y);
  EXPECT_EQ(e->model()->objects()[0].position.x, 0) << "a scale drag moves nothing";
  const ui::Vec2 h2 = centre("editorScaleHandle");
  // The same number of steps inward leads back to 1. An error of one step in each drag can add up,
  // so the tolerance here is two steps, 0.04.
  drag(h2, {h2.x - 96, h2.y + 96}, 24);
  EXPECT_NEAR(e->model()->objects()[0].scale.x, 1.0f, 0.041f);
  // Only x and y are scaled; z keeps its 1.
  EXPECT_EQ(e->model()->objects()[0].scale.z, 1);
}

TEST_F(EditorSceneTest, TheListEndsInAClosingRowThatMovesDownForANewMapAndSlidesUpOnADelete) {
  openEditor();
  // Gives the row's y, or nothing when the row is not visible, so a row that has gone cannot be
  // mistaken for one at position 0.
  auto endY = [&]() -> std::optional<float> {
    ui::Widget* end = ui.findVisible("editorListEnd");
    return end ? std::optional<float>(end->position().y) : std::nullopt;
  };
  // The two example maps, then the row.
  EXPECT_EQ(endY(), kMapEntryGap + 2 * kMapEntryStep);
  EXPECT_EQ(text("editorListEndCaption"), "That's all your maps.");
  const int32_t a = newMap("A");
  ASSERT_TRUE(tap("editorMapsButton"));
  frame();
  EXPECT_EQ(endY(), kMapEntryGap + 3 * kMapEntryStep) << "one step down for the new map";
  ASSERT_TRUE(tap("editorMapDelete" + std::to_string(a)));
  frame();
  ASSERT_TRUE(tap("editorDeleteYesButton"));
  frames(2);
  ASSERT_TRUE(endY());
  // Two frames after the confirmation the row must be strictly between its old and its new place,
  // by more than one unit on either side.
  EXPECT_LT(*endY(), kMapEntryGap + 3 * kMapEntryStep - 1) << "it slides up";
  EXPECT_GT(*endY(), kMapEntryGap + 2 * kMapEntryStep + 1) << "not at once";
  // The slide's length in frames plus four spare, after which the position must be exact.
  frames(static_cast<int>(kMapEntrySlideSeconds * 60) + 4);
  EXPECT_EQ(endY(), kMapEntryGap + 2 * kMapEntryStep);
  // Its button starts a new map; with no map left it goes and the empty list's caption shows.
  ASSERT_TRUE(tap("editorListEndNewMap"));
  frame();
  EXPECT_TRUE(shown("editorNamePanel"));
  ASSERT_TRUE(tap("editorNameCancelButton"));
  frame();
  // The maps still left are the two examples, deleted here with the newer one first.
  for (const char* id : {"2", "1"}) {
    ASSERT_TRUE(tap(std::string("editorMapDelete") + id));
    frame();
    ASSERT_TRUE(tap("editorDeleteYesButton"));
    frames(2);
  }
  EXPECT_FALSE(endY());
  EXPECT_TRUE(shown("editorNoMaps"));
}

TEST_F(EditorSceneTest, ADeleteNeedsTheConfirmationAndRemovesTheFilesButKeepsTheHeader) {
  openEditor();
  const int32_t id = newMap("Gone");
  ASSERT_TRUE(tap("editorTabButton"));
  frame();
  ASSERT_TRUE(tap("editorPalette0"));
  frame();
  ASSERT_TRUE(tap("editorSaveButton"));
  frame();
  ASSERT_TRUE(exists("LevelEditorMap" + std::to_string(id) + ".json"));
  // Written by hand, since the delete has to remove a picture of this name whatever is in it. The
  // temporary stream closes at the end of the statement, so the file is complete before the
  // delete.
  std::ofstream(dir.path() / ("ScreenShotLevel" + std::to_string(id) + ".png")) << "x";
  ASSERT_TRUE(tap("editorCloseButton"));
  ASSERT_TRUE(tap("editorMapsButton"));
  frame();
  const std::string del = "editorMapDelete" + std::to_string(id);
  ASSERT_TRUE(tap(del));
  frame();
  ASSERT_TRUE(shown("editorDeletePanel"));
  ASSERT_TRUE(tap("editorDeleteNoButton"));
  frame();
  // Answering no closes the question and leaves the header live.
  EXPECT_TRUE(maps().findHeader(id, false));
  ASSERT_TRUE(tap(del));
  frame();
  // Looked up before the delete so that the same two rows can be followed as they move.
  ui::Widget* older = ui.find("editorMap2");
  ui::Widget* oldest = ui.find("editorMap1");
  ASSERT_TRUE(older && oldest);
  // The map to be deleted is the newest and sits at the gap, so map 2 is one step below it and map
  // 1 two steps.
  EXPECT_FLOAT_EQ(older->position().y, kMapEntryGap + kMapEntryStep);
  ASSERT_TRUE(tap("editorDeleteYesButton"));
  frames(2);
  EXPECT_FALSE(shown("editorMap" + std::to_string(id)));
  // The older maps move up into the gap, not at once.
  EXPECT_LT(older->position().y, kMapEntryGap + kMapEntryStep - 1);
  EXPECT_GT(older->position().y, kMapEntryGap + 1);
  frames(static_cast<int>(kMapEntrySlideSeconds * 60) + 4);
  EXPECT_FLOAT_EQ(older->position().y, kMapEntryGap);
  EXPECT_FLOAT_EQ(oldest->position().y, kMapEntryGap + kMapEntryStep);
  // The second argument decides whether deleted headers are found as well. With true the header is
  // still there, marked as deleted; with false the lookup passes over it.
  ASSERT_TRUE(maps().findHeader(id, true));
  EXPECT_TRUE(maps().findHeader(id, true)->isDelete);
  EXPECT_FALSE(exists("LevelEditorMap" + std::to_string(id) + ".json"));
  EXPECT_FALSE(exists("ScreenShotLevel" + std::to_string(id) + ".png"));
  EXPECT_TRUE(shown("editorMap1")) << "the other maps stay";
}

TEST_F(EditorSceneTest, AWriteThatFailsIsReportedOnScreenAndLosesNothingStored) {
  openEditor();
  const int32_t id = newMap("Blocked");
  ASSERT_TRUE(tap("editorTabButton"));
  frame();
  ASSERT_TRUE(tap("editorPalette0"));
  frame();
  EXPECT_FALSE(shown("editorStatus"));
  // The object file turns into something that cannot be replaced.
  const fs::path file = dir.path() / ("LevelEditorMap" + std::to_string(id) + ".json");
  fs::remove(file);
  // A directory with something in it takes the file's name, so the store's write to that path must
  // fail. The inner directory also shows afterwards that nothing was cleared away to make room.
  fs::create_directories(file / "kept");
  // No press on the save button is needed: placing an object already writes it, and so already
  // meets the blocked path.
  ASSERT_TRUE(tap("editorPalette3"));
  frame();
  EXPECT_TRUE(shown("editorStatus"));
  EXPECT_EQ(text("editorStatus"), game.catalogue().text("editor_save_failed"));
  EXPECT_TRUE(fs::is_directory(file / "kept"));
  EXPECT_EQ(editor()->model()->objects().size(), 2u) << "the object stays on screen for the next save";
  // The message goes after a few seconds.
  frames(4 * 60);
  EXPECT_FALSE(shown("editorStatus"));
}

TEST_F(EditorSceneTest, AMapSavedWithOverlapsCannotBeStarted) {
  openEditor();
  const int32_t id = newMap("Stuck");
  ASSERT_TRUE(tap("editorTabButton"));
  frame();
  // The object lands on the doll, at the middle.
  ASSERT_TRUE(tap("editorPalette7"));
  frame();
  ASSERT_TRUE(tap("editorSaveButton"));
  frame();
  EXPECT_TRUE(shown("editorPlayDisabled"));
  EXPECT_TRUE(shown("editorOverlapWarning"));
  EXPECT_FALSE(shown("editorPlayButton"));
  EXPECT_FALSE(maps().findHeader(id, false)->canPlay);
  // Overlaps only clear canPlay in the header; the object records are written as usual, so the
  // player can come back and sort the map out.
  EXPECT_EQ(maps().GetLevelEditorMap(id).size(), 1u) << "the objects are saved all the same";
  ASSERT_TRUE(tap("editorCloseButton"));
  ASSERT_TRUE(tap("editorMapsButton"));
  frame();
  const std::string play = "editorMapPlay" + std::to_string(id);
  // An alpha of 150 out of 255, about 0.59, marks the button as not usable.
  EXPECT_NEAR(ui.find(play)->alpha(), 150.0f / 255.0f, 1e-4);
  // The dimmed button still takes the tap, so the refusal comes from what the press does. No scene
  // change and no pending load means it never got as far as starting the map.
  ASSERT_TRUE(tap(play));
  frames(3);
  EXPECT_EQ(flow.sceneName(), "gameplayeditormode");
  EXPECT_TRUE(game.sceneLoader().pending().empty());
}

TEST_F(EditorSceneTest, APlayedMapIsBuiltFromItsRecordsAndTheWaysBackLeadToTheMapOrTheList) {
  openEditor();
  const int32_t id = newMap("Play me");
  GameDataEditorMode& m = maps();
  // Written as the editor writes them: a ground, a ramp, two saws, two spinners, an
  // unknown kind and a deleted object.
  auto put = [&](int32_t number, int32_t kind, Vec3 at, Vec3 scale, int32_t saw, int32_t quat) {
    ObjectMapInfo r;
    r.idObject = number;
    r.idClassified = kind;
    r.isExist = true;
    r.posObject = at;
    r.scaleObject = scale;
    r.sawRotate = saw;
    r.quatRotate = quat;
    ASSERT_TRUE(m.WriteLevelMapEditor(r, id));
  };
  put(1, 0, {0, 0, 0}, {1, 2, 1}, 1, 1);
  put(2, 1, {30, 0, 0}, {1, 2, 1}, 1, 1);
  put(3, kKindSaw, {60, 0, 0}, {1, 1, 1}, 1, 1);
  put(4, kKindSaw, {80, 0, 0}, {1, 1, 1}, -1, 1);
  put(5, kKindSpinner, {100, 0, 0}, {1, 1, 1}, 1, 1);
  put(6, kKindSpinner, {120, 0, 0}, {1, 1, 1}, 1, -1);
  put(7, 55, {140, 0, 0}, {1, 1, 1}, 1, 1);
  put(8, 3, {160, 0, 0}, {1, 1, 1}, 1, 1);
  // Written under the number already used by record 8, which turns that object into a deleted one.
  ASSERT_TRUE(m.WriteLevelMapEditor(ObjectMapInfo::tombstone(8), id));
  // The header is copied, changed and written back whole, so the fields not touched here keep
  // their values.
  LevelEditor h = *m.findHeader(id, false);
  h.doll = ObjectDoll::Doll3;
  h.posDoll = {-12, 9, 0};
  ASSERT_TRUE(m.WriteLevelEditor(h));

  // No id is passed on: gameplay takes the map from the store's current id, which creating the map
  // has set.
  ASSERT_TRUE(flow.build("gameplay"));
  ASSERT_TRUE(runUntil([&] { return game.controller() && game.controller()->State() == GAMESTATE::PREGAME_READY; }, 3));
  GameController* gc = game.controller();
  TemplateMap* tm = gc->templateMap.get();
  ASSERT_TRUE(tm);
  // Eight records less the one of kind 55 and the deleted one leave six, in the order they were
  // written, so the indexes below match records 1 to 6.
  ASSERT_EQ(tm->maps.size(), 6u) << "the unknown kind and the deleted object are left out";
  auto scaleOf = [&](size_t i) { return tm->maps[i]->transform().localScale(); };
  // The record's scale multiplies the kind's own. For a record of (1, 2) the ground comes out at
  // 10 by 20 and the ramp at 3 by 6, so their own scales are 10 and 3.
  EXPECT_EQ(scaleOf(0).x, 10);
  EXPECT_EQ(scaleOf(0).y, 20);
  EXPECT_EQ(scaleOf(1).x, 3);
  EXPECT_EQ(scaleOf(1).y, 6);
  // A saw takes its direction from sawRotate and a spinner from quatRotate: -1 swaps the two ends
  // of the spinner's loop, which then runs from 360 to 0.
  EXPECT_EQ(tm->maps[2]->getComponentInChildren<Saw>()->rotateSide, 1);
  EXPECT_EQ(tm->maps[3]->getComponentInChildren<Saw>()->rotateSide, -1);
  RotationLoop* forward = tm->maps[4]->getComponentInChildren<RotationLoop>();
  RotationLoop* back = tm->maps[5]->getComponentInChildren<RotationLoop>();
  ASSERT_TRUE(forward && back);
  EXPECT_EQ(forward->from, 0);
  EXPECT_EQ(forward->to, 360);
  EXPECT_EQ(back->from, 360);
  EXPECT_EQ(back->to, 0);
  ASSERT_TRUE(gc->currentDoll.get());
  EXPECT_EQ(gc->currentDoll->id, 3) << "the header's doll";
  EXPECT_NEAR(gc->currentDoll->transform().position().x, -12, 0.01);
  EXPECT_EQ(gc->currentLevel.get(), tm->level->getComponent<Level>());
  // A second load replaces the first.
  tm->LoadTemplateInMap(id);
  frame();
  EXPECT_EQ(tm->maps.size(), 6u);
  size_t grounds = 0;
  // Counts the grounds hanging directly under a root object. Those already marked for destruction
  // are skipped, as they may still be in the tree; each match adds 1.
  for (GameObject* o : game.engine().scene().roots())
    for (Transform* t : o->transform().children())
      grounds += t->gameObject().name() == "Item0" && !t->gameObject().destroyRequested();
  EXPECT_EQ(grounds, 1u) << "the first load's ground is gone";

  // The way back to the map being edited.
  gc->toLevels();
  ASSERT_TRUE(runUntil([&] { return flow.sceneName() == "gameplayeditormode"; }, 2));
  frames(2);
  EXPECT_TRUE(shown("editorSaveButton"));
  EXPECT_FALSE(m.isBackToLevelCurrent) << "the editor took the flag";
  EXPECT_EQ(editor()->model()->idLevelCurrent(), id);
  EXPECT_EQ(editor()->model()->dollKind(), ObjectDoll::Doll3);
  // The results' way back shows the list.
  ASSERT_TRUE(flow.build("gameplay"));
  ASSERT_TRUE(runUntil([&] { return game.controller() && game.controller()->State() == GAMESTATE::PREGAME_READY; }, 3));
  // The flag was used up by the first return and this way does not ask for the map again, so the
  // editor opens on its list.
  game.controller()->endGameToLevels();
  ASSERT_TRUE(runUntil([&] { return flow.sceneName() == "gameplayeditormode"; }, 2));
  frames(2);
  EXPECT_TRUE(shown("editorListPanel"));
  EXPECT_FALSE(shown("editorSaveButton"));
}

/// A 2x2 red picture.
constexpr unsigned char kRedPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x44, 0x0c, 0x10, 0x0a, 0x00, 0x1f, 0xee, 0x03, 0xfd,
    0x8b, 0x5f, 0x14, 0xd4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// One visit to the results card: the map to prepare, the thumbnail source expected and the button
// to leave by.
struct CardCase {
  const char* what;
  std::string name;
  /// Bytes of the map's thumbnail file; none when null.
  const char* picture;
  // Given separately because a PNG has zero bytes inside it, so its length cannot be found by
  // looking for a terminator.
  size_t pictureSize;
  MapThumbnail::Source shows;
  /// Leaves by the edit button (else by the list button).
  bool backToMap;
};

TEST_F(EditorSceneTest, TheResultsCardOfACustomMapShowsItsThumbnailAndLeadsBackToTheMapOrTheList) {
  // The built-in look is chosen by the map's name, so a new map that is merely called the same
  // gets it too.
  const std::string example(exampleMaps()[0].name);
  const char* png = reinterpret_cast<const char*>(kRedPng);
  const CardCase cases[] = {
      {"its saved picture", "Pictured", png, sizeof kRedPng, MapThumbnail::Source::Image, true},
      {"no picture: its objects drawn", "Bare", nullptr, 0, MapThumbnail::Source::Objects, false},
      {"a broken picture: its objects drawn", "Broken", "not a png", 9, MapThumbnail::Source::Objects, true},
      {"an example's name: its built-in look", example, nullptr, 0, MapThumbnail::Source::Example, false},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.what);
    openEditor();
    const int32_t id = newMap(c.name);
    // A single object, so that there is something to draw when no picture can be used.
    ObjectMapInfo ground;
    ground.idObject = 1;
    ground.isExist = true;
    ASSERT_TRUE(maps().WriteLevelMapEditor(ground, id));
    if (c.picture)
      std::ofstream(dir.path() / ("ScreenShotLevel" + std::to_string(id) + ".png"), std::ios::binary)
          .write(c.picture, static_cast<std::streamsize>(c.pictureSize));
    ASSERT_TRUE(flow.build("gameplay"));
    ASSERT_TRUE(runUntil([&] { return game.controller() && game.controller()->State() == GAMESTATE::PREGAME_READY; }, 3));
    GameController* gc = game.controller();
    // The run is put straight into the simulating state and ended a frame later, which leads to
    // the results without playing.
    gc->setState(GAMESTATE::SIMULATING);
    frame();
    gc->endGame();
    EndgameUIController* results = flow.hud().endgame.get();
    ASSERT_TRUE(results);
    // The buttons come in only after the results have been presented, so the card is looked at
    // once they are there.
    ASSERT_TRUE(runUntil([&] { return results->endButtonsShown(); }, 5));
    auto* thumb = dynamic_cast<MapThumbnail*>(ui.findVisible("mapThumb"));
    ASSERT_TRUE(thumb) << "the card shows a thumbnail of its own";
    EXPECT_EQ(thumb->source(), c.shows);
    EXPECT_FALSE(shown("mapImg")) << "no level sprite for a custom map";
    ASSERT_TRUE(shown("editMapButton"));
    ASSERT_TRUE(shown("tomenuButton"));
    EXPECT_TRUE(shown("replayButton")) << "the player's own map replays freely";
    EXPECT_FALSE(shown("buttonAdsTryMore"));
    EXPECT_FALSE(shown("unlockLevelButton"));
    ASSERT_TRUE(tap(c.backToMap ? "editMapButton" : "tomenuButton"));
    ASSERT_TRUE(runUntil([&] { return flow.sceneName() == "gameplayeditormode"; }, 2));
    frames(2);
    // Just one of the two panels may be open: the build panel after the edit button, the list
    // after the other.
    EXPECT_EQ(shown("editorSaveButton"), c.backToMap);
    EXPECT_EQ(shown("editorListPanel"), !c.backToMap);
    if (c.backToMap) {
      EXPECT_EQ(editor()->model()->idLevelCurrent(), id);
    }
  }
}

// Covers both ways a requested map can be out of reach: there is no header under the id, or the
// header is marked as deleted.
TEST_F(EditorSceneTest, ReturningToAMapThatIsGoneOrDeletedShowsTheList) {
  for (const bool tombstone : {false, true}) {
    SCOPED_TRACE(tombstone ? "a deleted map" : "an id without a header");
    openEditor();
    int32_t id = 42;
    if (tombstone) {
      id = newMap("Gone");
      LevelEditor h = *maps().findHeader(id, false);
      h.isDelete = true;
      ASSERT_TRUE(maps().WriteLevelEditor(h));
    }
    // Sets by hand the id and the flag that a return from gameplay would leave behind, then starts
    // the editor again to act on them.
    maps().id_level_current = id;
    maps().isBackToLevelCurrent = true;
    openEditor();
    EXPECT_TRUE(shown("editorListPanel"));
    EXPECT_FALSE(shown("editorSaveButton")) << "the map is not open for editing";
    // The flag must be cleared even though the map could not be opened, or the next start of the
    // editor would try again.
    EXPECT_FALSE(maps().isBackToLevelCurrent);
  }
}

TEST_F(EditorSceneTest, AMapDeletedWhileItIsPlayedIsNeitherRaisedNorBroughtBack) {
  openEditor();
  const int32_t id = newMap("Doomed");
  EditorCustomMaps custom(game.engine());
  // Has to come before the delete, because a score is written only to a live header.
  ASSERT_TRUE(custom.writeBestScore(id, 640));
  ObjectMapInfo ground;
  ground.idObject = 1;
  ground.isExist = true;
  ASSERT_TRUE(maps().WriteLevelMapEditor(ground, id));
  const std::filesystem::path objects = dir.path() / ("LevelEditorMap" + std::to_string(id) + ".json");
  const std::filesystem::path picture = dir.path() / ("ScreenShotLevel" + std::to_string(id) + ".png");
  std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(kRedPng), sizeof kRedPng);
  ASSERT_TRUE(flow.build("gameplay"));
  ASSERT_TRUE(runUntil([&] { return game.controller() && game.controller()->State() == GAMESTATE::PREGAME_READY; }, 3));
  // Deleted as the map list deletes a map, while it is being played.
  LevelEditor h = *maps().findHeader(id, false);
  // The header is marked first and the files are removed after it. From here on the running game
  // holds a map that the store no longer lists.
  h.isDelete = true;
  h.canPlay = false;
  ASSERT_TRUE(maps().WriteLevelEditor(h));
  maps().DeleteLevelEditorData(id);
  ASSERT_FALSE(std::filesystem::exists(objects));
  ASSERT_FALSE(std::filesystem::exists(picture));

  GameController* gc = game.controller();
  gc->setState(GAMESTATE::SIMULATING);
  frame();
  // 900 beats the stored 640, so on a live map this would be a new best; here the stored value
  // must stay.
  gc->score.addScore(900, SCORE_TYPE::DAMAGE);
  gc->endGame();
  EndgameUIController* results = flow.hud().endgame.get();
  ASSERT_TRUE(results);
  ASSERT_TRUE(runUntil([&] { return results->endButtonsShown(); }, 5));
  EXPECT_FALSE(results->bestScore) << "a deleted map keeps no new best";
  EXPECT_EQ(text("bestScore"), "640") << "the best it had is still shown";
  auto* thumb = dynamic_cast<MapThumbnail*>(ui.findVisible("mapThumb"));
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->source(), MapThumbnail::Source::Objects) << "its picture is gone: only the doll is drawn";

  // The edit button asks for this very map, but its header is deleted, so the editor falls back to
  // the list.
  ASSERT_TRUE(tap("editMapButton"));
  ASSERT_TRUE(runUntil([&] { return flow.sceneName() == "gameplayeditormode"; }, 2));
  frames(2);
  EXPECT_TRUE(shown("editorListPanel"));
  EXPECT_FALSE(shown("editorSaveButton"));
  EXPECT_FALSE(shown("editorMapThumb" + std::to_string(id))) << "the list leaves the deleted map out";
  // Deleted headers are included, to show that playing on neither revived the map nor changed its
  // score.
  const std::optional<LevelEditor> after = maps().findHeader(id, true);
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->isDelete);
  EXPECT_EQ(after->bestScore, 640);
  EXPECT_FALSE(std::filesystem::exists(objects)) << "the object file came back";
  EXPECT_FALSE(std::filesystem::exists(picture)) << "the thumbnail came back";
}

TEST_F(EditorSceneTest, TheBestScoreOfACustomMapIsItsLiveHeaders) {
  openEditor();
  const int32_t id = newMap("Scores");
  EditorCustomMaps custom(game.engine());
  // currentMapId reads this field, the same one gameplay uses to find its map.
  maps().id_level_current = id;
  EXPECT_EQ(custom.currentMapId(), id);
  EXPECT_EQ(custom.bestScore(id), 0);
  ASSERT_TRUE(custom.writeBestScore(id, 640));
  const LevelEditor h = *maps().findHeader(id, false);
  EXPECT_EQ(h.bestScore, 640);
  EXPECT_TRUE(h.canPlay) << "the rest of the header stays";
  EXPECT_EQ(h.name, "Scores");
  // An id without a header has no score to read, none to raise and none to show; the refused write
  // must not create a header for it either.
  EXPECT_FALSE(custom.bestScore(999));
  EXPECT_FALSE(custom.writeBestScore(999, 5));
  EXPECT_FALSE(custom.shownBestScore(999));
}

// Two readings of the same score are kept apart: bestScore looks at live headers only, while
// shownBestScore also accepts a deleted one, so the display keeps its figure while the map is
// being played.
TEST_F(EditorSceneTest, ADeletedMapStillShowsItsBestScoreWhilePlayedButIsNeverRaised) {
  openEditor();
  const int32_t id = newMap("Gone");
  EditorCustomMaps custom(game.engine());
  ASSERT_TRUE(custom.writeBestScore(id, 640));
  LevelEditor h = *maps().findHeader(id, false);
  h.isDelete = true;
  ASSERT_TRUE(maps().WriteLevelEditor(h));
  EXPECT_FALSE(custom.bestScore(id)) << "a deleted header is not the live one";
  EXPECT_EQ(custom.shownBestScore(id), 640);
  // Higher than the stored 640, so it is refused because the header is deleted and not because the
  // score is too low.
  EXPECT_FALSE(custom.writeBestScore(id, 900));
  EXPECT_EQ(maps().findHeader(id, true)->bestScore, 640);
  // The in-game display reads the deleted header.
  maps().id_level_current = id;
  // The id is set before the scene is built, so that the display finds the deleted map as the
  // current one.
  ASSERT_TRUE(flow.build("gameplay"));
  ASSERT_TRUE(runUntil([&] { return game.controller() && game.controller()->State() == GAMESTATE::PREGAME_READY; }, 3));
  IngameUIController* hud = flow.hud().hud.get();
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->GetBestScoreLevelEditor(), 640);
}

// The same fixture and helpers with the network forced offline.
class OfflineEditor : public EditorSceneTest {
 protected:
  OfflineEditor() : EditorSceneTest(NetworkOverride::Offline) {}
};

TEST_F(OfflineEditor, PlayEditAndDeleteNeedAConnection) {
  openEditor();
  // Tries all three on the first example map, so no map has to be created while offline.
  for (const char* button : {"editorMapPlay1", "editorMap1", "editorMapDelete1"}) {
    ASSERT_TRUE(tap(button)) << button;
    frame();
    EXPECT_TRUE(shown("noInternetUI")) << button;
    EXPECT_FALSE(shown("editorDeletePanel")) << button;
    EXPECT_FALSE(shown("editorSaveButton")) << button;
    // The notice is closed again so that the next button can be reached and each round shows a
    // notice of its own.
    ASSERT_TRUE(tap("noInternetUIClose"));
    frame();
  }
  // No scene load may be waiting either, which would mean that the play button had started the map
  // behind the notice.
  EXPECT_TRUE(game.sceneLoader().pending().empty());
}

}  // namespace
}  // namespace rf::testing
