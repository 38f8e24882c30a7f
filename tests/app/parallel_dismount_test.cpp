// Two games in one process: dismounts run at the same time on two threads, each in its
// own engine, must print exactly what the binary prints for the same requests run alone.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <latch>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/headless_dismount.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

struct Game {
  int level, doll;
  float power;
  uint64_t seed;
  std::optional<int> vehicle, kit;
  bool takeBonus = false;
  std::optional<float> ejectAt;

  Game(int levelId, int dollId, float powerFill, uint64_t seedValue)
      : level(levelId), doll(dollId), power(powerFill), seed(seedValue) {}
  Game& withVehicle(int id) {
    vehicle = id;
    return *this;
  }
  Game& withKit(int id) {
    kit = id;
    return *this;
  }
  Game& takingTheBonus() {
    takeBonus = true;
    return *this;
  }
  Game& ejectingAt(float seconds) {
    ejectAt = seconds;
    return *this;
  }

  DismountRequest request(const std::filesystem::path& dataDir) const {
    DismountRequest r;
    r.level = level;
    r.doll = doll;
    r.power = power;
    r.seed = seed;
    r.dataDir = dataDir;
    r.vehicle = vehicle;
    r.kit = kit;
    r.takeBonus = takeBonus;
    r.ejectAt = ejectAt;
    return r;
  }
  std::string args(const std::filesystem::path& dataDir) const {
    std::string a = fmt::format("--headless --level {} --doll {} --power {} --seed {} --data-dir '{}'", level, doll,
                                power, seed, dataDir.string());
    if (vehicle) a += fmt::format(" --vehicle {}", *vehicle);
    if (kit) a += fmt::format(" --kit {}", *kit);
    if (takeBonus) a += " --bonus take";
    if (ejectAt) a += fmt::format(" --eject-at {}", *ejectAt);
    return a;
  }
};

/// The line the binary prints for `args`, as a separate process.
std::string binaryLine(const std::string& args, const std::filesystem::path& out) {
  const std::string cmd = std::string("'") + RAGFALL_BINARY + "' " + args + " >'" + out.string() + "' 2>/dev/null";
  const int raw = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << args;
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  return line;
}

class ParallelDismounts : public ::testing::Test {
 protected:
  // Error lines of both games land here (the sink is the process's); progress lines go.
  ParallelDismounts() {
    log::setSink([this](log::Kind kind, std::string_view line) {
      if (kind == log::Kind::Error) errors_.emplace_back(line);
    });
  }
  ~ParallelDismounts() override { log::setSink({}); }

  std::filesystem::path folder(const std::string& name) const { return dir.path() / name; }

  testing::TempDir dir;
  std::vector<std::string> errors_;
};

TEST_F(ParallelDismounts, TwoThreadsPrintWhatTwoProcessesPrint) {
  // Each thread runs its column top to bottom, so the rows run as simultaneous pairs and a
  // thread's second game follows its first in the same thread. Levels, dolls and seeds
  // differ across each pair.
  const std::vector<std::vector<Game>> columns = {
      {Game(0, 0, 1, 1), Game(2, 2, 0.6f, 9).takingTheBonus(), Game(4, 3, 0.9f, 3).withKit(1)},
      {Game(3, 1, 0.8f, 5).withVehicle(1), Game(1, 4, 0.7f, 11).withVehicle(2).ejectingAt(1.5f), Game(0, 5, 0.95f, 2)},
  };

  std::vector<std::vector<std::string>> expected(columns.size());
  for (size_t c = 0; c < columns.size(); ++c)
    for (size_t i = 0; i < columns[c].size(); ++i) {
      const std::string tag = fmt::format("ref{}_{}", c, i);
      expected[c].push_back(binaryLine(columns[c][i].args(folder(tag)), folder(tag + ".out")));
      ASSERT_FALSE(expected[c].back().empty()) << columns[c][i].args(folder(tag));
    }

  std::vector<std::vector<std::string>> got(columns.size());
  std::latch ready(static_cast<std::ptrdiff_t>(columns.size()));
  std::vector<std::thread> threads;
  for (size_t c = 0; c < columns.size(); ++c)
    threads.emplace_back([&, c] {
      ready.arrive_and_wait();  // both games start together
      for (size_t i = 0; i < columns[c].size(); ++i) {
        DismountError error;
        auto result = runHeadlessDismount(columns[c][i].request(folder(fmt::format("run{}_{}", c, i))), error);
        got[c].push_back(result ? result->toJson() : "error: " + error.message);
      }
    });
  for (auto& t : threads) t.join();

  for (size_t c = 0; c < columns.size(); ++c)
    for (size_t i = 0; i < columns[c].size(); ++i)
      EXPECT_EQ(got[c][i], expected[c][i]) << "thread " << c << ", game " << i << ": " << columns[c][i].args({});
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace rf
