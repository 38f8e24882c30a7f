// Batch mode: every line answered as a separate process answers the same options, in input
// order whatever the threads, bad lines answered with an error object without stopping the
// rest, and no data folder written.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/batch_run.h"
#include "engine/core/log.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

using testing::fileBytes;
using testing::folderBytes;
using testing::textLines;

// What one child process left behind; status stays -1 when it did not exit normally, for example
// when a signal ended it.
struct Outcome {
  int status = -1;
  std::string out, err;
};

/// A batch line and what it must be answered with: the line of a separate run of the same
/// options, or an error object whose message holds `error`.
struct Line {
  std::string options;
  std::string error;  // empty: a dismount
};

// Runs the real binary through the shell with both output streams captured in a temporary folder,
// and collects the error lines logged inside this process. Tests get their reference answers from
// separate runs and hand them, with the batch's answers, to expectAnswers().
class Batch : public ::testing::Test {
 protected:
  Batch() {
    log::setSink([this](log::Kind kind, std::string_view line) {
      if (kind == log::Kind::Error) errors_.emplace_back(line);
    });
  }
  // The sink captures this fixture, so it has to be removed before the fixture goes.
  ~Batch() override { log::setSink({}); }

  // The arguments reach the shell as they are, so the shell does the quoting and splitting that a
  // batch has to do for itself. Numbered capture files keep one run from overwriting another's
  // output.
  Outcome run(const std::string& args, const std::string& stdinFile = {}) {
    const auto out = dir.path() / ("out" + std::to_string(runs_));
    const auto err = dir.path() / ("err" + std::to_string(runs_));
    ++runs_;
    std::string cmd =
        std::string("'") + RAGFALL_BINARY + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    if (!stdinFile.empty()) cmd += " <'" + stdinFile + "'";
    Outcome r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = fileBytes(out);
    r.err = fileBytes(err);
    return r;
  }

  // The stream closes on return, so the file is complete before a child process reads it.
  std::filesystem::path write(const std::string& name, const std::vector<Line>& table) {
    const auto path = dir.path() / name;
    std::ofstream f(path);
    for (const Line& l : table) f << l.options << '\n';
    return path;
  }

  std::string quoted(const std::filesystem::path& p) const { return "'" + p.string() + "'"; }

  /// A data folder holding the record a saved run of level 0 leaves.
  std::filesystem::path savedFolder() {
    const auto folder = dir.path() / "saved";
    // This run saves, and it is the same dismount as the first and last rows of kTable, so those
    // rows meet an existing record equal to their own result.
    const Outcome saved = run("--headless --level 0 --doll 0 --power 1 --seed 1 --data-dir " + quoted(folder));
    EXPECT_EQ(saved.status, 0) << saved.err;
    return folder;
  }

  /// What a separate process prints for a good line with the batch's folder as its own.
  std::string separateLine(const Line& l, const std::filesystem::path& folder) {
    // Rows that already hold --headless or --no-save pass it twice here, so the binary has to
    // accept a repeated flag.
    std::string args = "--headless " + l.options;
    if (l.options.find("--data-dir") == std::string::npos) args += " --data-dir " + quoted(folder);
    const Outcome r = run(args + " --no-save");
    EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    // Empty output gives an empty string, since front() on an empty list is undefined; the
    // comparison then fails with a readable message.
    return r.out.empty() ? std::string() : textLines(r.out).front();
  }

  void expectAnswers(const std::vector<std::string>& got, const std::vector<Line>& table,
                     const std::vector<std::string>& separate) {
    // The loop indexes all three lists by row, so a wrong count has to end it here. For bad rows
    // `separate` holds an empty string that only keeps the indices aligned.
    ASSERT_EQ(got.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + table[i].options);
      if (table[i].error.empty()) {
        EXPECT_EQ(got[i], separate[i]);
        continue;
      }
      // With exceptions off, text that is not JSON gives a discarded value, which the object check
      // below reports as a plain failure.
      const auto j = nlohmann::json::parse(got[i], nullptr, false);
      ASSERT_TRUE(j.is_object()) << got[i];
      EXPECT_EQ(j.value("line", 0), static_cast<int>(i + 1));
      EXPECT_NE(j.value("error", std::string()).find(table[i].error), std::string::npos) << got[i];
    }
  }

  testing::TempDir dir;
  std::vector<std::string> errors_;
  int runs_ = 0;
};

