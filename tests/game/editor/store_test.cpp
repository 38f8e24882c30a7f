// The custom maps' files on a real data folder and a real key-value store: the id rules,
// the upserts, the exact file form, and hostile files that must load without a crash and
// without losing what else is stored.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "game/editor_data/editor_kinds.h"
#include "game/editor_data/game_data_editor_mode.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {
namespace {

namespace fs = std::filesystem;

// These tests drive GameDataEditorMode against a temporary folder and a key-value store on disk.
// They mix calls on `maps` with raw reads and writes of the same files, so both the returned
// records and the bytes on disk are checked. The headers of the maps live in LevelEditor.json, the
// objects of map N in LevelEditorMapN.json, and levelCurrent carries the next map id between
// calls. Most tests use the fixture's members, while the hostile index test builds its own set for
// each case.
class MapStoreTest : public ::testing::Test {
 protected:
  MapStoreTest() : folder(dir.path()), store(dir.path() / "store.sqlite"), maps(store, folder) {}

  void write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the caller goes on. Binary mode keeps line ends as given on every platform.
    std::ofstream(dir.path() / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir.path() / name, std::ios::binary);
    // A file that cannot be opened yields an empty string here, not an error, so a missing file
    // shows up later as a failed parse or comparison.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& name) { return fs::exists(dir.path() / name); }
  /// Files of the folder whose names start with `prefix` (moved-aside copies).
  int countStartingWith(const std::string& prefix) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
  }
  // Builds a live record: isExist is set, so usableObjects can count it, and the members not named
  // here keep their defaults.
  ObjectMapInfo object(int32_t id, int32_t kind, Vec3 at = {}) {
    ObjectMapInfo r;
    r.idObject = id;
    r.idClassified = kind;
    r.isExist = true;
    r.posObject = at;
    return r;
  }

  // Declaration order matters: members are built from top to bottom, and `maps` needs the store
  // and the folder, which need the path of `dir`. Destruction runs the other way, so the store is
  // gone before the folder it lives in.
  TempDir dir;
  DataFolder folder;
  KeyValueStore store;
  GameDataEditorMode maps;
};

// levelCurrent is the id the next map will get, not the last one given: it reads 1 before the
// first map and 2 after map 1 is made.
TEST_F(MapStoreTest, OnFirstRunTheIndexIsEmptyAndTheFirstMapTakesIdOne) {
  EXPECT_TRUE(maps.GetLevelEditor().empty());
  EXPECT_EQ(maps.levelCurrent(), 1);
  EXPECT_EQ(maps.CreateMap("A"), 1);
  EXPECT_EQ(maps.levelCurrent(), 2);
  EXPECT_EQ(maps.CreateMap("B"), 2);
  EXPECT_EQ(maps.levelCurrent(), 3);
}

