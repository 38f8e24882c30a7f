#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class HeadlessBinary : public ::testing::Test {
 protected:
  Outcome run(const std::string& args) {
    const auto out = dir.path() / ("out" + std::to_string(runs));
    const auto err = dir.path() / ("err" + std::to_string(runs));
    ++runs;
    const std::string cmd = std::string("'") + RAGFALL_BINARY + "' " + args + " >'" + out.string() + "' 2>'" +
                            err.string() + "'";
    Outcome r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }
  std::string dataDir(const std::string& name) { return "'" + (dir.path() / name).string() + "'"; }

  rf::testing::TempDir dir;
  int runs = 0;
};

TEST_F(HeadlessBinary, TheSameArgumentsGiveTheSameLine) {
  const std::string args = "--headless --level 2 --doll 0 --power 0.85 --seed 7 --bonus take --data-dir ";
  Outcome a = run(args + dataDir("a"));
  Outcome b = run(args + dataDir("b"));
  Outcome again = run(args + dataDir("a"));  // the same folder a second time: nothing it reads changed
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(lines(a.out).size(), 1u) << a.out;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.out, again.out);

  const auto j = nlohmann::ordered_json::parse(lines(a.out).front());
  const std::vector<std::string> members = {
      "level",     "doll",           "power",        "seed",           "endedBy",    "gameSeconds", "totalScore",
      "damageScore", "airScore",     "flipScore",    "boneBreakScore", "vehicleScore", "dismemberScore", "isBest",
      "coins",     "brokenBones",    "tornParts",    "flips",          "airTime"};
  std::vector<std::string> got;
  for (auto it = j.begin(); it != j.end(); ++it) got.push_back(it.key());
  // Every member the line promises, in this order (other members may sit between them).
  size_t next = 0;
  for (const std::string& key : got)
    if (next < members.size() && key == members[next]) ++next;
  EXPECT_EQ(next, members.size()) << "missing or out of order: " << (next < members.size() ? members[next] : "");
  EXPECT_EQ(j["level"], 2);
  EXPECT_EQ(j["power"], 0.85);
  EXPECT_EQ(j["seed"], 7);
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
    EXPECT_TRUE(r.out.empty()) << c.args << ": " << r.out;
    auto errLines = lines(r.err);
    ASSERT_GE(errLines.size(), 1u) << c.args;
    EXPECT_NE(errLines.front().find(c.says), std::string::npos) << c.args << ": " << r.err;
    // Option errors append the usage text; a request for something unknown is one line.
    const std::string args = c.args;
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
  EXPECT_EQ(a.out, b.out);
  const auto j = nlohmann::json::parse(lines(a.out).front());
  EXPECT_EQ(j["scenario"], "stairs");
  EXPECT_EQ(j["steps"], 5400);
}

}  // namespace