// Levels, dolls, vehicles, kits, props, the bonus, button times and seeds, with bad lines
// between good ones: one of each kind of fault a line can have.
const std::vector<Line> kTable = {
    {"--level 0 --doll 0 --power 1 --seed 1", ""},
    {"--level 2 --doll 2 --power 0.6 --seed 9 --bonus take", ""},
    {"--level 0 --doll 0 --power 2", "--power needs a number from 0 to 1, got '2'"},
    {"--level 3 --doll 1 --power 0.8 --seed 5 --vehicle 1 --eject-at 1.5", ""},
    {"--level 77 --doll 0 --power 1", "unknown level id 77"},
    {"--headless --level 4 --doll 3 --power 0.9 --seed 3 --kit 1 --use-kit-at 0.5", ""},
    {"", "an empty line"},
    {"--level 1 --doll 0 --power 0.7 --seed 11 --vehicle 2 --power-at 1 --no-save", ""},
    {"--level 0 --doll 0 --power '1", "a quote (') is not closed"},
    {"--level 0 --doll 0 --power 1 --jobs 2", "--jobs belongs on the batch's command line"},
    {"--level 0 --power 1", "--level needs --doll ID as well"},
    {"--level 2 --doll 0 --power 0.85 --seed 7 --props 0=6", ""},
    {"--level 0 --doll 0 --power 1 --seed 1", ""},  // the first line again: the same record read
};

