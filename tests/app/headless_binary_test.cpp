/*
 * Runs the built program as a child process through the shell and checks what a caller of its
 * headless mode sees: the exit status, the JSON line on standard output, the errors on standard
 * error and what is left in the data folder. A test builds an argument string, hands it to the
 * fixture's run, and reads the captured text back as lines or parsed JSON. Data folders are named
 * inside the fixture's temporary folder; runs given the same name within a test share one record
 * on purpose. Stored coins and best scores are read in this process through the game's own record,
 * after the child has exited.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "game/player/player_persistent_data.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/temp_dir.h"

namespace {

// A status of -1 means no normal exit was seen, so it can match neither the 0 nor the 2 the tests
// expect.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened gives an empty string, the same as an empty capture.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A closing newline adds no empty entry: "a\n" gives one line, "a\n\n" two and an empty text none.
// So a size of 1 means exactly one line was printed.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class HeadlessBinary : public ::testing::Test {
 protected:
  // The arguments go into the shell command as they are, so the shell splits them at spaces. A
  // path among them must arrive already quoted, as dataDir() returns it.
  Outcome run(const std::string& args) {
    // Each run gets its own numbered capture files, so a later run cannot overwrite an earlier
    // one's.
    const auto out = dir.path() / ("out" + std::to_string(runs));
    const auto err = dir.path() / ("err" + std::to_string(runs));
    ++runs;
    const std::string cmd =
        std::string("'") + RAGFALL_BINARY + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    Outcome r;
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 comes back as
    // 512. The macros take the code out of it.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }
  // Only names the folder and does not create it; the test of --no-save relies on that when it
  // checks that an absent folder stays absent.
  std::string dataDir(const std::string& name) { return "'" + (dir.path() / name).string() + "'"; }

  rf::testing::TempDir dir;
  int runs = 0;
};

TEST_F(HeadlessBinary, TheSameArgumentsGiveTheSameLine) {
  const std::string args = "--headless --level 2 --doll 0 --power 0.85 --seed 7 --bonus take --data-dir ";
  // Each run has a folder of its own. In a shared one the second run would find the first one's
  // best score, and its isBest would differ.
  Outcome a = run(args + dataDir("a"));
  Outcome b = run(args + dataDir("b"));
  Outcome unsaved = run(args + dataDir("c") + " --no-save");  // reads the same (absent) record
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(lines(a.out).size(), 1u) << a.out;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.out, unsaved.out);

  // ordered_json keeps members in the order they were printed. Plain nlohmann::json sorts them by
  // name, which would hide the order checked below.
  const auto j = nlohmann::ordered_json::parse(lines(a.out).front());
  const std::vector<std::string> members = {"level",          "doll",         "power",          "seed",     "endedBy",
                                            "gameSeconds",    "totalScore",   "damageScore",    "airScore", "flipScore",
                                            "boneBreakScore", "vehicleScore", "dismemberScore", "isBest",   "coins",
                                            "brokenBones",    "tornParts",    "flips",          "airTime"};
  std::vector<std::string> got;
  for (auto it = j.begin(); it != j.end(); ++it) got.push_back(it.key());
  // Every member the line promises, in this order (other members may sit between them).
  size_t next = 0;
  // `next` moves on only at the member expected next, so extra members are passed over. Were
  // "doll" printed before "level", `next` would reach 1 at "level", then wait for a "doll" already
  // gone by and end at 1.
  for (const std::string& key : got)
    if (next < members.size() && key == members[next]) ++next;
  EXPECT_EQ(next, members.size()) << "missing or out of order: " << (next < members.size() ? members[next] : "");
  EXPECT_EQ(j["level"], 2);
  // Compared as a double, so the line has to print the short decimal. The float nearest 0.85,
  // widened to double, would read about 0.85000002 and fail.
  EXPECT_EQ(j["power"], 0.85);
  EXPECT_EQ(j["seed"], 7);
}

// Gives null unless the output is exactly one line. Reading a bool from a member of that null
// throws, which fails the test; a single line that is not JSON makes parse throw too.
nlohmann::json line(const Outcome& r) {
  auto ls = lines(r.out);
  return ls.size() == 1 ? nlohmann::json::parse(ls.front()) : nlohmann::json();
}

/// Every file under `root` with its bytes, by path relative to `root`.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
  // Keyed by path, so two snapshots compare equal whatever order the directory is walked in.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[std::filesystem::relative(e.path(), root).string()] = slurp(e.path());
  return files;
}

struct StoredBooks {
  int coins = 0;
  int best = 0;
};

/// What the player record in a data folder holds, read through the game's own record.
StoredBooks storedBooks(const std::filesystem::path& dataDir, int level) {
  // The store and the folder are declared before the record built from them, so they are destroyed
  // after it. Plain numbers are copied out before all three go.
  rf::KeyValueStore store(dataDir / rf::GameBootstrap::kStoreFile);
  rf::DataFolder folder(dataDir);
  rf::PlayerPersistentData record(store, folder);
  StoredBooks books{record.Coin(), record.getBestScore(level)};
  return books;
}

TEST_F(HeadlessBinary, RunsInOneFolderStoreTheBestAndPayTheCoins) {
  const std::string level0 = "--headless --level 0 --doll 0 --seed 1 --power ";
  struct Case {
    const char* name;
    std::string first, second;
    bool secondIsBest;
  };
  // The flag is what the second run should report. Only a strictly higher total counts as a new
  // best.
  const std::vector<Case> cases = {
      {"repeat", level0 + "1", level0 + "1", false},  // the same total again is no better
      {"weaker", level0 + "1", level0 + "0.1", false},
      {"stronger", level0 + "0.1", level0 + "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both runs of a case share this folder, so the second meets the first one's record; the next
    // case starts afresh.
    const std::string folder = std::string("books-") + c.name;
    Outcome a = run(c.first + " --data-dir " + dataDir(folder));
    Outcome b = run(c.second + " --data-dir " + dataDir(folder));
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const auto first = line(a), second = line(b);
    ASSERT_FALSE(first.is_null() || second.is_null()) << a.out << b.out;
    EXPECT_TRUE(first["isBest"].get<bool>()) << "a fresh folder has no best to beat";
    EXPECT_EQ(second["isBest"].get<bool>(), c.secondIsBest) << first["totalScore"] << " then " << second["totalScore"];
    EXPECT_EQ(second["isBest"].get<bool>(), second["totalScore"].get<int64_t>() > first["totalScore"].get<int64_t>());

    const StoredBooks books = storedBooks(dir.path() / folder, 0);
    // The balance must equal the sum of what both lines report, so a fresh record starts at zero
    // coins and each run is paid once, new best or not.
    EXPECT_EQ(books.coins, first["coins"].get<int>() + second["coins"].get<int>());
    EXPECT_EQ(books.best, std::max(first["totalScore"].get<int>(), second["totalScore"].get<int>()));
  }
}

TEST_F(HeadlessBinary, NoSaveLeavesTheDataFolderAsItWas) {
  const std::string args = "--headless --level 0 --doll 0 --power 1 --seed 1 --data-dir ";
  // A folder that does not exist is not created.
  Outcome fresh = run(args + dataDir("absent") + " --no-save");
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_TRUE(line(fresh)["isBest"].get<bool>());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "absent"));

  // A folder with a record stays byte for byte as it was, yet the run reads that record.
  Outcome saved = run(args + dataDir("kept"));
  ASSERT_EQ(saved.status, 0) << saved.err;
  const auto before = snapshot(dir.path() / "kept");
  // Two empty snapshots would also be equal, so the comparison below means something only if the
  // saved run left files.
  ASSERT_FALSE(before.empty());
  Outcome unsaved = run(args + dataDir("kept") + " --no-save");
  ASSERT_EQ(unsaved.status, 0) << unsaved.err;
  // Shows that the record was read: a run that finds none reports a best, as the one on the absent
  // folder did.
  EXPECT_FALSE(line(unsaved)["isBest"].get<bool>()) << "the stored best is the same total";
  EXPECT_EQ(line(unsaved)["totalScore"], line(saved)["totalScore"]);
  EXPECT_EQ(snapshot(dir.path() / "kept"), before);
}

TEST_F(HeadlessBinary, AnotherSeedGivesAnotherDismount) {
  const std::string args = "--headless --level 0 --doll 0 --power 1 --data-dir ";
  Outcome a = run(args + dataDir("a") + " --seed 1");
  Outcome b = run(args + dataDir("b") + " --seed 2");
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_NE(a.out, b.out);
}

TEST_F(HeadlessBinary, BadRequestsExitWithStatusTwoAndOneErrorLine) {
  struct Case {
    const char* args;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"--headless --level 77 --doll 0 --power 1", "unknown level id 77"},
      {"--headless --level 0 --doll 9 --power 1", "unknown doll id 9"},
      {"--headless --level 0 --doll 0 --power 1.5", "--power"},
      {"--headless --level 0 --doll 0 --power 1 --bonus maybe", "--bonus"},
      {"--headless --level zero --doll 0 --power 1", "--level"},
      {"--headless --level 0 --power 1", "--doll"},
      {"--headless --scenario nowhere", "unknown scenario"},
      {"--headless --level 0 --doll 0 --power 1 --kit 9", "unknown kit id 9"},
      {"--headless --level 0 --doll 0 --power 1 --props 0=99", "unknown prop id 99"},
      {"--headless --level 0 --doll 0 --power 1 --props 7=0", "no prop slot 7"},
  };
  for (const Case& c : cases) {
    Outcome r = run(std::string(c.args) + " --data-dir " + dataDir("bad"));
    EXPECT_EQ(r.status, 2) << c.args;
    // Standard output stays empty on a refusal, so a caller reading results from it never meets an
    // error text there.
    EXPECT_TRUE(r.out.empty()) << c.args << ": " << r.out;
    auto errLines = lines(r.err);
    ASSERT_GE(errLines.size(), 1u) << c.args;
    EXPECT_NE(errLines.front().find(c.says), std::string::npos) << c.args << ": " << r.err;
    // Option errors append the usage text; a request for something unknown is one line.
    const std::string args = c.args;
    // The unknown scenario and the missing prop slot are left out here; for them only the first
    // error line is checked.
    if (args.find("--level 77") != std::string::npos || args.find("--doll 9") != std::string::npos ||
        args.find("--kit 9") != std::string::npos || args.find("=99") != std::string::npos) {
      EXPECT_EQ(errLines.size(), 1u) << r.err;
    }
  }
}

TEST_F(HeadlessBinary, TheStairsScenarioStillRunsAndRepeats) {
  Outcome a = run("--headless --scenario stairs --seed 4");
  Outcome b = run("--headless --scenario stairs --seed 4");
  ASSERT_EQ(a.status, 0) << a.err;
  // The whole output is compared, so a printed value that varied between runs of one seed would
  // show.
  EXPECT_EQ(a.out, b.out);
  const auto j = nlohmann::json::parse(lines(a.out).front());
  EXPECT_EQ(j["scenario"], "stairs");
  EXPECT_EQ(j["steps"], 5400);
}

}  // namespace
