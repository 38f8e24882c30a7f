/*
 * Covers the conversion between vectors of records and JSON text of the form {"Items":[...]},
 * first in memory and then through files in a data folder. Each record type lists its fields in
 * jsonFields(), and both directions work from that list. The tests separate three kinds of
 * trouble: a single bad member falls back to its default, a text that is not such a list is
 * rejected whole, and a file with such a text is moved aside so that the next write starts afresh.
 */
#include "engine/platform/json_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/data_folder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;

struct PackRecord {
  int32_t packId = 0;
  int32_t dollId = 0;
  int32_t vehicleId = 0;
  int32_t kitId = 0;
  // Lets the tests compare whole records and vectors of them with ==.
  bool operator==(const PackRecord&) const = default;

  // Ties each JSON name to a member. The order given here is the order in which the members are
  // written.
  static constexpr auto jsonFields() {
    return std::tuple{jsonField("packId", &PackRecord::packId), jsonField("dollId", &PackRecord::dollId),
                      jsonField("vehicleId", &PackRecord::vehicleId), jsonField("kitId", &PackRecord::kitId)};
  }
};

// The values have gaps, and the enum is stored as its number and not by name: a Shape::Box is
// written as 0.
enum class Shape : int32_t { Box = 0, Saw = 9, Spinner = 11 };

struct Everything {
  int32_t id = 5;
  int64_t bestScore = 0;
  uint8_t small = 0;
  float speed = 1.5f;
  double weight = 2.25;
  bool canPlay = false;
  std::string name = "none";
  Vec3 posDoll{0, 20, 0};
  Shape shape = Shape::Box;
  bool operator==(const Everything&) const = default;

  static constexpr auto jsonFields() {
    return std::tuple{jsonField("id", &Everything::id),         jsonField("bestScore", &Everything::bestScore),
                      jsonField("small", &Everything::small),   jsonField("speed", &Everything::speed),
                      jsonField("weight", &Everything::weight), jsonField("canPlay", &Everything::canPlay),
                      jsonField("name", &Everything::name),     jsonField("posDoll", &Everything::posDoll),
                      jsonField("shape", &Everything::shape)};
  }
};

// Declared in an order that no sorting would give.
struct Unsorted {
  int zeta = 1;
  int alpha = 2;
  int mid = 3;
  static constexpr auto jsonFields() {
    return std::tuple{jsonField("zeta", &Unsorted::zeta), jsonField("alpha", &Unsorted::alpha),
                      jsonField("mid", &Unsorted::mid)};
  }
};

// A record whose default cannot be written either, for the case where falling back to the default
// does not help.
struct NanDefault {
  float value = std::numeric_limits<float>::quiet_NaN();
  static constexpr auto jsonFields() { return std::tuple{jsonField("value", &NanDefault::value)}; }
};

TEST(JsonList, WritesTheCompactItemsForm) {
  std::vector<PackRecord> packs = {{1, 3, -1, 2}, {2, -1, 6, -1}};
  EXPECT_EQ(toJsonList(packs), R"({"Items":[{"packId":1,"dollId":3,"vehicleId":-1,"kitId":2},)"
                               R"({"packId":2,"dollId":-1,"vehicleId":6,"kitId":-1}]})");
  // An empty vector still gives the Items member with an empty array, a form that reading accepts.
  EXPECT_EQ(toJsonList(std::vector<PackRecord>{}), R"({"Items":[]})");
}

TEST(JsonList, MembersFollowTheDeclarationOrder) {
  EXPECT_EQ(toJsonList(std::vector<Unsorted>(1)), R"({"Items":[{"zeta":1,"alpha":2,"mid":3}]})");
  // Floating-point values keep a decimal part even when whole, as in 20.0, while integers and the
  // enum are written without one.
  EXPECT_EQ(toJsonList(std::vector<Everything>(1)),
            R"({"Items":[{"id":5,"bestScore":0,"small":0,"speed":1.5,"weight":2.25,)"
            R"("canPlay":false,"name":"none","posDoll":{"x":0.0,"y":20.0,"z":0.0},"shape":0}]})");
}

