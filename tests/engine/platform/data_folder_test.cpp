/*
 * Exercises a folder that maps game file names to paths below one root and reads, writes, removes
 * and quarantines files there. The tests go through the folder's own calls and then look at the
 * disk directly, so that a stray temporary or a file outside the root would be noticed. Failures
 * are provoked with real conditions, such as a folder in a file's place, a size limit or missing
 * write permission. Log captures check which results are reported as errors and which are quiet.
 */
#include "engine/platform/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>

#include "tests/engine/platform/file_size_limit.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::putBytes;

/// Names of everything in `dir` (not recursive), sorted.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A directory is walked in no particular order, so the names are sorted to be comparable with
  // fixed lists.
  std::sort(names.begin(), names.end());
  return names;
}

class DataFolderTest : public ::testing::Test {
 protected:
  // The data folder sits one level down so that an escape would land in tmp.path().
  fs::path root() const { return tmp.path() / "data"; }
  testing::TempDir tmp;
  // Declared after tmp because its initializer uses tmp.path(); it is also destroyed first, while
  // the directory still exists.
  DataFolder folder{tmp.path() / "data"};
};

TEST_F(DataFolderTest, GameNamesWithALeadingSlashLiveInsideTheRoot) {
  struct Case {
    const char* name;
    const char* relative;
  };
  // Leading slashes are dropped, doubled ones collapse and a ./ vanishes. A name that looks like
  // an absolute path, such as /etc/passwd, therefore becomes etc/passwd below the root.
  for (Case c : {Case{"/PlayerPack.json", "PlayerPack.json"}, Case{"Map1Board.json", "Map1Board.json"},
                 Case{"//ScreenShot_0.png", "ScreenShot_0.png"}, Case{"/maps//a.json", "maps/a.json"},
                 Case{"./x.json", "x.json"}, Case{"/etc/passwd", "etc/passwd"}}) {
    EXPECT_EQ(folder.pathOf(c.name), root() / c.relative) << c.name;
  }
  ASSERT_TRUE(folder.writeText("/LevelEditor.json", "{}"));
  EXPECT_EQ(fileBytes(root() / "LevelEditor.json"), "{}");
  EXPECT_TRUE(folder.exists("LevelEditor.json")) << "with or without the slash: one file";
}

TEST_F(DataFolderTest, NamesThatWouldLeaveTheFolderAreRefused) {
  // The last name is built with its length, 11, because the text holds a zero byte; without the
  // length the string would end after "escape". Names that resolve to the root itself, such as "."
  // or "sub/..", are refused as well.
  for (const std::string& name :
       std::vector<std::string>{"", "/", ".", "..", "../escape.txt", "/../escape.txt", "a/../../escape.txt", "sub/..",
                                std::string("escape\0.txt", 11)}) {
    testing::LogCapture log;
    EXPECT_TRUE(folder.pathOf(name).empty()) << name;
    // Counted straight after pathOf(), so the single error belongs to that call and not to the
    // ones below.
    EXPECT_EQ(log.errors(), 1) << name;
    EXPECT_FALSE(folder.writeText(name, "x")) << name;
    EXPECT_FALSE(folder.exists(name)) << name;
    EXPECT_FALSE(folder.read(name).ok()) << name;
  }
  // The directory above the root must still hold nothing but the root.
  EXPECT_EQ(listing(tmp.path()), std::vector<std::string>{"data"});
  EXPECT_TRUE(listing(root()).empty());
}

TEST_F(DataFolderTest, TextAndBytesRoundTripAndLeaveNoTemporaries) {
  // The bytes include zeros and a CR LF pair, which would be cut short or altered if they were
  // handled as C strings or as translated text.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0, 0, 255, 13, 10, 0};
  ASSERT_TRUE(folder.writeText("/BestScoreMainBoard.json", "first"));
  // Writing to an existing name replaces the content and does not append to it.
  ASSERT_TRUE(folder.writeText("/BestScoreMainBoard.json", "second, longer than the first"));
  ASSERT_TRUE(folder.writeBytes("/ScreenShot_1.png", png));
  ASSERT_TRUE(folder.writeText("/maps/deep/map.json", "nested"));
  ASSERT_TRUE(folder.writeText("/empty.txt", ""));

  EXPECT_EQ(folder.readText("/BestScoreMainBoard.json"), "second, longer than the first");
  EXPECT_EQ(folder.readBytes("/ScreenShot_1.png"), png);
  EXPECT_EQ(folder.readText("maps/deep/map.json"), "nested");
  DataFolder::ReadResult empty = folder.read("/empty.txt");
  // An empty file reads as ok with no data, which sets it apart from a missing one, whose status
  // is Missing.
  EXPECT_TRUE(empty.ok());
  EXPECT_EQ(empty.data, "");
  EXPECT_EQ(listing(root()),
            (std::vector<std::string>{"BestScoreMainBoard.json", "ScreenShot_1.png", "empty.txt", "maps"}));
}

