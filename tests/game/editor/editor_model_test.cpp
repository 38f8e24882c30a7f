// The map being edited, on a real store in a temporary folder: what is written when,
// numbering, selection, the spin directions, handle scaling, overlaps by identity, the
// running bounds and the thumbnail's framing; the camera's limits and the tab button.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "game/editor/editor_model.h"
#include "game/editor/example_maps.h"
#include "game/editor/game_editor_controller.h"
#include "game/editor_data/editor_kinds.h"
#include "game/editor_data/game_data_editor_mode.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {
namespace {

// Gives each test a map written to a real store and folder, and a model that has loaded it. Edits
// go through the model, and what reached the disk is read back by stored(), which fetches the
// records again, or by reopened(), which loads a second model. Creating, duplicating and deleting
// write at once, while moves, turns and spin changes wait for SaveDataMap. The header, with the
// doll, the camera and the playable flag, is written by SaveDataLevel, and a doll choice writes it
// too.
class EditorModelTest : public ::testing::Test {
 protected:
  EditorModelTest() : folder(dir.path()), store(dir.path() / "store.sqlite"), maps(store, folder), model(maps) {
    id = *maps.CreateMap("Test");
    // The doll far away, so that it overlaps nothing unless a test puts it somewhere.
    LevelEditor h = *maps.findHeader(id, false);
    h.posDoll = {-100, 100, 0};
    maps.WriteLevelEditor(h);
    // Loading comes last because the model takes the doll's place from the header, which has just
    // been rewritten.
    model.LoadLevelCurrent(id, "Test", 0);
  }
  /// A model opened afresh from the files.
  EditorModel reopened() {
    // The second model shares only the files with the first, so edits that were not saved do not
    // show in it.
    EditorModel m(maps);
    m.LoadLevelCurrent(id, "Test", 0);
    return m;
  }
  // The pointer leads into records, which the next call replaces, so it must be used before
  // stored() is called again. It is null when the map has no record of that number.
  const ObjectMapInfo* stored(int32_t object) {
    records = maps.GetLevelEditorMap(id);
    for (const ObjectMapInfo& r : records)
      if (r.idObject == object) return &r;
    return nullptr;
  }

  // Each of the next five members is built from ones above it: the folder and the store from the
  // directory's path, maps from both, the model from maps. Moving one up would use another before
  // it exists. Destruction runs the other way, so the directory object outlives the store inside
  // it.
  TempDir dir;
  DataFolder folder;
  KeyValueStore store;
  GameDataEditorMode maps;
  EditorModel model;
  int32_t id = 0;
  std::vector<ObjectMapInfo> records;
};

TEST_F(EditorModelTest, ACreatedObjectIsStoredAtOnceSelectedAndNumberedFromOne) {
  ASSERT_TRUE(model.CreatItem(3, {4, 5, 0}));
  ASSERT_TRUE(model.CreatItem(0, {-4, -5, 0}));
  // A new object becomes the selected one, so the second creation leaves number 2 active and 3 as
  // the next to give out.
  EXPECT_EQ(model.id_active_object(), 2);
  EXPECT_EQ(model.id_next_object(), 3);
  const ObjectMapInfo* r = stored(1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->idClassified, 3);
  EXPECT_TRUE(r->isExist);
  EXPECT_EQ(r->posObject.x, 4);
  EXPECT_EQ(r->objectmap, findEditorKind(3)->objectMap);
  EXPECT_FALSE(model.CreatItem(12, {})) << "no kind 12";
  EXPECT_EQ(model.objects().size(), 2u);
}

TEST_F(EditorModelTest, ADeletedObjectLeavesATombstoneAndItsNumberIsNotReused) {
  model.CreatItem(0, {});
  model.CreatItem(1, {30, 0, 0});
  // Deletes object 2, which is selected because it was created last.
  ASSERT_TRUE(model.DeleteItem());
  const ObjectMapInfo* t = stored(2);
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->isExist);
  EXPECT_EQ(t->idClassified, 0);
  // Still the records read by stored(2) above. The tombstone took the place of the deleted
  // object's record and was not added beside it.
  EXPECT_EQ(records.size(), 2u);
  EXPECT_TRUE(model.DeleteItem()) << "a second press finds nothing and writes nothing";
  EXPECT_EQ(maps.GetLevelEditorMap(id).size(), 2u);
  EditorModel again = reopened();
  ASSERT_EQ(again.objects().size(), 1u);
  // One object is alive but two records exist. Numbering from the live count would give out 2
  // again and clash with the tombstone, so the next number has to follow the records.
  EXPECT_EQ(again.id_next_object(), 3);
  EXPECT_EQ(again.number_object_in_map(), 2);
  again.CreatItem(2, {});
  EXPECT_EQ(again.objects().back().idObjectInMap, 3);
}

