// The name lists of the generated board names: the shipped lists, the names drawn from
// them, and lists that cannot be used.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "game/gameplay/content_loader.h"
#include "game/services/help.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = defaultContentDir() / "names" / "names.json";

TEST(NameLists, TheShippedListsAreLongListsOfDistinctSingleNames) {
  std::vector<std::string> problems;
  const NameLists lists = NameLists::load(kShipped, &problems);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(problems.empty()) << problems.front();
  struct Case {
    const char* what;
    const std::vector<std::string>& list;
    size_t about;
  };
  for (const Case& c : {Case{"female1", lists.female1, 321}, Case{"female2", lists.female2, 386},
                        Case{"male", lists.male, 280}, Case{"surnames", lists.surnames, 828}}) {
    // Integer arithmetic sets a floor a tenth below the expected length: 321 gives 288, 386 gives
    // 347, 280 gives 252 and 828 gives 745.
    EXPECT_GE(c.list.size(), c.about * 9 / 10) << c.what;
    // A set drops repeats, so equal sizes mean distinct names. The order check below needs this
    // beside it, because is_sorted accepts equal neighbours.
    EXPECT_EQ(std::set<std::string>(c.list.begin(), c.list.end()).size(), c.list.size()) << c.what << " repeats a name";
    EXPECT_TRUE(std::is_sorted(c.list.begin(), c.list.end())) << c.what;
  }
  // The two female lists are further names, not the same ones twice.
  std::set<std::string> first(lists.female1.begin(), lists.female1.end());
  int shared = 0;
  for (const std::string& n : lists.female2) shared += first.count(n) ? 1 : 0;
  EXPECT_LE(shared, 1);
}

TEST(NameLists, AGeneratedNameIsAGivenNameOfItsTypeAndASurnameOrOneOfThem) {
  const NameLists lists = NameLists::load(kShipped);
  const std::set<std::string> surnames(lists.surnames.begin(), lists.surnames.end());
  Random random(5);
  for (int type = 1; type <= 3; ++type) {
    const std::set<std::string> given(lists.givenNames(type)->begin(), lists.givenNames(type)->end());
    int full = 0, givenAlone = 0;
    const int n = 1800;
    for (int i = 0; i < n; ++i) {
      const std::string name = GiveAName(type, random, lists);
      // The first space splits the name, so a surname may hold further spaces but a given name may
      // not.
      const size_t space = name.find(' ');
      if (space != std::string::npos) {
        ++full;
        EXPECT_TRUE(given.count(name.substr(0, space))) << type << ": " << name;
        EXPECT_TRUE(surnames.count(name.substr(space + 1))) << type << ": " << name;
      } else {
        EXPECT_TRUE(given.count(name) || surnames.count(name)) << type << ": " << name;
        givenAlone += given.count(name) && !surnames.count(name) ? 1 : 0;
      }
    }
    // Two names in nine are full ones, about 400 of 1800; the tolerance of 0.04 allows 72 more or
    // fewer.
    EXPECT_NEAR(full / double(n), 2.0 / 9, 0.04) << type;
    // A given name that is also a surname cannot be told apart when it stands alone.
    int onlyGiven = 0;
    for (const std::string& g : given) onlyGiven += surnames.count(g) ? 0 : 1;
    // The other 7/9 split evenly between a given name and a surname alone, 7/18 each. Names on
    // both lists are left out of the count, so the share shrinks by the part of the given names
    // that are no surnames. The product starts as a double, so no division here truncates.
    EXPECT_NEAR(givenAlone / double(n), 7.0 / 18 * onlyGiven / given.size(), 0.05) << type;
  }
}

TEST(NameLists, AListThatCannotBeUsedIsReplacedByTheBuiltInOneWithOneLine) {
  testing::TempDir dir;
  struct Case {
    const char* what;
    const char* text;
    int problems;
    bool ownFemale2;
  };
  // A file that is absent or cannot be parsed counts as one problem, while in a readable file each
  // unusable list counts separately: the third row loses female1 and male but keeps its other two
  // lists.
  const Case cases[] = {
      {"no file", nullptr, 1, false},
      {"not JSON", "{\"female1\": [", 1, false},
      {"two lists unusable",
       R"({"female1": ["Two Words"], "female2": ["Orla", "Pia"], "male": [], "surnames": ["Quill"]})", 2, true},
      {"a number in a list", R"({"female1": ["Ann"], "female2": [3], "male": ["Bo"], "surnames": ["Quill"]})", 1,
       false},
  };
  for (const Case& c : cases) {
    const fs::path file = dir.path() / "names.json";
    // Removing a file that does not exist is no error, and the null text of the first row then
    // leaves nothing to load.
    fs::remove(file);
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // load() reads it.
    if (c.text) std::ofstream(file) << c.text;
    std::vector<std::string> problems;
    testing::LogCapture log;
    const NameLists lists = NameLists::load(file, &problems);
    EXPECT_EQ(static_cast<int>(problems.size()), c.problems) << c.what;
    EXPECT_EQ(log.errors(), c.problems) << c.what;
    EXPECT_EQ(lists.female2 == (std::vector<std::string>{"Orla", "Pia"}), c.ownFemale2) << c.what;
    for (const auto* list : {&lists.female1, &lists.female2, &lists.male, &lists.surnames})
      EXPECT_FALSE(list->empty()) << c.what;
    // Replacement goes list by list: the good lists of the file stay beside the built-in ones.
    if (c.ownFemale2) {
      EXPECT_EQ(lists.male, NameLists::builtIn().male) << c.what;
      EXPECT_EQ(lists.female1, NameLists::builtIn().female1) << c.what;
      EXPECT_EQ(lists.surnames, std::vector<std::string>{"Quill"}) << c.what;
    }
  }
}

TEST(NameLists, OneHelpPerEngineGivesNamesFromItsLists) {
  Engine engine;
  NameLists mine{{"Ann"}, {"Bea"}, {"Cal"}, {"Dunn"}};
  Help first(engine, mine);
  Help second(engine, NameLists::builtIn());
  // The second Help on the same engine does not displace the first.
  EXPECT_EQ(Help::instance(engine), &first);
  std::set<std::string> seen;
  // Type 2 draws from the second list, here just Bea. The rarest of the three outcomes comes up
  // about twice in nine draws, so 200 draws practically cannot miss one.
  for (int i = 0; i < 200; ++i) seen.insert(Help::instance(engine)->GiveAName(2));
  EXPECT_EQ(seen, (std::set<std::string>{"Bea", "Dunn", "Bea Dunn"}));
}

}  // namespace
}  // namespace rf