TEST_F(DataFolderTest, MissingFilesReadAsEmptyWithoutComplaint) {
  testing::LogCapture log;
  DataFolder::ReadResult r = folder.read("/PlayerPack.json");
  // readText() and readBytes() answer a missing file with an empty value; the status from read()
  // is what tells that it is missing. A missing parent folder counts the same.
  EXPECT_EQ(r.status, DataFolder::ReadResult::Status::Missing);
  EXPECT_EQ(folder.readText("/PlayerPack.json"), "");
  EXPECT_TRUE(folder.readBytes("/ScreenShotLevel3.png").empty());
  EXPECT_FALSE(folder.exists("/PlayerPack.json"));
  EXPECT_EQ(folder.read("/no/such/folder/file").status, DataFolder::ReadResult::Status::Missing);
  // Checks the count of all log lines and not just of errors: a file that is not there yet is an
  // ordinary case.
  EXPECT_EQ(log.count(), 0u) << log.text();
}

TEST_F(DataFolderTest, RemoveAnswersWhetherAFileWentAway) {
  ASSERT_TRUE(folder.writeText("/LevelEditorMap3.json", "x"));
  EXPECT_TRUE(folder.remove("/LevelEditorMap3.json"));
  EXPECT_FALSE(folder.exists("/LevelEditorMap3.json"));
  testing::LogCapture log;
  EXPECT_FALSE(folder.remove("/LevelEditorMap3.json"));
  EXPECT_EQ(log.count(), 0u) << "a missing file is no error";

  fs::create_directories(root() / "dir" / "inner");
  // A folder is not removed, and its content stays.
  EXPECT_FALSE(folder.remove("dir"));
  EXPECT_TRUE(fs::exists(root() / "dir" / "inner"));
}

TEST_F(DataFolderTest, AFolderInPlaceOfAFileIsUnreadableNotMissing) {
  fs::create_directories(root() / "Map1Board.json");
  testing::LogCapture log;
  // Failed and not Missing, so a caller can tell that something occupies the name. exists()
  // answers false all the same, because it is not a file.
  EXPECT_EQ(folder.read("Map1Board.json").status, DataFolder::ReadResult::Status::Failed);
  EXPECT_EQ(log.errors(), 1);
  EXPECT_FALSE(folder.exists("Map1Board.json"));
  EXPECT_FALSE(folder.writeText("Map1Board.json", "x"));
  EXPECT_TRUE(fs::is_directory(root() / "Map1Board.json"));
  // The refused write must not leave its temporary beside the folder.
  EXPECT_EQ(listing(root()), std::vector<std::string>{"Map1Board.json"});
}

TEST_F(DataFolderTest, AFailedWriteLeavesTheOldContentAndNoTemporary) {
  ASSERT_TRUE(folder.writeText("/PlayerPack.json", "old content"));
  testing::LogCapture log;
  bool written;
  {
    // 100000 bytes do not fit under the cap of 4096, so the write fails partway through. The inner
    // block ends the cap before the checks, so it covers this one write only.
    testing::FileSizeLimit limit(4096);
    written = folder.writeText("/PlayerPack.json", std::string(100000, 'n'));
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(log.errors(), 1) << log.text();
  // The old content survives because the new text never takes the file's name unless it was
  // written in full.
  EXPECT_EQ(fileBytes(root() / "PlayerPack.json"), "old content");
  EXPECT_EQ(listing(root()), std::vector<std::string>{"PlayerPack.json"});
}

TEST_F(DataFolderTest, AFailedWriteInAReadOnlyFolderLeavesTheOldContent) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; covered by the size limit case";
  ASSERT_TRUE(folder.writeText("/PlayerPack.json", "old content"));
  // 0500 allows listing and reading but no new entries. The mode is put back before the checks, so
  // the temporary directory can be cleaned up whatever they find.
  chmod(root().c_str(), 0500);
  bool written = folder.writeText("/PlayerPack.json", "new");
  chmod(root().c_str(), 0700);
  EXPECT_FALSE(written);
  EXPECT_EQ(fileBytes(root() / "PlayerPack.json"), "old content");
}

// Formats a time the way quarantine names carry it, in local time: eight digits of date, a dash
// and six of time, 15 characters that fit the buffer easily.
std::string stampAt(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char s[32];
  std::strftime(s, sizeof s, "%Y%m%d-%H%M%S", &tm);
  return s;
}

