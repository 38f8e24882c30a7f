// The real window, run as a player runs it, under the display in DISPLAY (xvfb-run -a -s
// "-screen 0 720x1280x24" bench/window_bench): how long to the first frame at 540x960,
// how much memory it holds at 540x960 after 20 game seconds of play, and the median frame
// at 720x1280 through a dismount on level 0. Each figure is printed beside its reference
// from the same run: the start of a process that draws nothing (`ragfall --help`), the
// peak memory of a headless dismount, and `frame_bench`'s median for the same scene drawn
// off-screen. Goals: first frame within 0.2 s, at most 120 MB, median frame within 2x of
// frame_bench's.
//
// The window logs its first frame and its frame times (see app/window_game.cpp); this
// program reads those lines from the window's standard error as they come.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/platform/key_value_store.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

/// Through the loading scene and the menu onto level 0, then a full-power dismount.
const char* kToDismount =
    "wait-scene menu 12\n"
    "tap @playButton\n"
    "wait-visible @level0 2\n"
    "tap @level0\n"
    "wait-scene gameplay 3\n"
    "wait-state PREGAME_READY 10\n"
    "hold @dismount 0.5\n";

/// A child process with its standard error read line by line.
struct Child {
  pid_t pid = -1;
  int err = -1;
  Clock::time_point started;
  std::string pending;
  rusage usage{};
  int status = -1;

  /// The next line of standard error, or nothing once it closed.
  std::optional<std::string> line() {
    for (;;) {
      if (auto nl = pending.find('\n'); nl != std::string::npos) {
        std::string l = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        return l;
      }
      char buf[4096];
      const ssize_t n = read(err, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      pending.append(buf, static_cast<size_t>(n));
    }
  }
  /// Waits for the exit; answers the exit status.
  int finish() {
    while (line()) {
    }
    close(err);
    int raw = 0;
    wait4(pid, &raw, 0, &usage);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return status;
  }
};

Child spawn(const std::vector<std::string>& args) {
  std::vector<std::string> all = {RAGFALL_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  Child c;
  if (pipe(fds) != 0) return c;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&files, fds[0]);
  c.started = Clock::now();
  if (posix_spawn(&c.pid, argv[0], &files, nullptr, argv.data(), environ) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&files);
  close(fds[1]);
  c.err = fds[0];
  return c;
}

fs::path writeScript(const std::string& name, const std::string& body) {
  const fs::path dir = rf::bench::scratchFolder("window-bench");
  fs::create_directories(dir);
  const fs::path p = dir / name;
  std::ofstream(p) << body;
  return p;
}

std::string dataDir(const std::string& name) {
  const fs::path d = rf::bench::scratchFolder("window-bench") / name;
  fs::remove_all(d);
  return d.string();
}

/// The day every played window starts on; the data folder has taken its login reward.
constexpr const char* kPlayClock = "2024-06-10T09:30:00";

/// A fresh data folder whose menu opens quietly: no start-up ad, and the login reward of
/// `kPlayClock`'s day already taken, so nothing stands between the menu and the level list.
std::string quietDataDir(const std::string& name) {
  const std::string d = dataDir(name);
  fs::create_directories(d);
  std::ofstream(fs::path(d) / "settings.json") << R"({"ads": {"appOpenFill": false}})";
  rf::KeyValueStore store(fs::path(d) / "prefs.db");
  store.setString("DailyReward", "2024:6:10:0");
  store.setString("ZOR_DailyProcessed", "2024:6:10:0:2");
  return d;
}

/// Resident memory of a live process in MB (0 once it is gone).
double residentMb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string l; std::getline(in, l);)
    if (l.rfind("VmRSS:", 0) == 0) return std::atof(l.c_str() + 6) / 1024.0;
  return 0;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct {
  std::vector<double> firstFrame, bareStart;
  double memoryAtEnd = 0, memoryPeak = 0, headlessPeak = 0;
  double frameMedian = 0, frameP99 = 0, offscreenMedian = 0;
  std::string renderer;
} figures;

bool haveDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return true;
  state.SkipWithError("no DISPLAY: run under xvfb-run");
  return false;
}

void firstFrame(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  const fs::path script = writeScript("first.txt", "wait 0.05\n");
  for (auto _ : state) {
    Child c = spawn({"--window", "540x960", "--script", script.string(), "--data-dir", dataDir("first")});
    double seconds = -1;
    while (auto l = c.line()) {
      if (l->find("renderer ") != std::string::npos) figures.renderer = l->substr(l->rfind(' ') + 1);
      if (l->find("first frame shown") != std::string::npos) {
        seconds = std::chrono::duration<double>(Clock::now() - c.started).count();
        break;
      }
    }
    if (c.finish() != 0 || seconds < 0) {
      state.SkipWithError("the window did not show a frame");
      return;
    }
    state.SetIterationTime(seconds);
    figures.firstFrame.push_back(seconds);
  }
}