TEST_F(EditorModelTest, ADuplicateIsShiftedByFiveSelectedNumberedNextAndStored) {
  model.CreatItem(8, {2, 3, 0});
  // The turn comes before the copy, so that the check below can tell whether the angle is copied
  // as well.
  model.rotateSelected(30);
  ASSERT_TRUE(model.DuplicateItem());
  ASSERT_EQ(model.objects().size(), 2u);
  const EditorObject& copy = model.objects().back();
  EXPECT_EQ(copy.idObjectInMap, 2);
  EXPECT_EQ(copy.idObject, 8);
  // The original is at (2, 3), and five is added on both axes, which gives (7, 8).
  EXPECT_EQ(copy.position.x, 7);
  EXPECT_EQ(copy.position.y, 8);
  EXPECT_FLOAT_EQ(copy.rotation, 30);
  EXPECT_EQ(model.id_active_object(), 2);
  const ObjectMapInfo* r = stored(2);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->posObject.x, 7) << "the record holds the shifted place";
  // The copy is picked like any other object.
  model.DisableMask();
  EXPECT_EQ(model.pick({7, 8, 0}), 2);
}

TEST_F(EditorModelTest, APressPicksTheObjectWhoseCentreIsNearestOfThoseUnderIt) {
  // A crate lying on a ground placed after it, and two platforms overlapping by four units.
  model.CreatItem(7, {3, 0, 0});  // 1: crate, x 2 .. 4
  model.CreatItem(0, {0, 0, 0});  // 2: ground, x -10 .. 10
  model.CreatItem(8, {0, 5, 0});  // 3: platform, x -3 .. 3
  model.CreatItem(8, {2, 5, 0});  // 4: platform, x -1 .. 5
  // Clears the selection left by the last creation, since a selected object can change what a
  // press picks.
  model.DisableMask();
  struct Case {
    Vec3 point;
    std::optional<int32_t> picked;
  } const cases[] = {
      {{3.5f, 0, 0}, 1},            // the small one on the large one
      {{2.2f, 0.5f, 0}, 1},         // near the crate's edge, still nearer its centre
      {{0.5f, 0, 0}, 2},            // the ground beside the crate
      {{0.5f, 5, 0}, 3},            // the older platform, nearer
      {{1.5f, 5, 0}, 4},            // the newer platform, nearer
      {{1, 5, 0}, 4},               // as near as each other: the one on top
      {{-100, 100.5f, 0}, 0},       // the doll
      {{50, 50, 0}, std::nullopt},  // empty space
  };
  // The point (2.2, 0.5) is about 0.94 from the crate's centre and 2.26 from the ground's, so the
  // crate wins. At (1, 5) both platforms are 1 away, and the tie goes to the one created later,
  // number 4.
  for (const Case& c : cases) EXPECT_EQ(model.pick(c.point), c.picked) << c.point.x << ", " << c.point.y;
}