TEST(JsonList, EveryFieldTypeRoundTrips) {
  std::vector<Everything> items(3);
  // The first two records hold the extremes of the integer types and text that needs escaping; the
  // third stays at its defaults.
  items[0] = {std::numeric_limits<int32_t>::min(),
              std::numeric_limits<int64_t>::max(),
              255,
              0.1f,
              1e300,
              true,
              "quote \" backslash \\ tab \t nl \n Jürgen 李",
              Vec3{-1.25f, 3e-7f, 1e30f},
              Shape::Spinner};
  // -5e-324 is the smallest double below zero in size, so any loss of digits would turn it into
  // zero and fail the comparison.
  items[1] = {std::numeric_limits<int32_t>::max(),
              std::numeric_limits<int64_t>::min(),
              0,
              -0.0f,
              -5e-324,
              false,
              "",
              Vec3{},
              Shape::Saw};
  std::string text = toJsonList(items);
  EXPECT_EQ(text.find_first_of("\n\r"), std::string::npos) << "no line breaks";
  // Widened to double, 0.1f would print as 0.10000000149011612; the short form is enough to read
  // the same float back.
  EXPECT_NE(text.find("\"speed\":0.1,"), std::string::npos) << "floats in their short form: " << text;

  testing::LogCapture log;
  JsonListResult<Everything> back = fromJsonList<Everything>(text);
  ASSERT_EQ(back.status, JsonListStatus::Ok);
  EXPECT_EQ(back.items, items);
  EXPECT_EQ(log.count(), 0u) << log.text();
}

TEST(JsonList, NonFiniteNumbersAreNeverWritten) {
  const float nanF = std::numeric_limits<float>::quiet_NaN();
  const float infF = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    Everything record;
  };
  Everything base;
  // 42 is not the default id, so finding it again shows that the rest of the record survived the
  // bad number.
  base.id = 42;
  std::vector<Case> cases;
  cases.push_back({"NaN float", base});
  cases.back().record.speed = nanF;
  cases.push_back({"infinite float", base});
  cases.back().record.speed = -infF;
  cases.push_back({"infinite double", base});
  cases.back().record.weight = std::numeric_limits<double>::infinity();
  cases.push_back({"NaN inside a vector", base});
  cases.back().record.posDoll = Vec3{4, nanF, infF};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::LogCapture log;
    std::string text = toJsonList(std::vector<Everything>{c.record});
    // One error for each record, also in the last case, where two components of the vector are
    // bad.
    EXPECT_EQ(log.errors(), 1) << log.text();
    // null is ruled out as well, since reading would not take it for a number.
    for (const char* bad : {"nan", "NaN", "inf", "null"}) EXPECT_EQ(text.find(bad), std::string::npos) << text;
    JsonListResult<Everything> back = fromJsonList<Everything>(text);
    ASSERT_EQ(back.status, JsonListStatus::Ok) << text;
    ASSERT_EQ(back.items.size(), 1u);
    const Everything& r = back.items[0];
    EXPECT_EQ(r.id, 42);
    // A finite value must come back unchanged and a bad one as the field's default, here 1.5 and
    // below 2.25.
    EXPECT_EQ(r.speed, std::isfinite(c.record.speed) ? c.record.speed : Everything{}.speed);
    EXPECT_EQ(r.weight, std::isfinite(c.record.weight) ? c.record.weight : Everything{}.weight);
    // The finite component stays; the bad ones take the default's.
    EXPECT_EQ(r.posDoll, std::isfinite(c.record.posDoll.y) ? c.record.posDoll : (Vec3{4, 20, 0}));
  }
  // No finite default to fall back on: zero.
  EXPECT_EQ(toJsonList(std::vector<NanDefault>(1)), R"({"Items":[{"value":0.0}]})");
}

TEST(JsonList, ReadingMatchesByNameIgnoresUnknownAndDefaultsMissing) {
  testing::LogCapture log;
  auto r =
      fromJsonList<PackRecord>(R"({"Version":3,"Items":[{"extra":[1,{"a":2}],"kitId":2,"packId":1},{}],"Other":null})");
  ASSERT_EQ(r.status, JsonListStatus::Ok);
  // The first record lacks dollId and vehicleId and the second lacks everything; both are filled
  // from the defaults. Unknown members are skipped at either level, whatever is nested in them.
  EXPECT_EQ(r.items, (std::vector<PackRecord>{{1, 0, 0, 2}, {0, 0, 0, 0}}));
  auto e = fromJsonList<Everything>(" \n{ \"Items\" : [ { \"posDoll\" : { \"y\" : 7 } , \"speed\" : 3 } ] }\n");
  ASSERT_EQ(e.status, JsonListStatus::Ok);
  Everything expected;
  // Only y was given, so x and z keep the values of the default vector.
  expected.posDoll = Vec3{0, 7, 0};
  expected.speed = 3;
  EXPECT_EQ(e.items, std::vector<Everything>{expected});
  EXPECT_EQ(log.count(), 0u) << log.text();
}