void bareProcessStart(benchmark::State& state) {
  for (auto _ : state) {
    Child c = spawn({"--help"});
    c.finish();
    const double s = std::chrono::duration<double>(Clock::now() - c.started).count();
    state.SetIterationTime(s);
    figures.bareStart.push_back(s);
  }
}

void residentMemory(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  const fs::path script = writeScript("play.txt", std::string(kToDismount) + "wait 19\n");
  for (auto _ : state) {
    Child c = spawn({"--window", "540x960", "--clock", kPlayClock, "--script", script.string(), "--data-dir",
                     quietDataDir("memory")});
    // Sampled between the window's log lines and at least every 50 ms.
    double last = 0, peak = 0;
    int fd = c.err;
    for (bool open = true; open;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buf[4096];
        open = read(fd, buf, sizeof buf) > 0;
      }
      if (const double mb = residentMb(c.pid); mb > 0) {
        last = mb;
        peak = std::max(peak, mb);
      }
    }
    if (c.finish() != 0) {
      state.SkipWithError("the scripted play failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - c.started).count());
    state.counters["resident_mb"] = last;
    state.counters["peak_mb"] = peak;
    figures.memoryAtEnd = last;
    figures.memoryPeak = std::max(peak, static_cast<double>(c.usage.ru_maxrss) / 1024.0);
  }
  // The reference: a whole headless dismount, which holds the game without its window.
  Child h = spawn(
      {"--headless", "--level", "0", "--doll", "0", "--power", "1", "--data-dir", dataDir("headless"), "--no-save"});
  if (h.finish() == 0) figures.headlessPeak = static_cast<double>(h.usage.ru_maxrss) / 1024.0;
}

void frameTime(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  const fs::path script = writeScript("frames.txt", std::string(kToDismount) + "wait 4\n");
  const std::regex stats(R"(window: (\d+) frames, median ([0-9.]+) ms, 99% ([0-9.]+) ms)");
  for (auto _ : state) {
    Child c = spawn({"--window", "720x1280", "--clock", kPlayClock, "--script", script.string(), "--data-dir",
                     quietDataDir("frames")});
    std::smatch m;
    bool found = false;
    while (auto l = c.line())
      if (std::regex_search(*l, m, stats)) {
        figures.frameMedian = std::stod(m[2]);
        figures.frameP99 = std::stod(m[3]);
        found = true;
      }
    if (c.finish() != 0 || !found) {
      state.SkipWithError("the window reported no frame times");
      return;
    }
    state.SetIterationTime(figures.frameMedian / 1000);
    state.counters["median_ms"] = figures.frameMedian;
    state.counters["p99_ms"] = figures.frameP99;
  }
  // The reference: frame_bench's world frame of the same level, off-screen, this run.
  const std::string cmd =
      std::string("'") + FRAME_BENCH + "' --benchmark_filter='updateAndDraw/0/' --benchmark_format=json 2>/dev/null";
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"("median_ms": ([0-9.eE+-]+))")))
      figures.offscreenMedian = std::stod(m[1]);
  }
}

BENCHMARK(bareProcessStart)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(firstFrame)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(residentMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(frameTime)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // No sound card is needed: OpenAL's null device mixes as a real one would.
  setenv("ALSOFT_DRIVERS", "null", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  rf::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nthe window (renderer %s):\n", figures.renderer.empty() ? "?" : figures.renderer.c_str());
  if (!figures.firstFrame.empty())
    std::printf(
        "  first frame at 540x960:     %6.0f ms after the process starts (median of %zu); "
        "reference: a process that draws nothing, %.0f ms; goal: at most 200 ms\n",
        median(figures.firstFrame) * 1000, figures.firstFrame.size(), median(figures.bareStart) * 1000);
  if (figures.memoryAtEnd > 0)
    std::printf(
        "  resident memory at 540x960: %6.1f MB after 20 game s of play (peak %.1f MB); "
        "reference: a headless dismount's peak, %.1f MB; goal: at most 120 MB\n",
        figures.memoryAtEnd, figures.memoryPeak, figures.headlessPeak);
  if (figures.frameMedian > 0) {
    std::printf("  median frame at 720x1280:   %6.1f ms (99%%: %.1f ms) through a dismount on level 0",
                figures.frameMedian, figures.frameP99);
    if (figures.offscreenMedian > 0)
      std::printf("; reference: frame_bench's median %.2f ms = %.2fx; goal: at most 2x", figures.offscreenMedian,
                  figures.frameMedian / figures.offscreenMedian);
    std::printf("\n");
  }
  return 0;
}
