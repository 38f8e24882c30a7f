#pragma once
// Many dismounts in one process: one line of options each (the syntax of a single headless
// run), run on several threads, each run in a game of its own, and answered line for line
// in input order. A line's answer is the line a separate process prints for the same
// options; a line that does not describe a dismount is answered with an error object.
//
//   BatchSettings settings;
//   settings.jobs = 4;
//   runBatch(lines, settings, [](const std::string& answer) { std::puts(answer.c_str()); });

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

struct DismountRequest;
struct Options;

/// The dismount that parsed options describe; false with the message a single run gives
/// when they lack a part of one.
bool dismountRequestFrom(const Options& o, DismountRequest& request, std::string& error);

/// Splits a line into words the way a shell does for plain words: blanks separate,
/// '...' and "..." quote, a backslash outside single quotes takes the next character as
/// it is. False with the reason for an unclosed quote or a trailing backslash.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error);

struct BatchSettings {
  /// Threads, each running one game at a time.
  int jobs = 1;
  /// The data folder of the lines that name none; empty: the game's default folder.
  std::filesystem::path dataDir;
  /// Told after each answer is handed out, with the answers so far and the line count.
  std::function<void(size_t done, size_t total)> progress;
};

/// The answer to one line (`number` counts from 1): a dismount's JSON line, or
/// {"line":N,"error":"..."}. Nothing is written to any data folder.
std::string answerBatchLine(std::string_view line, size_t number, const std::filesystem::path& dataDir);

/// Answers every line, `settings.jobs` at a time, handing the answers to `out` in input
/// order, each as soon as it and all before it are ready. Answers how many were errors.
size_t runBatch(const std::vector<std::string>& lines, const BatchSettings& settings,
                const std::function<void(const std::string&)>& out);

}  // namespace rf