TEST_F(MapStoreTest, TheIndexHoldsExactlyTheHeaderMembersInTheirOrder) {
  ASSERT_TRUE(maps.CreateMap("  First map  "));
  const std::string text = read("LevelEditor.json");
  EXPECT_EQ(text.find('\n'), std::string::npos) << "written without line breaks";
  // ordered_json keeps members as they stand in the file. The plain json type sorts them by name,
  // which would make the order check below meaningless.
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
  ASSERT_EQ(j.size(), 1u);
  ASSERT_EQ(j["Items"].size(), 1u);
  const auto& h = j["Items"][0];
  std::vector<std::string> members;
  for (auto it = h.begin(); it != h.end(); ++it) members.push_back(it.key());
  EXPECT_EQ(members, (std::vector<std::string>{"id", "isDelete", "name", "bestScore", "doll", "canPlay", "posDoll",
                                               "posCamera"}));
  EXPECT_EQ(h["id"], 1);
  EXPECT_EQ(h["isDelete"], false);
  EXPECT_EQ(h["name"], "First map") << "a new map's name is stored trimmed";
  EXPECT_EQ(h["canPlay"], true);
  std::vector<std::string> xyz;
  for (auto it = h["posDoll"].begin(); it != h["posDoll"].end(); ++it) xyz.push_back(it.key());
  EXPECT_EQ(xyz, (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(h["posDoll"]["x"], 0);
  EXPECT_EQ(h["posDoll"]["y"], 20);
  EXPECT_EQ(h["posDoll"]["z"], 0);
  EXPECT_EQ(h["posCamera"]["y"], 20);
  EXPECT_EQ(h["posCamera"]["z"], -10);
}

TEST_F(MapStoreTest, ObjectRecordsCarryEveryMemberInOrderAndReadBackTheSame) {
  // The fractions used here, such as -2.25 and 1.5, are exact in binary, so the values read back
  // can be compared with plain equality.
  ObjectMapInfo r = object(1, 9, {1.5f, -2.25f, 0});
  r.objectmap = ObjectMap::ONLY_SCALE;
  r.rotObject = {0, 0, 30};
  r.scaleObject = {2, 1.5f, 1};
  r.posChild3 = {4, 5, 0};
  r.sawRotate = -1;
  r.quatRotate = 1;
  // Map 7 has no header in the index; writing objects does not need one.
  ASSERT_TRUE(maps.WriteLevelMapEditor(r, 7));
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(read("LevelEditorMap7.json"));
  std::vector<std::string> members;
  for (auto it = j["Items"][0].begin(); it != j["Items"][0].end(); ++it) members.push_back(it.key());
  EXPECT_EQ(members,
            (std::vector<std::string>{"idObject", "idClassified", "isExist", "objectmap", "posObject", "rotObject",
                                      "scaleObject", "posParent", "posChild1", "posChild2", "posChild3", "posChild4",
                                      "posChild5", "posChild6", "sawRotate", "quatRotate"}));
  std::vector<ObjectMapInfo> back = maps.GetLevelEditorMap(7);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].posObject.y, -2.25f);
  EXPECT_EQ(back[0].scaleObject.y, 1.5f);
  EXPECT_EQ(back[0].posChild3.y, 5);
  EXPECT_EQ(back[0].sawRotate, -1);
  EXPECT_EQ(back[0].objectmap, ObjectMap::ONLY_SCALE);
}

TEST_F(MapStoreTest, AnUpsertReplacesInPlaceAndAnUnknownKeyIsAppended) {
  for (int id = 1; id <= 3; ++id) ASSERT_TRUE(maps.WriteLevelMapEditor(object(id, 0, {float(id), 0, 0}), 1));
  // The upsert matches on idObject: record 2 stays at index 1 while its kind goes from 0 to 3 and
  // its x from 2 to 50.
  ASSERT_TRUE(maps.WriteLevelMapEditor(object(2, 3, {50, 60, 0}), 1));
  std::vector<ObjectMapInfo> list = maps.GetLevelEditorMap(1);
  ASSERT_EQ(list.size(), 3u) << "the file keeps its length";
  EXPECT_EQ(list[1].idObject, 2);
  EXPECT_EQ(list[1].idClassified, 3);
  EXPECT_EQ(list[1].posObject.x, 50);
  // Id 9 matches no record, so it goes to the end and the list grows from 3 to 4; the gap from 4
  // to 8 is allowed.
  ASSERT_TRUE(maps.WriteLevelMapEditor(object(9, 1), 1));
  list = maps.GetLevelEditorMap(1);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list.back().idObject, 9);
  ItemPlus bonus{4, true, false, true};
  ASSERT_TRUE(maps.WriteLevelItemPlusEditor(bonus));
  // Only a flag changes, so the second write must find the first record and replace it, leaving
  // one entry.
  bonus.itemBonus2 = true;
  ASSERT_TRUE(maps.WriteLevelItemPlusEditor(bonus));
  ASSERT_EQ(maps.GetLevelItemPlusEditor().size(), 1u);
  EXPECT_TRUE(maps.GetLevelItemPlusEditor()[0].itemBonus2);
}