TEST_F(EditorModelTest, APressOnTheDollWithObjectsUnderItTakesTheSelectedOneElseAnObject) {
  model.AddDoll(0, {0, 1, 0});        // the doll: x -0.8 .. 0.8, y -0.8 .. 2.8
  model.CreatItem(0, {0, -0.5f, 0});  // 1: ground, y -1.5 .. 0.5
  model.CreatItem(7, {0.5f, 0, 0});   // 2: crate, x -0.5 .. 1.5, y -1 .. 1
  const std::optional<int32_t> none;
  struct Case {
    std::optional<int32_t> selected;  // 0 = the doll
    Vec3 point;
    std::optional<int32_t> picked;
  } const cases[] = {
      {none, {0, 0.45f, 0}, 2},  // the doll's centre is nearest, yet the object under it is taken
      {1, {0, 0.45f, 0}, 1},     // the selected one of those under it
      {2, {-0.6f, 0.3f, 0}, 1},  // the selected crate is not under the point: the ground
      {0, {0, 0.45f, 0}, 0},     // the selected doll keeps being the one taken
      {none, {0, 2, 0}, 0},      // the doll alone
      {2, {0, 2, 0}, 0},        {none, {1.2f, 0, 0}, 2},  // beside the doll: the nearest object
  };
  for (const Case& c : cases) {
    // Without this the selection of the previous case would carry over into the cases that want
    // none.
    model.DisableMask();
    if (c.selected) model.select(*c.selected);
    // At (0, 0.45) the doll's centre is 0.55 away, the crate's about 0.67 and the ground's 0.95.
    // The doll is passed over because objects lie under the point, and the crate then beats the
    // ground. At (-0.6, 0.3) the crate is out of reach, since it starts at x -0.5, so being
    // selected does not help it.
    EXPECT_EQ(model.pick(c.point), c.picked)
        << c.point.x << ", " << c.point.y << " selected " << (c.selected ? std::to_string(*c.selected) : "nothing");
  }
}

TEST_F(EditorModelTest, MovesAndTurnsReachTheFileOnlyThroughASave) {
  model.CreatItem(3, {0, 0, 0});
  model.moveSelectedTo({10, 11, 0});
  model.rotateSelected(45);
  // Creation wrote the record at x 0, and that is what a fresh model reads until a save.
  EXPECT_EQ(reopened().objects()[0].position.x, 0) << "left without a save: the move is lost";
  ASSERT_TRUE(model.SaveDataMap());
  EditorModel again = reopened();
  EXPECT_EQ(again.objects()[0].position.x, 10);
  EXPECT_FLOAT_EQ(again.objects()[0].rotation, 45);
}

TEST_F(EditorModelTest, RotatingTwiceRestoresASawsDirectionWhichASaveStoresAndReopeningRestores) {
  model.CreatItem(kKindSaw, {});
  EXPECT_TRUE(model.rotateButtonShown());
  // Kept so that the checks speak of a reversal and do not depend on which way a new saw turns.
  const int32_t first = model.objects()[0].sawRotateHs;
  model.RotateItem();
  EXPECT_EQ(model.objects()[0].sawRotateHs, -first);
  EXPECT_EQ(stored(1)->sawRotate, first) << "the direction waits for the save";
  model.SaveDataMap();
  EXPECT_EQ(stored(1)->sawRotate, -first);
  EXPECT_EQ(reopened().objects()[0].sawRotateHs, -first) << "the saw's kind restores spin directions";
  model.RotateItem();
  EXPECT_EQ(model.objects()[0].sawRotateHs, first);
  // The spinner turns its own direction; other kinds have none.
  model.CreatItem(kKindSpinner, {40, 0, 0});
  model.RotateItem();
  // The spinner keeps its direction in a field of its own, apart from the saw's.
  EXPECT_EQ(model.objects()[1].quatRotateHs, -1);
  // The new object is selected on creation, so the question about the button below concerns kind
  // 0.
  model.CreatItem(0, {0, 40, 0});
  EXPECT_FALSE(model.rotateButtonShown());
}

TEST_F(EditorModelTest, WithTheDollSelectedDuplicateDeleteAndRotateDoNothing) {
  model.CreatItem(kKindSaw, {});
  model.selectDoll();
  EXPECT_EQ(model.id_active_object(), 0);
  EXPECT_FALSE(model.objectButtonsShown());
  EXPECT_FALSE(model.rotateButtonShown());
  // The results of these three calls are not looked at. The checks below show instead that the saw
  // is still there, still turns the same way, and that no second record was written.
  model.DuplicateItem();
  model.DeleteItem();
  model.RotateItem();
  EXPECT_EQ(model.objects().size(), 1u);
  EXPECT_EQ(model.objects()[0].sawRotateHs, 1);
  EXPECT_EQ(maps.GetLevelEditorMap(id).size(), 1u);
  model.moveSelectedTo({3, 4, 0});
  EXPECT_EQ(model.doll().position.x, 3) << "the doll moves by touch";
}