// The references are made once and serve three comparisons: the binary with one thread, the binary
// with three, and runBatch() called directly with four.
TEST_F(Batch, EveryLineIsWhatASeparateRunPrints) {
  const auto folder = savedFolder();
  const auto before = folderBytes(folder);
  ASSERT_FALSE(before.empty());
  std::vector<std::string> separate;
  for (const Line& l : kTable) separate.push_back(l.error.empty() ? separateLine(l, folder) : "");
  // A changed record here would mean that the references and the batch started from different
  // data, and the comparisons below would say nothing.
  EXPECT_EQ(folderBytes(folder), before) << "the reference runs are --no-save";

  const auto file = write("lines.txt", kTable);
  // One thread answers in order by nature; with three, a short dismount can finish before an
  // earlier long one, and the answers must still come out in input order.
  for (int jobs : {1, 3}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    const Outcome r =
        run("--headless --batch " + quoted(file) + " --jobs " + std::to_string(jobs) + " --data-dir " + quoted(folder));
    EXPECT_EQ(r.status, 1) << "a batch with bad lines exits 1";
    expectAnswers(textLines(r.out), kTable, separate);
    EXPECT_EQ(r.err, "") << "stderr is no terminal: no progress, and the runs log no errors";
    EXPECT_EQ(folderBytes(folder), before);
  }

  // The same in this process, the way the sanitizer builds see the threads.
  std::vector<std::string> raw, got;
  for (const Line& l : kTable) raw.push_back(l.options);
  BatchSettings settings;
  settings.jobs = 4;
  settings.dataDir = folder;
  std::vector<size_t> progress;
  // Bad lines count as done too, so the 13 rows must report 1 to 13 in order, each with a total of
  // 13.
  settings.progress = [&](size_t done, size_t total) {
    EXPECT_EQ(total, kTable.size());
    progress.push_back(done);
  };
  // The return value is the number of lines answered with an error, 6 of the 13 here.
  const size_t errors = runBatch(raw, settings, [&](const std::string& answer) { got.push_back(answer); });
  EXPECT_EQ(errors, static_cast<size_t>(
                        std::count_if(kTable.begin(), kTable.end(), [](const Line& l) { return !l.error.empty(); })));
  expectAnswers(got, kTable, separate);
  ASSERT_EQ(progress.size(), kTable.size());
  for (size_t i = 0; i < progress.size(); ++i) EXPECT_EQ(progress[i], i + 1);
  EXPECT_EQ(folderBytes(folder), before);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(Batch, ReadsStandardInputAndCreatesNoFolder) {
  const std::vector<Line> table = {{"--level 0 --doll 4 --power 0.5 --seed 2", ""},
                                   {"--level 1 --doll 0 --power 1 --seed 3", ""}};
  // Shared by the reference runs and the batch, so the check at the end covers both: neither may
  // create the folder.
  const auto absent = dir.path() / "absent";
  std::vector<std::string> separate;
  for (const Line& l : table) separate.push_back(separateLine(l, absent));
  const Outcome r = run("--headless --batch - --data-dir " + quoted(absent), write("stdin.txt", table).string());
  EXPECT_EQ(r.status, 0) << r.err;
  expectAnswers(textLines(r.out), table, separate);
  EXPECT_FALSE(std::filesystem::exists(absent));
  const auto first = nlohmann::json::parse(textLines(r.out).front());
  EXPECT_TRUE(first["isBest"].get<bool>()) << "a folder with no record has no best to beat";
}

// Faults in the command line itself exit with 2 and print no answers, which sets them apart from a
// batch that ran with bad lines and exits with 1.
TEST_F(Batch, ProcessProblemsStopBeforeAnyLine) {
  struct Case {
    std::string args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"--headless --batch " + quoted(dir.path() / "missing.txt"), "--batch: cannot read"},
      {"--batch -", "--batch runs headless"},
      {"--headless --batch - --level 0", "--batch takes its dismounts from its lines"},
      {"--headless --batch - --jobs 0", "--jobs needs a number of threads from 1 to 256, got '0'"},
      {"--headless --level 0 --doll 0 --power 1 --jobs 2", "--jobs goes with --batch"},
  };
  for (const Case& c : cases) {
    // The empty input makes a case that wrongly starts reading lines end at once instead of
    // waiting for a terminal.
    const Outcome r = run(c.args, "/dev/null");
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
}

TEST(BatchWords, SplitAsAShellSplitsPlainWords) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
    std::string error;
  };
  // These are C++ literals: the third line really reads --data-dir "x\"y" z. A backslash escapes a
  // quote inside double quotes but stays an ordinary character inside single ones, as in 'c\d'.
  // Empty quotes still make a word, adjoining pieces join into one, and the carriage return of a
  // Windows line ending is dropped.
  const std::vector<Case> cases = {
      {"  --level  3\t--doll 0 ", {"--level", "3", "--doll", "0"}, ""},
      {"--data-dir '/tmp/a b' --seed 1", {"--data-dir", "/tmp/a b", "--seed", "1"}, ""},
      {"--data-dir \"x\\\"y\" z", {"--data-dir", "x\"y", "z"}, ""},
      {"a\\ b 'c\\d'", {"a b", "c\\d"}, ""},
      {"--props ''", {"--props", ""}, ""},
      {"a'b'\"c\"d", {"abcd"}, ""},
      {"--level 1\r", {"--level", "1"}, ""},
      {"", {}, ""},
      {"--data-dir 'open", {}, "a quote (') is not closed"},
      {"--data-dir \"open", {}, "a quote (\") is not closed"},
      {"--seed 1\\", {}, "the line ends in a backslash"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    std::string error;
    const bool ok = splitWords(c.line, words, error);
    EXPECT_EQ(ok, c.error.empty()) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
    // After a failure the words are left unchecked, so callers should not rely on what the list
    // then holds.
    if (ok) {
      EXPECT_EQ(words, c.words) << c.line;
    }
  }
}

TEST(BatchAnswers, ErrorsAreValidJsonWhateverTheLineHolds) {
  // An unknown option echoes the line's bytes; raw bytes and quotes must not break the object.
  const std::vector<std::string> cases = {"--fly \xff\xfe", "--level \"0\\\"\" --doll 0 --power 1", "\x1b[2J"};
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string answer = answerBatchLine(cases[i], i + 1, {});
    const auto j = nlohmann::json::parse(answer, nullptr, false);
    ASSERT_TRUE(j.is_object()) << answer;
    EXPECT_EQ(j["line"], static_cast<int>(i + 1));
    EXPECT_FALSE(j.value("error", std::string()).empty()) << answer;
    // An answer takes exactly one output line; a line break inside it would shift every later
    // answer away from its input line.
    EXPECT_EQ(answer.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace rf