TEST_F(MapStoreTest, ADeletedMapKeepsItsHeaderAndItsIdIsNeverGivenAgain) {
  for (const char* n : {"A", "B", "C"}) ASSERT_TRUE(maps.CreateMap(n));
  ASSERT_TRUE(maps.WriteLevelMapEditor(object(1, 0), 3));
  write("ScreenShotLevel3.png", "png");
  // The second argument tells whether deleted maps are found too, as the two lookups of map 3
  // further down show.
  std::optional<LevelEditor> c = maps.findHeader(3, false);
  ASSERT_TRUE(c);
  c->isDelete = true;
  // Deleting takes two steps: the header is flagged in the index here, then DeleteLevelEditorData
  // removes the object file and the screenshot. The header has to stay because it keeps id 3
  // taken.
  ASSERT_TRUE(maps.WriteLevelEditor(*c));
  maps.DeleteLevelEditorData(3);
  EXPECT_FALSE(exists("LevelEditorMap3.json"));
  EXPECT_FALSE(exists("ScreenShotLevel3.png"));
  EXPECT_EQ(maps.CreateMap("D"), 4);
  ASSERT_EQ(maps.GetLevelEditor().size(), 4u);
  EXPECT_TRUE(maps.GetLevelEditor()[2].isDelete);
  EXPECT_FALSE(maps.findHeader(3, false));
  EXPECT_TRUE(maps.findHeader(3, true));
  maps.DeleteLevelEditorData(3);  // nothing left to remove is no error
}

TEST_F(MapStoreTest, ALostKeyStillGivesAnIdPastEveryStoredMap) {
  for (const char* n : {"A", "B", "C"}) ASSERT_TRUE(maps.CreateMap(n));
  // Puts the counter back to its first-run value while maps 1 to 3 are still in the index.
  // CreateMap must look at the stored ids as well: the highest is 3, so it gives 4 and moves the
  // counter to 5.
  maps.setLevelCurrent(1);
  EXPECT_EQ(maps.CreateMap("D"), 4);
  EXPECT_EQ(maps.levelCurrent(), 5);
}

TEST_F(MapStoreTest, TheNextObjectIdIsPastEveryRecordTombstonesIncluded) {
  for (int id = 1; id <= 5; ++id) ASSERT_TRUE(maps.WriteLevelMapEditor(object(id, 0), 2));
  // The tombstone replaces record 2 in place, so five records remain but four are usable. Counting
  // usable ones would give 5 as the next id, which object 5 already has; the highest id plus one
  // gives 6.
  ASSERT_TRUE(maps.WriteLevelMapEditor(ObjectMapInfo::tombstone(2), 2));
  EXPECT_EQ(maps.nextObjectId(2), 6);
  EXPECT_EQ(usableObjects(maps.GetLevelEditorMap(2)).size(), 4u);
  EXPECT_EQ(maps.nextObjectId(99), 1) << "a map without file starts at 1";
  // A record numbered past the count (a file written elsewhere) still moves the next id on.
  ASSERT_TRUE(maps.WriteLevelMapEditor(object(40, 0), 2));
  // Six records are stored by now, so a count would suggest 7, but the highest id is 40 and the
  // answer must be 41.
  EXPECT_EQ(maps.nextObjectId(2), 41);
}

TEST_F(MapStoreTest, ATombstoneHoldsOnlyItsNumber) {
  const ObjectMapInfo t = ObjectMapInfo::tombstone(7);
  EXPECT_EQ(t.idObject, 7);
  EXPECT_FALSE(t.isExist);
  EXPECT_EQ(t.idClassified, 0);
  EXPECT_EQ(t.objectmap, ObjectMap::NONE_SCALE_ROTATE);
  EXPECT_EQ(t.scaleObject.x, 0);
  EXPECT_EQ(t.posObject.y, 0);
}

// --- hostile files ---------------------------------------------------------------------

struct HostileIndex {
  const char* what;
  // Owned text rather than a literal, since several cases are joined from pieces or run to 10 MB.
  std::string text;
  /// Headers the index still reads.
  size_t headers;
  /// Whether the file had to be moved aside.
  bool movedAside;
};