TEST_F(EditorModelTest, OverlapsAreTrackedByIdentityAndForbidPlaying) {
  // Two copies of one kind pushed into each other.
  model.CreatItem(3, {0, 0, 0});
  model.CreatItem(3, {2, 0, 0});
  // Both objects are of kind 3, so the kind could not tell an object from its neighbour. The lists
  // hold map numbers for that reason, and each object leaves itself out.
  EXPECT_EQ(model.overlapsOf(model.objects()[0]), std::vector<int32_t>{2});
  EXPECT_EQ(model.overlapsOf(model.objects()[1]), std::vector<int32_t>{1});
  EXPECT_TRUE(model.GetFlagCollider());
  // Number 2 is still selected from its creation, so it is the one that moves away, and both
  // objects become free.
  model.moveSelectedTo({20, 0, 0});
  EXPECT_FALSE(model.overlaps(model.objects()[0]));
  EXPECT_FALSE(model.GetFlagCollider());
  // The doll counts too.
  model.selectDoll();
  model.moveSelectedTo({20, 0, 0});
  // Object 2 stands at the place the doll was just moved to. Until now the doll was far off and
  // played no part in the flag.
  EXPECT_TRUE(model.GetFlagCollider());
}

TEST_F(EditorModelTest, SavingWithOverlapsWritesCanPlayFalseButStillEveryObject) {
  model.CreatItem(0, {0, 0, 0});
  model.CreatItem(4, {0, 0, 0});
  // The wall still crosses the ground after this small move. The new x of 1 lets the check below
  // see that its record was written in spite of the overlap.
  model.moveSelectedTo({1, 0, 0});
  ASSERT_TRUE(model.SaveDataMap());
  ASSERT_TRUE(model.SaveDataLevel());
  EXPECT_FALSE(maps.findHeader(id, false)->canPlay);
  EXPECT_EQ(stored(2)->posObject.x, 1);
  // Only the header is saved after this move, so the flag is worked out from the live objects and
  // not from the object records on disk.
  model.moveSelectedTo({50, 50, 0});
  model.SaveDataLevel();
  EXPECT_TRUE(maps.findHeader(id, false)->canPlay);
}

TEST_F(EditorModelTest, ASaveWritesTheLiveDollAndACameraOnIt) {
  model.selectDoll();
  model.moveSelectedTo({-7, 9, 0});
  ASSERT_TRUE(model.SaveDataLevel());
  const LevelEditor h = *maps.findHeader(id, false);
  EXPECT_EQ(h.posDoll.x, -7);
  EXPECT_EQ(h.posCamera.x, -7);
  EXPECT_EQ(h.posCamera.y, 9);
  // The camera takes x and y from the doll but stands at its own depth of -10, while the doll is
  // at 0.
  EXPECT_EQ(h.posCamera.z, -10);
  EXPECT_EQ(h.name, "Test") << "the rest of the header as stored";
}

TEST_F(EditorModelTest, ADollChoiceWritesTheHeaderAtOnceAtTheCentreMarker) {
  ASSERT_TRUE(model.AddDoll(4, {3, 6, 0}));
  const LevelEditor h = *maps.findHeader(id, false);
  EXPECT_EQ(h.doll, ObjectDoll::Doll4);
  EXPECT_EQ(h.posDoll.x, 3);
  // Unlike a save, which puts the camera on the doll, a doll choice gives it the default height
  // although the doll stands at 6.
  EXPECT_EQ(h.posCamera.y, kDefaultPosCamera.y);
  // An unknown doll is refused, and the header must keep the choice made before.
  EXPECT_FALSE(model.AddDoll(7, {}));
  EXPECT_EQ(maps.findHeader(id, false)->doll, ObjectDoll::Doll4);
}

TEST_F(EditorModelTest, OpeningAMapWithoutHeaderGivesDollZeroAtTheOrigin) {
  // Writes an object record under a map number that was never created, so the objects exist on
  // disk without a header.
  ASSERT_TRUE(maps.WriteLevelMapEditor(model.recordOf(EditorObject{1, 2, {5, 5, 0}}), 77));
  EditorModel m(maps);
  m.LoadLevelCurrent(77, "", 0);
  EXPECT_EQ(m.dollKind(), ObjectDoll::Doll0);
  EXPECT_EQ(m.doll().position.y, 0);
  // The usual depth of -10 comes with the header. Without one the camera stays at 0.
  EXPECT_EQ(m.cameraPosition().z, 0);
  EXPECT_EQ(m.objects().size(), 1u) << "its object file is still read";
  EXPECT_TRUE(m.SaveDataLevel()) << "a save without header writes no header";
  EXPECT_FALSE(maps.findHeader(77, true));
}

