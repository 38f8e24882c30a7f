#pragma once
// Command-line options of the ragfall binary.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rf {

/// A local date and time as given on the command line, already checked to be a real one.
struct ClockStart {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool operator==(const ClockStart&) const = default;
};
/// The most threads a batch runs on: each holds a whole game.
inline constexpr int kMaxJobs = 256;

struct Options {
  bool headless = false;
  std::string scenario;        // --scenario NAME (headless)
  uint64_t seed = 1;           // --seed N
  std::string dataDir;         // --data-dir DIR; empty = the default data folder
  bool noSave = false;         // --no-save: the headless dismount leaves the data folder as it was
  std::string lang;            // --lang CODE; empty = the device language
  std::optional<bool> online;  // --offline / --online; unset = ask the system
  std::optional<ClockStart> clock;  // --clock YYYY-MM-DDTHH:MM:SS; unset = the system clock
  // Headless dismount (filled in as the game lands).
  std::optional<int> level, doll, vehicle, kit;
  std::optional<float> power;
  std::string bonus = "decline";  // decline | take
  std::map<int, int> props;       // slot -> prop id
  std::optional<float> ejectAt, useKitAt, powerAt;
  // Batch: one dismount a line, each in the syntax above.
  std::string batch;          // --batch FILE, or "-" for standard input
  std::optional<int> jobs;    // --jobs N; unset = one per core
  // Window.
  int windowWidth = 540, windowHeight = 960;
  std::string script;  // --script FILE
  std::string renderer;  // --renderer NAME (software, opengl, ...); empty = chosen for the machine
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: print it and exit with status 2
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace rf
