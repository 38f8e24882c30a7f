/*
 * Checks how settings are read from a JSON file in a data folder, and how missing, damaged or
 * partly wrong content falls back to defaults. Tests write the text through `DataFolder`, load a
 * `Settings` from the same folder and compare its accessors, while the connectivity test calls
 * `parse` directly without a file. Damage to the whole file moves it aside, whereas a single bad
 * member costs only that member.
 */
#include "engine/platform/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/data_folder.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

// `folder` is built from `tmp.path()`, and members are initialised in the order of declaration, so
// `tmp` must stay first.
struct SettingsTest : ::testing::Test {
  testing::TempDir tmp;
  DataFolder folder{tmp.path()};

  // Gives full paths, not bare names, so a result can be passed straight to `fs::remove`.
  std::vector<std::string> asideFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.path()))
      if (e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) names.push_back(e.path().string());
    return names;
  }
};

// A missing file is not damage, so nothing may appear under the aside name.
TEST_F(SettingsTest, AMissingFileGivesEveryDefault) {
  Settings s = Settings::load(folder);
  EXPECT_EQ(s.regionLookupUrl(), "");
  EXPECT_TRUE(s.ads().is_object() && s.ads().empty());
  EXPECT_TRUE(s.remoteConfig().is_object() && s.remoteConfig().empty());
  EXPECT_EQ(s.provider("ads", "local"), "local");
  EXPECT_EQ(s.key("adAppKey"), "");
  EXPECT_TRUE(asideFiles().empty());
}

TEST_F(SettingsTest, ReadsEveryMember) {
  ASSERT_TRUE(folder.writeText(Settings::kFile, R"({
    "regionLookupUrl": "https://geo.example/cc",
    "ads": {"fill": false, "loadDelaySeconds": 2},
    "remoteConfig": {"buy_map": "3"},
    "providers": {"ads": "none"},
    "keys": {"adAppKey": "k3y5ecret"},
    "urls": {"store": "https://store.example/ragfall"}})"));
  Settings s = Settings::load(folder);
  EXPECT_EQ(s.regionLookupUrl(), "https://geo.example/cc");
  // The default is the opposite of the value in the file, so a lost member would show.
  EXPECT_EQ(s.ads().value("fill", true), false);
  EXPECT_EQ(s.remoteConfig().value("buy_map", ""), "3");
  EXPECT_EQ(s.provider("ads", "local"), "none");
  // "providers" has no entry for this name, so the caller's fallback comes back.
  EXPECT_EQ(s.provider("gameServices", "local"), "local");
  EXPECT_EQ(s.key("adAppKey"), "k3y5ecret");
  EXPECT_EQ(s.url("store"), "https://store.example/ragfall");
}

TEST_F(SettingsTest, ADamagedFileIsMovedAsideWithOneLineAndDefaultsAreUsed) {
  // Only the first and last fail as JSON. The array and the string are valid JSON, but the top
  // level has to be an object, so they count as damage too.
  const std::vector<std::string> damaged = {"{\"regionLookupUrl\": \"https://x", "[1, 2]", "\"text\"", ""};
  for (const std::string& text : damaged) {
    // Clears the copy left by the round before, since exactly one is expected below.
    for (const std::string& old : asideFiles()) fs::remove(old);
    ASSERT_TRUE(folder.writeText(Settings::kFile, text));
    testing::LogCapture log;
    Settings s = Settings::load(folder);
    EXPECT_EQ(s.regionLookupUrl(), "") << text;
    EXPECT_FALSE(folder.exists(Settings::kFile)) << text;
    ASSERT_EQ(asideFiles().size(), 1u) << text;
    EXPECT_GE(log.count("settings"), 1) << text;
    EXPECT_GE(log.errors(), 1) << text;
  }
}

TEST_F(SettingsTest, MembersOfTheWrongTypeKeepTheirDefaultAndNeverShowAKey) {
  ASSERT_TRUE(folder.writeText(Settings::kFile,
                               R"({"regionLookupUrl": 7, "ads": "fill", "remoteConfig": [1],
                                   "keys": {"adAppKey": 12345, "rewardedId": "s3ca0kbqygz22035"}})"));
  testing::LogCapture log;
  Settings s = Settings::load(folder);
  EXPECT_EQ(s.regionLookupUrl(), "");
  EXPECT_TRUE(s.ads().empty());
  EXPECT_TRUE(s.remoteConfig().empty());
  EXPECT_EQ(s.key("adAppKey"), "");
  EXPECT_EQ(s.key("rewardedId"), "s3ca0kbqygz22035");
  // One error for each wrong type: the numeric URL, the string "ads", the array "remoteConfig" and
  // the numeric "adAppKey". "rewardedId" is valid and adds none.
  EXPECT_EQ(log.errors(), 4) << log.text();
  EXPECT_EQ(log.text().find("s3ca0kbqygz22035"), std::string::npos);
  // A rejected key value must stay out of the log just like an accepted one.
  EXPECT_EQ(log.text().find("12345"), std::string::npos);
  // The file was readable: it stays where it is.
  EXPECT_TRUE(folder.exists(Settings::kFile));
}

// "platform" is accepted silently and reads as empty, the same as no member at all; an unknown,
// empty or non-string value also reads as empty but logs one error.
TEST_F(SettingsTest, ConnectivityIsForcedOnlyByAValueItUnderstands) {
  struct Case {
    const char* member;
    const char* expected;
    int errors;
  } cases[] = {
      {R"("connectivity": "offline")", "offline", 0},
      {R"("connectivity": "online")", "online", 0},
      {R"("connectivity": "platform")", "", 0},
      {"", "", 0},
      {R"("connectivity": "Offline")", "", 1},  // the values are lower case
      {R"("connectivity": false)", "", 1},
      {R"("connectivity": "")", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    testing::LogCapture log;
    Settings s;
    // The empty member gives "{}". `parse` must answer true even for a bad value, because the text
    // as a whole is still usable.
    ASSERT_TRUE(s.parse(std::string("{") + c.member + "}"));
    EXPECT_EQ(s.connectivity(), c.expected);
    EXPECT_EQ(log.errors(), c.errors) << log.text();
  }
}

}  // namespace
}  // namespace rf