TEST_F(EditorModelTest, AMapOfOnlyTombstonesOpensEmptyNumberingPastThem) {
  for (int i = 1; i <= 3; ++i) maps.WriteLevelMapEditor(ObjectMapInfo::tombstone(i), id);
  EditorModel m = reopened();
  EXPECT_TRUE(m.objects().empty());
  // The numbers 1 to 3 are used up although nothing is alive, so the next object gets 4.
  EXPECT_EQ(m.id_next_object(), 4);
}

TEST_F(EditorModelTest, ReopeningAppliesOnlyThePartsTheRecordsRuleNames) {
  struct Case {
    ObjectMap rule;
    bool angle, scale, spin;
  };
  // The spin direction comes back only under ONLY_SCALE. BOTH_SCALE_ROTATE restores the scale too
  // but leaves the spin at its default. The position is restored under all four rules, so it has
  // no column.
  const Case cases[] = {{ObjectMap::NONE_SCALE_ROTATE, false, false, false},
                        {ObjectMap::ONLY_SCALE, false, true, true},
                        {ObjectMap::ONLY_ROTATE, true, false, false},
                        {ObjectMap::BOTH_SCALE_ROTATE, true, true, false}};
  int32_t number = 1;
  for (const Case& c : cases) {
    ObjectMapInfo r;
    r.idObject = number++;
    // A saw is used for every record because the spin column needs a kind that has a spin
    // direction to restore.
    r.idClassified = kKindSaw;
    r.isExist = true;
    r.objectmap = c.rule;
    r.posObject = {1, 2, 0};
    r.rotObject = {0, 0, 40};
    r.scaleObject = {2, 2, 1};
    r.sawRotate = -1;
    maps.WriteLevelMapEditor(r, id);
  }
  EditorModel m = reopened();
  ASSERT_EQ(m.objects().size(), 4u);
  // The records were written in the order of the cases, and the objects load in that order, so one
  // index serves both. A part that was not applied shows its default: angle 0, scale 1 and spin 1.
  for (size_t i = 0; i < 4; ++i) {
    const EditorObject& o = m.objects()[i];
    EXPECT_EQ(o.position.y, 2) << i;
    EXPECT_EQ(o.rotation, cases[i].angle ? 40 : 0) << i;
    EXPECT_EQ(o.scale.x, cases[i].scale ? 2 : 1) << i;
    EXPECT_EQ(o.sawRotateHs, cases[i].spin ? -1 : 1) << i;
  }
}

TEST_F(EditorModelTest, ScaleHandlesFollowTheKindsRules) {
  // A ground stretches along x by 0.04 a frame, never down to 1; y and z stay.
  model.CreatItem(0, {});
  // Each call is one frame's step on the selected object. As creating selects, every block here
  // scales the object it has just made.
  model.scaleSelected(true);
  EXPECT_FLOAT_EQ(model.objects()[0].scale.x, 1.04f);
  model.scaleSelected(true);
  EXPECT_FLOAT_EQ(model.objects()[0].scale.x, 1.08f);
  for (int i = 0; i < 5; ++i) model.scaleSelected(false);
  EXPECT_NEAR(model.objects()[0].scale.x, 1.04f, 1e-5) << "1.08 -> 1.04, then no step reaches 1";
  EXPECT_EQ(model.objects()[0].scale.y, 1);
  // A wall stretches along y.
  model.CreatItem(4, {50, 0, 0});
  model.scaleSelected(true);
  EXPECT_FLOAT_EQ(model.objects()[1].scale.y, 1.04f);
  EXPECT_EQ(model.objects()[1].scale.x, 1);
  // Other kinds scale x and y together by 0.02 between their limits.
  model.CreatItem(3, {0, 50, 0});
  const EditorKind* bouncer = findEditorKind(3);
  // Five hundred steps of 0.02 would add 10, far more than needed if the limit holds. The checks
  // compare with the limit itself, so the last step has to land on it and not just short of it.
  for (int i = 0; i < 500; ++i) model.scaleSelected(true);
  EXPECT_FLOAT_EQ(model.objects()[2].scale.x, bouncer->maxScale);
  EXPECT_FLOAT_EQ(model.objects()[2].scale.y, bouncer->maxScale);
  for (int i = 0; i < 500; ++i) model.scaleSelected(false);
  EXPECT_FLOAT_EQ(model.objects()[2].scale.x, bouncer->minScale);
  EXPECT_EQ(model.objects()[2].scale.z, 1);
}