TEST_F(DataFolderTest, QuarantineMovesTheFileAsideUnderATimeStamp) {
  ASSERT_TRUE(folder.writeText("/Map7Board.json", "{broken"));
  testing::LogCapture log;
  // The returned path is where the file now lies, still inside the root, and the reason passed in
  // appears in the log line.
  fs::path aside = folder.quarantine("/Map7Board.json", "does not parse");
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(aside.parent_path(), root());
  EXPECT_TRUE(std::regex_match(aside.filename().string(), std::regex(R"(Map7Board\.json\.corrupt-\d{8}-\d{6})")))
      << aside;
  EXPECT_EQ(fileBytes(aside), "{broken");
  EXPECT_FALSE(folder.exists("/Map7Board.json"));
  EXPECT_EQ(log.errors(), 1);
  EXPECT_NE(log.text().find("does not parse"), std::string::npos) << log.text();
}

TEST_F(DataFolderTest, QuarantineNeverReplacesAnEarlierCopy) {
  // Earlier copies under this second's and the next seconds' stamps: the new one must
  // take a counted name.
  std::time_t now = std::time(nullptr);
  std::vector<fs::path> decoys;
  // Three stamps are taken, from now to two seconds later, because the clock may move on before
  // quarantine() picks its name.
  for (int s = 0; s < 3; ++s) {
    decoys.push_back(root() / ("Map7Board.json.corrupt-" + stampAt(now + s)));
    putBytes(decoys.back(), "earlier " + std::to_string(s));
  }
  ASSERT_TRUE(folder.writeText("/Map7Board.json", "first"));
  fs::path a = folder.quarantine("/Map7Board.json", "bad");
  // The first quarantine moved the file away, so it is written anew for the second.
  ASSERT_TRUE(folder.writeText("/Map7Board.json", "second"));
  fs::path b = folder.quarantine("/Map7Board.json", "bad");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(fileBytes(a), "first");
  EXPECT_EQ(fileBytes(b), "second");
  // The trailing dash and number are required here: they are what sets the copy apart when its
  // stamp is already taken.
  EXPECT_TRUE(std::regex_match(a.filename().string(), std::regex(R"(Map7Board\.json\.corrupt-\d{8}-\d{6}-\d+)"))) << a;
  for (int s = 0; s < 3; ++s) EXPECT_EQ(fileBytes(decoys[s]), "earlier " + std::to_string(s));
}

TEST_F(DataFolderTest, QuarantineOfAMissingFileMovesNothing) {
  testing::LogCapture log;
  // An empty path means that nothing was moved. Unlike remove(), this logs an error for a missing
  // file.
  EXPECT_TRUE(folder.quarantine("/nothing.json", "bad").empty());
  EXPECT_EQ(log.errors(), 1);
  EXPECT_TRUE(listing(root()).empty());
}

TEST_F(DataFolderTest, TemporariesOfAnInterruptedWriteAreClearedOnOpen) {
  putBytes(root() / ".PlayerPack.json.tmp-a1B2c3", "half");
  putBytes(root() / ".hidden", "the player's");
  putBytes(root() / "notes.tmp-a1B2c3", "not ours: no leading dot");
  putBytes(root() / "PlayerPack.json", "whole");
  // Clearing happens when a folder is opened, and the fixture's own was opened before these files
  // existed. Only a name with both the leading dot and the .tmp- part goes: .hidden lacks the
  // second, notes.tmp-a1B2c3 the first.
  DataFolder reopened(root());
  EXPECT_EQ(listing(root()), (std::vector<std::string>{".hidden", "PlayerPack.json", "notes.tmp-a1B2c3"}));
}

// Remembers the named variables when it is made and restores them when it ends, even if a test
// returns early. It does not clear them in between, so a test sets each one it relies on.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(std::vector<std::string> names) : names_(std::move(names)) {
    for (const auto& n : names_) {
      const char* v = std::getenv(n.c_str());
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~EnvironmentGuard() {
    for (size_t i = 0; i < names_.size(); ++i) {
      if (saved_[i])
        setenv(names_[i].c_str(), saved_[i]->c_str(), 1);
      else
        unsetenv(names_[i].c_str());
    }
  }
  // A null value unsets the variable and an empty string sets it to empty; the cases below need
  // both.
  static void set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::optional<std::string>> saved_;
};

TEST(DataFolderRoot, FollowsXdgDataHomeElseTheHomeFolder) {
  EnvironmentGuard guard({"XDG_DATA_HOME", "HOME"});
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  for (Case c :
       {Case{"/srv/xdg", "/home/p", "/srv/xdg/ragfall"}, Case{nullptr, "/home/p", "/home/p/.local/share/ragfall"},
        Case{"", "/home/p", "/home/p/.local/share/ragfall"},
        Case{"relative/dir", "/home/p", "/home/p/.local/share/ragfall"}}) {
    // Only an absolute XDG_DATA_HOME is used. Unset, empty or relative, it gives way to
    // .local/share below the home folder.
    EnvironmentGuard::set("XDG_DATA_HOME", c.xdg);
    EnvironmentGuard::set("HOME", c.home);
    EXPECT_EQ(DataFolder::defaultRoot(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace rf