TEST(JsonList, AMemberOfTheWrongKindReadsAsTheDefaultWithOneLogLine) {
  // Several numbers lie just outside their type: 2147483648 is one more than an int32_t holds,
  // 9223372036854775808 one more than an int64_t and 256 one more than a uint8_t. 1e39 is beyond
  // the range of float, and 1.5 is no whole number.
  for (const char* member :
       {R"("id":"5")", R"("id":2147483648)", R"("id":-2147483649)", R"("id":1.5)", R"("id":true)",
        R"("bestScore":9223372036854775808)", R"("bestScore":9223372036854775808.0)", R"("bestScore":-9.3e18)",
        R"("small":256)", R"("small":-1)", R"("canPlay":1)", R"("name":null)", R"("name":7)", R"("speed":1e39)",
        R"("speed":"fast")", R"("posDoll":[1,2,3])", R"("posDoll":{"x":"1"})", R"("shape":"Saw")"}) {
    SCOPED_TRACE(member);
    testing::LogCapture log;
    // kitless is not a field and is skipped silently, so the one error counted below comes from
    // the member under test.
    auto r = fromJsonList<Everything>(std::string(R"({"Items":[{"kitless":0,)") + member + R"(},{"canPlay":true}]})");
    ASSERT_EQ(r.status, JsonListStatus::Ok) << r.problem;
    ASSERT_EQ(r.items.size(), 2u);
    // The default comes back, not zero: a bad id reads as 5. A vector with one bad component also
    // equals its default, (0, 20, 0).
    EXPECT_EQ(r.items[0], Everything{});
    EXPECT_TRUE(r.items[1].canPlay) << "the records after it are still read";
    EXPECT_EQ(log.errors(), 1) << log.text();
  }
}

TEST(JsonList, LenientWhereNothingIsLost) {
  auto r =
      fromJsonList<Everything>(R"({"Items":[{"id":3.0,"speed":2,"weight":-7,"bestScore":5000000000,"small":200}]})");
  ASSERT_EQ(r.status, JsonListStatus::Ok);
  // 3.0 is accepted for an integer because it is whole, where 1.5 is not. 5000000000 is too large
  // for 32 bits but fits bestScore, and 200 fits the unsigned small.
  EXPECT_EQ(r.items[0].id, 3);
  EXPECT_EQ(r.items[0].speed, 2.0f);
  EXPECT_EQ(r.items[0].weight, -7.0);
  EXPECT_EQ(r.items[0].bestScore, 5000000000);
  EXPECT_EQ(r.items[0].small, 200);
}

TEST(JsonList, TextsThatAreNotAJsonListAreMalformed) {
  // The name Items must match in case, its value must be an array and each element an object. Text
  // after the closing brace, a number too large for a double and invalid UTF-8 also spoil the
  // whole text.
  for (const char* text :
       {"", "   ", "{", "null", "[]", "{}", R"({"items":[]})", R"({"Items":null})", R"({"Items":{}})",
        R"({"Items":[1]})", R"({"Items":[{"packId":1},[]]})", R"({"Items":[]}x)", R"({"Items":[{"packId":1}])",
        R"({"Items":[{"packId":NaN}]})", R"({"Items":[{"packId":1e999}]})", "{\"Items\":[{\"name\":\"\xff\xfe\"}]}"}) {
    SCOPED_TRACE(text);
    auto r = fromJsonList<PackRecord>(text);
    EXPECT_EQ(r.status, JsonListStatus::Malformed);
    EXPECT_FALSE(r.ok());
    // All or nothing: where a good record stands before a bad element, it is not returned either.
    EXPECT_TRUE(r.items.empty());
    EXPECT_FALSE(r.problem.empty());
  }
}

TEST(JsonList, BadUtf8InAStringIsWrittenAsValidJson) {
  Everything e;
  // 0xff and 0xfe never occur in valid UTF-8, so this name cannot be written as it is.
  e.name = "ok \xff\xfe end";
  std::string text = toJsonList(std::vector<Everything>{e});
  auto back = fromJsonList<Everything>(text);
  ASSERT_EQ(back.status, JsonListStatus::Ok) << text;
  // Only the text around the bad bytes is compared; what stands in for them is left open.
  EXPECT_EQ(back.items[0].name.substr(0, 3), "ok ");
  EXPECT_EQ(back.items[0].name.substr(back.items[0].name.size() - 4), " end");
}

// ---------------------------------------------------------------------------------------
// Files