TEST_F(EditorModelTest, TheRunningBoundsHoldTheOriginAndOnlyGrow) {
  // A crate (2 x 2) at (11, 12): corners from (10, 11) to (12, 13).
  model.CreatItem(7, {11, 12, 0});
  model.BoundLevel();
  // The crate starts at x 10, yet the minimum is 0 because the bounds begin at the origin. The
  // doll at (-100, 100) is not counted, or the minimum would be -100 and the top far above 13.
  EXPECT_FLOAT_EQ(model.boundXMin, 0);
  EXPECT_FLOAT_EQ(model.boundXMax, 12);
  EXPECT_FLOAT_EQ(model.boundYmin, 0);
  EXPECT_FLOAT_EQ(model.boundYMax, 13);
  model.moveSelectedTo({0, 0, 0});
  model.BoundLevel();
  EXPECT_FLOAT_EQ(model.boundXMax, 12) << "never shrinks";
  // The box is 12 wide and 14 high and the image is square, so the larger half, 7, becomes the
  // size.
  const ThumbnailFrame f = frameThumbnail(0, 12, 0, 14, 250, 250);
  EXPECT_FLOAT_EQ(f.centre.x, 6);
  EXPECT_FLOAT_EQ(f.centre.y, 7);
  EXPECT_FLOAT_EQ(f.orthographicSize, 7);
}

TEST(ThumbnailFrame, WideAndTallBoxesAndEmptyMapsAreFramedWithoutDividingByZero) {
  struct Case {
    float x0, x1, y0, y1;
    int w, h;
    float cx, cy, size;
  };
  // The size is half the visible height. A box 40 wide needs 20 in a square image, but an image
  // twice as wide as high shows the same width at 10. The larger of the needs of width and height
  // wins, and an empty box ends at 5.
  const Case cases[] = {
      {0, 40, 0, 10, 250, 250, 20, 5, 20},  // wide: the width decides
      {0, 10, 0, 40, 250, 250, 5, 20, 20},  // tall: the height decides
      {0, 40, 0, 10, 500, 250, 20, 5, 10},  // a wide image fits a wide box
      {0, 0, 0, 0, 250, 250, 0, 0, 5},      // no objects: the minimum frame
      {3, 3, -2, 30, 250, 250, 3, 14, 16},  // a flat box gets the minimum width
  };
  for (const Case& c : cases) {
    const ThumbnailFrame f = frameThumbnail(c.x0, c.x1, c.y0, c.y1, c.w, c.h);
    EXPECT_FLOAT_EQ(f.centre.x, c.cx) << c.x0 << " " << c.x1;
    EXPECT_FLOAT_EQ(f.centre.y, c.cy) << c.y0 << " " << c.y1;
    EXPECT_FLOAT_EQ(f.orthographicSize, c.size) << c.x0 << " " << c.x1 << " " << c.w;
    EXPECT_TRUE(std::isfinite(f.orthographicSize));
  }
}

