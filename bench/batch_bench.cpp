// Batch throughput: the same 100 dismounts run as one `ragfall --headless` process each
// (one after another, each --no-save, as a sweep used to run them), then as one
// `ragfall --headless --batch` with one job, then with N jobs. Prints dismounts per second
// of each beside the one-process-per-dismount reference, which is also run with its
// throw-away folders in memory (TMPDIR=/dev/shm) to show what of the gap is the disk. Goals: the batch with one job at
// least 1.6x the processes; with N jobs on N cores at least 0.7 x N times one job.
//
//   bench/batch_bench [--benchmark_filter=...]     RAGFALL_BENCH_JOBS=N (default 3)
//
// Every batch's lines must equal the processes' lines, or the figures mean nothing: a
// mismatch fails the benchmark.

#include <benchmark/benchmark.h>
#include <fcntl.h>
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
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kDismounts = 100;

/// The dismounts: every level, the first dolls, half of them on a vehicle, powers and
/// seeds drawn from a fixed seed so every run of the benchmark times the same work.
std::vector<std::string> dismountLines() {
  std::mt19937 rng(17);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<std::string> lines;
  for (int i = 0; i < kDismounts; ++i) {
    std::string l = "--level " + std::to_string(pick(5)) + " --doll " + std::to_string(pick(6)) + " --power 0." +
                    std::to_string(20 + pick(80)) + " --seed " + std::to_string(1 + pick(100000));
    if (pick(2) == 0) l += " --vehicle " + std::to_string(pick(18));
    lines.push_back(l);
  }
  return lines;
}

std::vector<std::string> splitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

/// CPU seconds (user and system) of the children waited for so far.
double childCpuSeconds = 0;

/// Runs the binary with `args`, stdout into `out`; answers the exit status (-1: no start).
int runBinary(const std::vector<std::string>& args, const fs::path& out) {
  std::vector<std::string> all = {RAGFALL_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (started != 0) return -1;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  childCpuSeconds += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec * 1e-6;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string fileText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int benchJobs() {
  const char* env = std::getenv("RAGFALL_BENCH_JOBS");
  const int asked = env ? std::atoi(env) : 3;
  return std::clamp(asked, 1, 256);
}

struct Figures {
  double seconds = 0;
  /// CPU seconds the processes spent, all threads.
  double cpu = 0;
};
std::map<int, Figures> processes;  // by whether the throw-away folders were in memory
std::map<int, Figures> batches;
std::string processLines;

void onePerDismount(benchmark::State& state) {
  const bool inMemory = state.range(0) != 0;
  const fs::path dir = rf::bench::scratchFolder("batch-processes");
  const char* tmp = std::getenv("TMPDIR");
  const std::string oldTmp = tmp ? tmp : "";
  if (inMemory) setenv("TMPDIR", "/dev/shm", 1);
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path out = dir / "lines.txt";
    const double cpu0 = childCpuSeconds;
    const auto t0 = Clock::now();
    for (const std::string& line : dismountLines()) {
      std::vector<std::string> args = {"--headless"};
      for (std::string& w : splitWords(line)) args.push_back(std::move(w));
      args.insert(args.end(), {"--data-dir", (dir / "data").string(), "--no-save"});
      if (runBinary(args, out) != 0) {
        state.SkipWithError(("a dismount failed: " + line).c_str());
        return;
      }
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    state.counters["dismounts_per_s"] = kDismounts / s;
    processes[state.range(0)] = {s, childCpuSeconds - cpu0};
    processLines = fileText(out);
  }
  if (inMemory) {
    if (tmp)
      setenv("TMPDIR", oldTmp.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  fs::remove_all(dir);
}

void batch(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  const fs::path dir = rf::bench::scratchFolder("batch-" + std::to_string(jobs));
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path input = dir / "input.txt", out = dir / "lines.txt";
    {
      std::ofstream f(input);
      for (const std::string& line : dismountLines()) f << line << '\n';
    }
    const double cpu0 = childCpuSeconds;
    const auto t0 = Clock::now();
    const int status = runBinary({"--headless", "--batch", input.string(), "--jobs", std::to_string(jobs), "--data-dir",
                                  (dir / "data").string()},
                                 out);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (status != 0) {
      state.SkipWithError("the batch failed");
      return;
    }
    if (!processLines.empty() && fileText(out) != processLines) {
      state.SkipWithError("the batch's lines differ from the processes' lines");
      return;
    }
    state.SetIterationTime(s);
    state.counters["dismounts_per_s"] = kDismounts / s;
    batches[jobs] = {s, childCpuSeconds - cpu0};
  }
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const int jobs = benchJobs();
  // The reference runs first: the batches' lines are checked against its lines.
  benchmark::RegisterBenchmark("onePerDismount", onePerDismount)
      ->ArgName("tmpInMemory")
      ->Arg(0)
      ->Arg(1)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  auto* b = benchmark::RegisterBenchmark("batch", batch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  b->Arg(1);
  if (jobs > 1) b->Arg(jobs);
  rf::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%d dismounts (levels 0-4, dolls 0-5, half on a vehicle), %u cores:\n", kDismounts,
              std::thread::hardware_concurrency());
  auto rate = [](double s) { return s > 0 ? kDismounts / s : 0.0; };
  const double reference = processes[0].seconds;
  auto cpuEach = [](const Figures& f) { return 1000 * f.cpu / kDismounts; };
  if (reference > 0)
    std::printf("  reference: one process per dismount       %7.1f s  %6.1f dismounts/s  %5.1f cpu ms each\n", reference,
                rate(reference), cpuEach(processes[0]));
  if (const double s = processes[1].seconds; s > 0)
    std::printf("  the same, throw-away folders in memory     %7.1f s  %6.1f dismounts/s  %5.1f cpu ms each  "
                "(%.2fx the reference)\n",
                s, rate(s), cpuEach(processes[1]), reference / s);
  for (const auto& [n, f] : batches) {
    std::printf("  batch, %3d job%s                          %7.1f s  %6.1f dismounts/s  %5.1f cpu ms each", n,
                n == 1 ? " " : "s", f.seconds, rate(f.seconds), cpuEach(f));
    if (reference > 0) std::printf("  %.2fx the reference", reference / f.seconds);
    if (n > 1 && batches.count(1))
      std::printf(", %.2fx one job = %.2f x N", batches[1].seconds / f.seconds, batches[1].seconds / f.seconds / n);
    std::printf("\n");
  }
  std::printf("  goals: one job at least 1.6x the processes; N jobs on N cores at least 0.7 x N times one job\n");
  std::printf("  load average when done: %.1f (N jobs only have N cores when the machine is otherwise idle)\n",
              [] {
                double l[1] = {0};
                return getloadavg(l, 1) == 1 ? l[0] : -1.0;
              }());
  return 0;
}
