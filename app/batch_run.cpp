#include "app/batch_run.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/headless_dismount.h"
#include "app/options.h"
#include "engine/core/template_library.h"

namespace rf {

namespace {

struct Answer {
  std::string text;
  bool ok = false;
};

Answer errorAnswer(size_t number, const std::string& message) {
  nlohmann::ordered_json j;
  j["line"] = number;
  j["error"] = message;
  // A message may echo bytes that are not UTF-8; they are replaced, never thrown over.
  return {j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), false};
}

/// Memory-backed storage where the system has it, else empty (the temporary folder). A
/// run's copy of the data folder is thrown away, so syncing it to a disk only costs time:
/// the store syncs every write, and on a disk that wait was most of a short run's.
std::filesystem::path memoryFolder() {
  std::error_code ec;
  const std::filesystem::path shm = "/dev/shm";
  return std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK | X_OK) == 0 ? shm
                                                                                           : std::filesystem::path();
}

/// What only a whole process can be asked for; on a line it would be ignored or
/// misunderstood, so it is refused.
std::string processOnlyOption(const Options& o) {
  if (!o.batch.empty()) return "--batch";
  if (o.jobs) return "--jobs";
  if (!o.scenario.empty()) return "--scenario";
  if (!o.script.empty()) return "--script";
  if (o.help) return "--help";
  return {};
}

Answer answer(std::string_view line, size_t number, const std::filesystem::path& dataDir,
              const std::filesystem::path& scratchRoot) {
  std::vector<std::string> words;
  std::string error;
  if (!splitWords(line, words, error)) return errorAnswer(number, error);
  if (words.empty()) return errorAnswer(number, "an empty line: a line needs --level ID --doll ID --power F");
  const ParseResult parsed = parseOptions(words);
  if (!parsed.error.empty()) return errorAnswer(number, parsed.error);
  const Options& o = parsed.options;
  if (const std::string option = processOnlyOption(o); !option.empty())
    return errorAnswer(number, option + " belongs on the batch's command line, not on a line of it");
  DismountRequest request;
  if (!dismountRequestFrom(o, request, error)) return errorAnswer(number, error);
  if (request.dataDir.empty()) request.dataDir = dataDir;
  // The run reads the folder as it stands and writes to a throw-away copy, so every line
  // starts from the same record whatever ran before it.
  request.save = false;
  request.scratchRoot = scratchRoot;
  try {
    DismountError failure;
    auto result = runHeadlessDismount(request, failure);
    if (!result) return errorAnswer(number, failure.message);
    return {result->toJson(), true};
  } catch (const std::exception& e) {
    // One broken run must not take the rest of the batch with it.
    return errorAnswer(number, std::string("the dismount failed: ") + e.what());
  }
}

}  // namespace

bool dismountRequestFrom(const Options& o, DismountRequest& request, std::string& error) {
  if (!o.level) {
    error = "a dismount needs --level ID --doll ID --power F";
    return false;
  }
  if (!o.doll) {
    error = "--level needs --doll ID as well";
    return false;
  }
  if (!o.power) {
    error = "--level needs --power F as well";
    return false;
  }
  request.level = *o.level;
  request.doll = *o.doll;
  request.power = *o.power;
  request.seed = o.seed;
  request.dataDir = o.dataDir;
  request.save = !o.noSave;
  request.takeBonus = o.bonus == "take";
  request.vehicle = o.vehicle;
  request.kit = o.kit;
  request.props = o.props;
  request.ejectAt = o.ejectAt;
  request.useKitAt = o.useKitAt;
  request.powerAt = o.powerAt;
  return true;
}

bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        word += c;
    } else if (c == '\\') {
      if (i + 1 >= line.size()) {
        error = "the line ends in a backslash";
        return false;
      }
      word += line[++i];
      inWord = true;
    } else if (quote == '"') {
      if (c == '"')
        quote = 0;
      else
        word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (inWord) words.push_back(std::exchange(word, {}));
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote) {
    error = std::string("a quote (") + quote + ") is not closed";
    return false;
  }
  if (inWord) words.push_back(std::move(word));
  return true;
}

std::string answerBatchLine(std::string_view line, size_t number, const std::filesystem::path& dataDir) {
  return answer(line, number, dataDir, memoryFolder()).text;
}

size_t runBatch(const std::vector<std::string>& lines, const BatchSettings& settings,
                const std::function<void(const std::string&)>& out) {
  // Every line sets a game up from the same content: it is read and parsed once.
  TemplateLibrary::shareParsedFiles(true);
  const size_t total = lines.size();
  std::vector<std::optional<Answer>> answers(total);
  std::mutex lock;  // guards `answers`, `handedOut`, `errors` and the calls to `out`
  size_t handedOut = 0, errors = 0;
  std::atomic<size_t> next{0};
  const std::filesystem::path scratchRoot = memoryFolder();
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < total;) {
      Answer a = answer(lines[i], i + 1, settings.dataDir, scratchRoot);
      std::lock_guard<std::mutex> held(lock);
      answers[i] = std::move(a);
      while (handedOut < total && answers[handedOut]) {
        Answer& ready = *answers[handedOut];
        if (!ready.ok) ++errors;
        out(ready.text);
        answers[handedOut].reset();
        ++handedOut;
        if (settings.progress) settings.progress(handedOut, total);
      }
    }
  };
  const size_t threads = std::min(static_cast<size_t>(std::max(1, settings.jobs)), std::max<size_t>(total, 1));
  if (threads == 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    for (size_t t = 0; t < threads; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
  }
  TemplateLibrary::shareParsedFiles(false);
  return errors;
}

}  // namespace rf