TEST(Outlines, TurnedRectanglesOverlapOnlyWhereTheyShareArea) {
  struct Case {
    // An outline holds its centre, half width, half height and angle, so two upright squares with
    // halves of 1 touch when their centres are 2 apart.
    Outline a, b;
    bool overlap;
  };
  const Case cases[] = {
      {{{0, 0, 0}, 1, 1, 0}, {{1.5f, 0, 0}, 1, 1, 0}, true},
      {{{0, 0, 0}, 1, 1, 0}, {{2, 0, 0}, 1, 1, 0}, false},  // touching edges
      {{{0, 0, 0}, 1, 1, 0}, {{2.2f, 2.2f, 0}, 1, 1, 0}, false},
      {{{0, 0, 0}, 1, 1, 45}, {{2.2f, 0, 0}, 1, 1, 45}, true},      // the turned corners reach
      {{{0, 0, 0}, 1, 1, 45}, {{2.2f, 2.2f, 0}, 1, 1, 45}, false},  // their flat sides face
      {{{0, 0, 0}, 5, 0.5f, 90}, {{0, 4, 0}, 1, 1, 0}, true},       // a bar turned upright
      {{{0, 0, 0}, 5, 0.5f, 0}, {{0, 4, 0}, 1, 1, 0}, false},
  };
  // Turned by 45 degrees, a square with halves of 1 reaches about 1.41 along x, so two of them 2.2
  // apart overlap. On the diagonal their flat sides reach only 1 each while the centres are about
  // 3.11 apart, so they stay clear.
  for (const Case& c : cases) {
    EXPECT_EQ(outlinesOverlap(c.a, c.b), c.overlap) << c.b.centre.x << "," << c.b.centre.y << " " << c.a.degrees;
    EXPECT_EQ(outlinesOverlap(c.b, c.a), c.overlap) << "symmetric";
  }
  // Turned by 90 degrees, the bar reaches 2 up and down but only 0.5 to the sides, which is why
  // the two points below give opposite answers.
  const Outline turned{{0, 0, 0}, 2, 0.5f, 90};
  EXPECT_TRUE(turned.contains({0, 1.9f, 0}));
  EXPECT_FALSE(turned.contains({1.9f, 0, 0}));
}

TEST(EditorCamera, PansStopAtTheLimitsLessTheHalfView) {
  const EditorCameraLimits l;  // x in [-160, 160], y in [-120, 120]
  struct Case {
    Vec3 target;
    float size;
    Vec3 out;
  };
  const Case cases[] = {
      {{0, 0, 5}, 20, {0, 0, -10}},
      {{500, 0, 0}, 20, {160 - 20 * 0.5625f, 0, -10}},
      {{-500, -500, 0}, 20, {-160 + 20 * 0.5625f, -100, -10}},
      {{0, 500, 0}, 10, {0, 110, -10}},
  };
  for (const Case& c : cases) {
    // The size is half the view's height, and times 0.5625 it is half its width. At size 20 the
    // centre stops at 160 - 11.25 = 148.75 in x and at -120 + 20 = -100 in y. The depth is -10
    // whatever the target asks for.
    const Vec3 v = clampCamera(c.target, c.size, 0.5625f, l);
    EXPECT_FLOAT_EQ(v.x, c.out.x) << c.target.x;
    EXPECT_FLOAT_EQ(v.y, c.out.y) << c.target.y;
    EXPECT_FLOAT_EQ(v.z, -10);
  }
}

TEST(EditorCamera, TheBoxIsTheBackgroundOverTwoAndAHalfAroundTheStart) {
  const EditorCameraLimits fixed;
  struct Case {
    Vec3 start, background;
    // The background reaches its size divided by 2.5 to each side of the start. A width of 50
    // gives 20 around x 10, so -10 to 30, and a height of 100 gives 40 around y -5, so -45 to 35.
    // One unusable side is enough to drop both axes to the fixed box. NAN is listed because
    // comparisons with it are false, so a plain test for zero or less would let it through.
    float minX, maxX, minY, maxY;
  } const cases[] = {
      {{0, 20, -10}, {400, 300, 0}, -160, 160, -100, 140},
      {{10, -5, -10}, {50, 100, 0}, -10, 30, -45, 35},
      // No size: the fixed box.
      {{0, 20, -10}, {0, 300, 0}, fixed.minX, fixed.maxX, fixed.minY, fixed.maxY},
      {{0, 20, -10}, {400, -1, 0}, fixed.minX, fixed.maxX, fixed.minY, fixed.maxY},
      {{0, 20, -10}, {NAN, 300, 0}, fixed.minX, fixed.maxX, fixed.minY, fixed.maxY},
  };
  for (const Case& c : cases) {
    const EditorCameraLimits l = panLimits(c.start, c.background, fixed);
    EXPECT_FLOAT_EQ(l.minX, c.minX) << c.background.x << " x " << c.background.y;
    EXPECT_FLOAT_EQ(l.maxX, c.maxX) << c.background.x << " x " << c.background.y;
    EXPECT_FLOAT_EQ(l.minY, c.minY) << c.background.x << " x " << c.background.y;
    EXPECT_FLOAT_EQ(l.maxY, c.maxY) << c.background.x << " x " << c.background.y;
    // The zoom range is taken from the fixed limits in every case, even when the background sets
    // the box.
    EXPECT_EQ(l.zoomOutMin, fixed.zoomOutMin);
    EXPECT_EQ(l.zoomOutMax, fixed.zoomOutMax);
  }
  // A view larger than the box is centred on it, wherever the pan aims.
  const EditorCameraLimits small = panLimits({0, 0, -10}, {20, 20, 0}, fixed);  // -8 .. 8
  for (Vec3 target : {Vec3{100, 100, 0}, Vec3{-100, -100, 0}}) {
    // The view's halves are 11.25 and 20, both more than the box's 8. The lower stop would then
    // lie above the upper one, 3.25 against -3.25 in x, so the centre of the box is used instead.
    const Vec3 v = clampCamera(target, 20, 0.5625f, small);
    EXPECT_FLOAT_EQ(v.x, 0) << target.x;
    EXPECT_FLOAT_EQ(v.y, 0) << target.y;
  }
}