// Two outcomes are expected. Text that does not parse, or whose Items list is missing or holds
// something other than objects, is moved aside whole and reads as no headers. Text that parses but
// has bad values stays in place, and its records are still read with those values brought into
// range.
TEST_F(MapStoreTest, HostileIndexFilesLoadWithoutACrashAndAreNeverOverwritten) {
  const std::string good = R"({"id":1,"isDelete":false,"name":"Good","bestScore":5,"doll":2,"canPlay":true,)"
                           R"("posDoll":{"x":1,"y":2,"z":0},"posCamera":{"x":1,"y":2,"z":-10}})";
  // NaN is not valid JSON, so that case fails in the parser. In contrast, 1e39 parses but is
  // beyond the largest float, about 3.4e38, and must not arrive as infinity. In the case with 7
  // and null, even the good record is given up with the moved file.
  const std::vector<HostileIndex> cases = {
      {"NaN", R"({"Items":[{"id":1,"posDoll":{"x":NaN,"y":2,"z":0}}]})", 0, true},
      {"huge numbers",
       R"({"Items":[)" + good +
           R"(,{"id":1e30,"bestScore":1e300,"doll":99999999999,"posDoll":{"x":1e39,"y":-1e38,"z":0}}]})",
       2, false},
      {"wrong types", R"({"Items":[)" + good + R"(,{"id":"two","name":5,"posDoll":"up","canPlay":"yes"}]})", 2, false},
      {"records that are no objects", R"({"Items":[)" + good + R"(,7,null]})", 0, true},
      {"unknown doll", R"({"Items":[{"id":3,"doll":42,"name":"x"}]})", 1, false},
      {"truncated", R"({"Items":[)" + good.substr(0, 40), 0, true},
      {"no Items", R"({"Maps":[]})", 0, true},
      {"10 MB of text", std::string(10 << 20, 'x'), 0, true},
      {"10 MB name", R"({"Items":[{"id":1,"name":")" + std::string(10 << 20, 'n') + R"("}]})", 1, false},
      {"path in a name", R"({"Items":[{"id":1,"name":"../../etc/passwd\\x/..\\"}]})", 1, false},
  };
  for (const HostileIndex& c : cases) {
    // Each case gets a fresh folder and store, so moved-aside copies and the id counter of one
    // case cannot affect the next.
    TempDir d;
    DataFolder f(d.path());
    KeyValueStore s(d.path() / "store.sqlite");
    GameDataEditorMode m(s, f);
    std::ofstream(d.path() / "LevelEditor.json", std::ios::binary) << c.text;
    LogCapture log;
    std::vector<LevelEditor> list = m.GetLevelEditor();
    EXPECT_EQ(list.size(), c.headers) << c.what;
    for (const LevelEditor& h : list) {
      EXPECT_GE(static_cast<int>(h.doll), 0) << c.what;
      EXPECT_LT(static_cast<int>(h.doll), kEditorDollCount) << c.what;
      EXPECT_TRUE(std::isfinite(h.posDoll.x) && std::fabs(h.posDoll.x) <= kMapCoordinateLimit) << c.what;
    }
    // Counted before CreateMap writes a new index. Searching with rfind from position 0 matches
    // only names that begin with the prefix.
    int aside = 0;
    for (auto& e : fs::directory_iterator(d.path()))
      if (e.path().filename().string().rfind("LevelEditor.json.corrupt-", 0) == 0) ++aside;
    EXPECT_EQ(aside, c.movedAside ? 1 : 0) << c.what;
    // A new map still gets an id and is stored; what was readable is kept.
    std::optional<int32_t> id = m.CreateMap("Next");
    ASSERT_TRUE(id) << c.what;
    // After a move aside the index starts over, giving 0 + 1 headers; the huge numbers case keeps
    // its two and ends with 3.
    EXPECT_EQ(m.GetLevelEditor().size(), c.headers + 1) << c.what;
    EXPECT_TRUE(m.findHeader(*id, false)) << c.what;
    // Nothing but the store's own names appear in the folder.
    for (auto& e : fs::directory_iterator(d.path()))
      EXPECT_EQ(e.path().filename().string().find("passwd"), std::string::npos) << c.what;
  }
}