class JsonListFileTest : public ::testing::Test {
 protected:
  // Finds the files set aside by a quarantine, by the mark that their names carry.
  std::vector<fs::path> corruptCopies() const {
    std::vector<fs::path> r;
    for (const auto& e : fs::directory_iterator(folder.root()))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) r.push_back(e.path());
    return r;
  }
  testing::TempDir tmp;
  // The folder's root is the temporary directory itself, so tests can reach its files through
  // tmp.path() too.
  DataFolder folder{tmp.path()};
};

TEST_F(JsonListFileTest, WrittenListsReadBack) {
  std::vector<PackRecord> packs = {{1, 3, -1, 2}};
  ASSERT_TRUE(writeJsonListFile(folder, "/PlayerPack.json", packs));
  // The file holds exactly the text of toJsonList(), with nothing added around it.
  EXPECT_EQ(folder.readText("/PlayerPack.json"), R"({"Items":[{"packId":1,"dollId":3,"vehicleId":-1,"kitId":2}]})");
  auto r = readJsonListFile<PackRecord>(folder, "/PlayerPack.json");
  EXPECT_EQ(r.status, JsonListStatus::Ok);
  EXPECT_EQ(r.items, packs);
}

TEST_F(JsonListFileTest, AMissingFileIsAnEmptyListAndStaysMissing) {
  testing::LogCapture log;
  auto r = readJsonListFile<PackRecord>(folder, "/BestScoreMainBoard.json");
  EXPECT_EQ(r.status, JsonListStatus::Missing);
  // Missing counts as ok, unlike Malformed and Unreadable: a list that was never saved is simply
  // empty. Reading must not create the file.
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.items.empty());
  EXPECT_FALSE(folder.exists("/BestScoreMainBoard.json"));
  EXPECT_EQ(log.count(), 0u) << log.text();
}

TEST_F(JsonListFileTest, ACorruptFileIsMovedAsideReadAsEmptyAndTheNextWriteIsValid) {
  // The last text starts with a zero byte, so its length of 15 is given; otherwise it would be an
  // empty string. An empty file is corrupt too, and not an empty list.
  for (const std::string& corrupt : std::vector<std::string>{"{\"Items\":[{\"packId\":1,\"doll", "", "{\"Items\":null}",
                                                             std::string("\x00\x01\x02 binary junk", 15)}) {
    SCOPED_TRACE(corrupt);
    // Each case gets a directory of its own, so exactly one copy can be expected below.
    testing::TempDir d;
    DataFolder f(d.path());
    ASSERT_TRUE(f.writeText("/PlayerPack.json", corrupt));

    testing::LogCapture log;
    auto r = readJsonListFile<PackRecord>(f, "/PlayerPack.json");
    EXPECT_EQ(r.status, JsonListStatus::Malformed);
    EXPECT_TRUE(r.items.empty());
    EXPECT_EQ(log.errors(), 1) << log.text();
    // Moving the file away frees its name, so the write further down cannot overwrite the damaged
    // content.
    EXPECT_FALSE(f.exists("/PlayerPack.json"));
    std::vector<fs::path> copies;
    for (const auto& e : fs::directory_iterator(d.path())) copies.push_back(e.path());
    ASSERT_EQ(copies.size(), 1u);
    // The copy keeps the damaged content unchanged, so whatever it still holds can be looked at
    // later.
    EXPECT_EQ(fileBytes(copies[0]), corrupt) << "kept byte for byte";

    ASSERT_TRUE(writeJsonListFile(f, "/PlayerPack.json", std::vector<PackRecord>{{4, 1, 1, 1}}));
    auto again = readJsonListFile<PackRecord>(f, "/PlayerPack.json");
    EXPECT_EQ(again.status, JsonListStatus::Ok);
    EXPECT_EQ(again.items, (std::vector<PackRecord>{{4, 1, 1, 1}}));
  }
}

TEST_F(JsonListFileTest, AnUnreadableFileIsLeftWhereItIs) {
  // A directory under the file's name makes the read itself fail, so nothing is known about any
  // content.
  fs::create_directories(tmp.path() / "Map1Board.json");
  testing::LogCapture log;
  auto r = readJsonListFile<PackRecord>(folder, "Map1Board.json");
  // Only content that was read and did not parse is moved aside. Here the entry stays in place, no
  // copy appears, and the caller learns of the failure through the status.
  EXPECT_EQ(r.status, JsonListStatus::Unreadable);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(log.errors(), 1) << log.text();
  EXPECT_TRUE(fs::is_directory(tmp.path() / "Map1Board.json"));
  EXPECT_TRUE(corruptCopies().empty());
}

}  // namespace
}  // namespace rf