TEST(EditorTabs, FourPressesOpenObjectsThenDollsCloseDollsThenObjects) {
  EditorTabs t;
  struct Step {
    bool items, dolls;
  };
  // The first and the third press leave the same tabs open, yet the next press opens the dolls
  // after the first and closes the objects after the third. The two flags alone therefore do not
  // decide what a press does. The fifth press shows that the cycle starts again.
  const Step steps[] = {{true, false}, {true, true}, {true, false}, {false, false}, {true, false}};
  EXPECT_FALSE(t.itemsOpen());
  for (const Step& s : steps) {
    t.press();
    EXPECT_EQ(t.itemsOpen(), s.items);
    EXPECT_EQ(t.dollsOpen(), s.dolls);
  }
}

TEST(ExampleMaps, AreWrittenOnceWithTheNextIdsAndTheFlagAfterwards) {
  TempDir dir;
  DataFolder folder(dir.path());
  KeyValueStore store(dir.path() / "s.sqlite");
  GameDataEditorMode maps(store, folder);
  // Takes number 1, so the two examples get 2 and 3, and the current number moves on to 4.
  ASSERT_TRUE(maps.CreateMap("Mine"));
  EXPECT_EQ(LoadExampleMap(maps), 2);
  EXPECT_EQ(maps.isLoadMapExample(), 1);
  EXPECT_EQ(maps.levelCurrent(), 4);
  ASSERT_EQ(maps.GetLevelEditor().size(), 3u);
  for (int32_t id : {2, 3}) {
    const LevelEditor h = *maps.findHeader(id, false);
    EXPECT_TRUE(findExampleMap(h.name)) << h.name;
    EXPECT_TRUE(h.canPlay);
    EXPECT_EQ(h.posCamera.x, h.posDoll.x);
    EXPECT_TRUE(maps.readThumbnail(id).empty()) << "examples ship their thumbnails";
    // Designed to be playable: nothing overlaps.
    EditorModel m(maps);
    m.LoadLevelCurrent(id, h.name, 0);
    // Loading the map back and comparing the count shows that every object of the example was
    // written, not just its header.
    EXPECT_EQ(m.objects().size(), findExampleMap(h.name)->objects.size());
    EXPECT_FALSE(m.GetFlagCollider()) << h.name;
  }
  // The flag set by the first call stops the second one, which reports that it wrote nothing.
  EXPECT_EQ(LoadExampleMap(maps), 0) << "never twice";
  EXPECT_EQ(maps.GetLevelEditor().size(), 3u);
  EXPECT_FALSE(findExampleMap("../Long Drop")) << "only the fixed names are examples";
}

TEST(ExampleMaps, AFailedWriteLeavesTheFlagUnsetSoTheyAreWrittenNextTime) {
  TempDir dir;
  DataFolder folder(dir.path());
  KeyValueStore store(dir.path() / "s.sqlite");
  GameDataEditorMode maps(store, folder);
  // A directory in the place of the file makes the write fail, and the folder inside keeps it from
  // being removed as an empty one.
  std::filesystem::create_directories(dir.path() / "LevelEditor.json" / "x");
  LogCapture log;
  EXPECT_EQ(LoadExampleMap(maps), 0);
  // The flag is what stops a later call, so it may only be set once the maps are written. Setting
  // it first would lose the examples for good after a failed write.
  EXPECT_EQ(maps.isLoadMapExample(), 0);
}

}  // namespace
}  // namespace rf::testing