TEST_F(MapStoreTest, UnknownKindsAndFarAwayObjectsAreLeftOutOfPlayButKeptInTheFile) {
  // Five records: 1 is ordinary, 2 and 3 have kinds out of range, 4 has extreme numbers and 5 has
  // text for its kind. Records 1, 4 and 5 stay usable.
  write("LevelEditorMap1.json",
        R"({"Items":[{"idObject":1,"idClassified":0,"isExist":true,"posObject":{"x":1,"y":2,"z":0}},)"
        R"({"idObject":2,"idClassified":99,"isExist":true},{"idObject":3,"idClassified":-4,"isExist":true},)"
        R"({"idObject":4,"idClassified":3,"isExist":true,"posObject":{"x":3e38,"y":-3e38,"z":0},)"
        R"("scaleObject":{"x":0,"y":1e30,"z":1}},{"idObject":5,"idClassified":"saw","isExist":true}]})");
  LogCapture log;
  std::vector<ObjectMapInfo> usable = usableObjects(maps.GetLevelEditorMap(1));
  ASSERT_EQ(usable.size(), 3u) << "kinds 99 and -4 are skipped; a kind of the wrong type reads as kind 0";
  EXPECT_EQ(usable[0].idObject, 1);
  EXPECT_EQ(usable[1].idObject, 4);
  // 3e38 still fits in a float, so a check for infinity alone would let it through; the coordinate
  // limit has to be applied as well.
  EXPECT_LE(std::fabs(usable[1].posObject.x), kMapCoordinateLimit);
  EXPECT_LE(std::fabs(usable[1].scaleObject.y), kMapScaleLimit);
  EXPECT_EQ(usable[1].scaleObject.x, 1) << "a zero scale would hide the object";
  EXPECT_GE(log.count("does not exist"), 2);
  // Saving another object keeps the records play left out.
  ASSERT_TRUE(maps.WriteLevelMapEditor(object(6, 1), 1));
  // GetLevelEditorMap returns the five old records plus the new one, since the filtering is left
  // to usableObjects. A save built from the filtered list would lose kinds 99 and -4.
  EXPECT_EQ(maps.GetLevelEditorMap(1).size(), 6u);
  EXPECT_EQ(maps.GetLevelEditorMap(1)[1].idClassified, 99);
}

TEST_F(MapStoreTest, AFileThatCannotBeReadIsNeitherReplacedNorMovedAside) {
  ASSERT_TRUE(maps.CreateMap("Kept"));
  // A folder where the index should be: it exists but cannot be read as a file.
  fs::create_directories(dir.path() / "LevelEditorMap1.json" / "inner");
  LogCapture log;
  EXPECT_TRUE(maps.GetLevelEditorMap(1).empty());
  // The read above returns an empty list, just as for a map without a file, so the write must tell
  // the two apart itself instead of starting a new file.
  EXPECT_FALSE(maps.WriteLevelMapEditor(object(1, 0), 1)) << "the write is refused";
  EXPECT_TRUE(fs::is_directory(dir.path() / "LevelEditorMap1.json" / "inner")) << "what was there is untouched";
  EXPECT_EQ(maps.GetLevelEditor().size(), 1u) << "the other files are unaffected";
}

TEST(MapNames, TrimCutsWhiteSpaceOnlyAtTheEnds) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Tabs and line breaks count as white space, a space inside the name stays, and a name of blanks
  // alone becomes empty.
  for (const Case c : {Case{"  a b  ", "a b"}, Case{"\t\nx\r", "x"}, Case{"   ", ""}, Case{"", ""}, Case{"ab", "ab"}})
    EXPECT_EQ(trimName(c.in), c.out) << "[" << c.in << "]";
}

}  // namespace
}  // namespace rf::testing
