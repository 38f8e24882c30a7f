/*
 * Checks a typed key-value store that keeps its data in a file, from plain reads and writes to
 * transactions, sudden death of the process and damaged files. Tests usually write through one
 * `KeyValueStore` and read through a second one on the same path, so the answer must come from the
 * file and not from the writer's memory. Block scopes carry the order of events: the end of a
 * block closes a store, ends a transaction or lifts a limit before the checks that follow. A
 * `LogCapture` is opened just before the steps whose log lines are counted, because earlier lines
 * would spoil the exact counts.
 */
#include "engine/platform/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/platform/file_size_limit.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::putBytes;

/// Every entry of `dir` whose name starts with `prefix`.
std::vector<fs::path> entriesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> r;
  // `rfind` with position 0 can match only at index 0, which makes it a prefix test. The iterator
  // does not go into subfolders and gives no fixed order, so callers must not rely on which entry
  // comes first.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) r.push_back(e.path());
  return r;
}

// gtest builds a new fixture for each test, so no test sees the files of another. Stores declared
// in a test body are destroyed before `dir`, which belongs to the fixture.
class KeyValueStoreTest : public ::testing::Test {
 protected:
  fs::path file() const { return dir.path() / "prefs.db"; }
  testing::TempDir dir;
};

// The first store closes at the end of its block, so the second can answer only from the file.
TEST_F(KeyValueStoreTest, EveryTypeKeepsItsValueAcrossAReopen) {
  // "Coin" and "coin" sit side by side on purpose: if case were ignored, -7 would replace 1520 and
  // the first check would fail.
  const std::vector<std::pair<std::string, int32_t>> ints = {{"Coin", 1520},
                                                             {"coin", -7},  // keys are case-sensitive
                                                             {"min", std::numeric_limits<int32_t>::min()},
                                                             {"max", std::numeric_limits<int32_t>::max()},
                                                             {"zero", 0}};
  // The comparisons are exact. 0.1f has no exact binary form, so a detour through rounded text
  // would show, and 1e-38f lies below the smallest normal float (about 1.18e-38), so flushing it
  // to zero would show too.
  const std::vector<std::pair<std::string, float>> floats = {{"TimeShowAOA", 10.0f},
                                                             {"tenth", 0.1f},
                                                             {"tiny", 1e-38f},
                                                             {"huge", -3.4e38f},
                                                             {"inf", std::numeric_limits<float>::infinity()}};
  // The "nul" value needs its explicit length 3, since a string built from the bare literal would
  // stop at the zero byte and hold just "a". The key with quotes would break any statement put
  // together by pasting keys into it.
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"BestScore", " 0:0"},
      {"empty", ""},
      {"Key with spaces & 'quotes'; DROP TABLE kv;--", "x"},
      {"unicode", "Jürgen 李 ✓"},
      {"nul", std::string("a\0b", 3)},
      {"long", std::string(200000, 'z')}};
  {
    KeyValueStore store(file());
    ASSERT_TRUE(store.isPersistent());
    for (const auto& [k, v] : ints) store.setInt(k, v);
    for (const auto& [k, v] : floats) store.setFloat(k, v);
    for (const auto& [k, v] : strings) store.setString(k, v);
    // NaN stays out of the table because it is unequal to itself, so the loop's `EXPECT_EQ` could
    // not pass; `isnan` checks it instead.
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
  }
  // Capturing starts after the writes, so the silence demanded at the end covers the reopen and
  // the reads.
  testing::LogCapture log;
  KeyValueStore store(file());
  ASSERT_TRUE(store.isPersistent());
  for (const auto& [k, v] : ints) {
    EXPECT_TRUE(store.hasKey(k)) << k;
    // 99 is not among the stored values, so a lost key cannot pass by way of its default.
    EXPECT_EQ(store.getInt(k, 99), v) << k;
  }
  for (const auto& [k, v] : floats) EXPECT_EQ(store.getFloat(k, 99), v) << k;
  for (const auto& [k, v] : strings) EXPECT_EQ(store.getString(k, "default"), v) << k;
  EXPECT_TRUE(std::isnan(store.getFloat("nan", 1)));
  EXPECT_EQ(log.count(), 0u) << log.text();
}

TEST_F(KeyValueStoreTest, MissingKeysReadAsTheirDefaults) {
  KeyValueStore store(file());
  EXPECT_FALSE(store.hasKey("Coin"));
  EXPECT_EQ(store.getInt("Coin"), 0);
  EXPECT_EQ(store.getInt("Coin", 300), 300);
  EXPECT_EQ(store.getFloat("Volume", 0.75f), 0.75f);
  EXPECT_EQ(store.getString("ShopItemOwned", "LEVEL0-DOLL0"), "LEVEL0-DOLL0");
  EXPECT_EQ(store.getString("UserDisplayName"), "");
}

// Each of the three stored types is read as both of the others. "12" would parse as a number and 5
// would convert to 5.0f, so getting the default back proves that no conversion takes place.
TEST_F(KeyValueStoreTest, AValueOfAnotherTypeReadsAsTheDefaultWithOneLogLine) {
  KeyValueStore store(file());
  store.setInt("anInt", 5);
  store.setFloat("aFloat", 2.5f);
  store.setString("aString", "12");

  struct Case {
    const char* key;
    char readAs;  // 'i', 'f', 's'
  };
  for (Case c : {Case{"anInt", 'f'}, Case{"anInt", 's'}, Case{"aFloat", 'i'}, Case{"aFloat", 's'}, Case{"aString", 'i'},
                 Case{"aString", 'f'}}) {
    // A new capture for each case makes `errors()` count the lines of one read.
    testing::LogCapture log;
    switch (c.readAs) {
      case 'i': EXPECT_EQ(store.getInt(c.key, -3), -3) << c.key; break;
      case 'f': EXPECT_EQ(store.getFloat(c.key, -3.5f), -3.5f) << c.key; break;
      default: EXPECT_EQ(store.getString(c.key, "dflt"), "dflt") << c.key; break;
    }
    EXPECT_EQ(log.errors(), 1) << c.key << " read as " << c.readAs << "\n" << log.text();
    EXPECT_NE(log.text().find(c.key), std::string::npos) << log.text();
  }
  // The mismatch leaves the stored value alone.
  EXPECT_EQ(store.getInt("anInt"), 5);
  EXPECT_EQ(store.getString("aString"), "12");
}

// A key holds one value of one type. After the string is written no int remains under "k", so
// `getInt` answers 9 and logs an error as for any mismatch.
TEST_F(KeyValueStoreTest, WritingAnotherTypeReplacesTheValueAndItsType) {
  KeyValueStore store(file());
  store.setInt("k", 1);
  store.setString("k", "one");
  EXPECT_EQ(store.getString("k"), "one");
  testing::LogCapture log;
  EXPECT_EQ(store.getInt("k", 9), 9);
  EXPECT_EQ(log.errors(), 1);
}

TEST_F(KeyValueStoreTest, DeletesSurviveAReopen) {
  {
    KeyValueStore store(file());
    for (const char* k : {"a", "b", "c"}) store.setInt(k, 1);
    store.deleteKey("b");
    // Deleting a key that does not exist must leave the other keys alone.
    store.deleteKey("never-there");
  }
  {
    KeyValueStore store(file());
    EXPECT_TRUE(store.hasKey("a"));
    EXPECT_FALSE(store.hasKey("b"));
    EXPECT_TRUE(store.hasKey("c"));
    store.deleteAll();
    // Written after `deleteAll` through the same store, so it must outlive the clearing when the
    // file is opened again.
    store.setString("after", "x");
  }
  KeyValueStore store(file());
  EXPECT_FALSE(store.hasKey("a"));
  EXPECT_FALSE(store.hasKey("c"));
  EXPECT_EQ(store.getString("after"), "x");
}

// ---------------------------------------------------------------------------------------
// Transactions

TEST_F(KeyValueStoreTest, NestedScopesCommitOnlyAtTheOutermost) {
  KeyValueStore store(file());
  KeyValueStore other(file());  // a second connection sees only what is committed
  store.setInt("Coin", 100);
  {
    KeyValueStore::Transaction pay(store);
    store.setInt("Coin", 40);
    {
      KeyValueStore::Transaction grant(store);
      store.setString("ShopItemOwned", "LEVEL0-DOLL0-DOLL3");
      // True from an inner scope means only that it did not spoil the transaction; the outermost
      // scope still decides whether anything is kept.
      EXPECT_TRUE(grant.commit());
    }
    // The inner commit published nothing yet.
    EXPECT_EQ(other.getInt("Coin"), 100);
    EXPECT_FALSE(other.hasKey("ShopItemOwned"));
    EXPECT_EQ(store.getInt("Coin"), 40);  // the writer sees its own writes
    EXPECT_TRUE(pay.commit());
  }
  // `other` has already read 100 and made no write itself, so it must notice the commit made
  // through `store`.
  EXPECT_EQ(other.getInt("Coin"), 40);
  EXPECT_EQ(other.getString("ShopItemOwned"), "LEVEL0-DOLL0-DOLL3");
}

TEST_F(KeyValueStoreTest, AnOuterScopeLeftWithoutCommitRollsEverythingBack) {
  {
    KeyValueStore store(file());
    store.setInt("Coin", 100);
    {
      KeyValueStore::Transaction pay(store);
      store.setInt("Coin", 40);
      // The key is overwritten and then deleted in one transaction, so the rollback has to bring
      // back the 100 from before the scope, not the 40.
      store.deleteKey("Coin");
      store.setString("reward", "taken");
      {
        KeyValueStore::Transaction inner(store);
        store.setInt("inner", 1);
        // This commit succeeds, yet "inner" is gone afterwards because `pay` ends without a
        // commit.
        EXPECT_TRUE(inner.commit());
      }
    }
    // Checked through the same store before any reopen: what the writer itself reads must be
    // rolled back as well as the file.
    EXPECT_EQ(store.getInt("Coin"), 100);
    EXPECT_FALSE(store.hasKey("reward"));
    EXPECT_FALSE(store.hasKey("inner"));
  }
  KeyValueStore reopened(file());
  EXPECT_EQ(reopened.getInt("Coin"), 100);
  EXPECT_FALSE(reopened.hasKey("reward"));
}

// One inner scope that ends without commit dooms the whole transaction. Later writes are still
// accepted inside it, but each later `commit()`, inner or outer, answers false and Coin returns to
// 100.
TEST_F(KeyValueStoreTest, AnInnerRollbackMakesTheOuterCommitFailAndUndoesAll) {
  KeyValueStore store(file());
  store.setInt("Coin", 100);
  {
    KeyValueStore::Transaction outer(store);
    store.setInt("Coin", 40);
    {
      KeyValueStore::Transaction inner(store);
      store.setString("ShopItemOwned", "DOLL3");
    }                          // no commit
    store.setInt("after", 1);  // written after the inner scope gave up: rolled back too
    {
      KeyValueStore::Transaction late(store);
      EXPECT_FALSE(late.commit()) << "a doomed transaction cannot promise a commit";
    }
    EXPECT_FALSE(outer.commit());
  }
  EXPECT_EQ(store.getInt("Coin"), 100);
  EXPECT_FALSE(store.hasKey("ShopItemOwned"));
  EXPECT_FALSE(store.hasKey("after"));

  // The failure does not stick to the next transaction.
  {
    KeyValueStore::Transaction next(store);
    store.setInt("Coin", 70);
    EXPECT_TRUE(next.commit());
  }
  KeyValueStore reopened(file());
  EXPECT_EQ(reopened.getInt("Coin"), 70);
  EXPECT_FALSE(reopened.hasKey("after"));
}

TEST_F(KeyValueStoreTest, AWriteThatStorageRefusesFailsItsWholeTransaction) {
  KeyValueStore store(file());
  store.setInt("Coin", 100);
  store.setString("ShopItemOwned", "LEVEL0-DOLL0");
  // A missing file, such as a "-wal" that does not exist, counts as 0. Without the check
  // `file_size` would give the largest unsigned value, and adding 8192 to that would wrap round to
  // 8191, a far smaller limit than intended.
  auto sizeOf = [](const fs::path& p) {
    std::error_code ec;
    auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
  };
  // Starting from the larger of the two files leaves both of them at least 8192 bytes to grow, so
  // small writes can fit while the 1048576 bytes of `big` cannot.
  const rlim_t room = std::max(sizeOf(file()), sizeOf(file().string() + "-wal")) + 8192;
  const std::string big(1 << 20, 'b');  // far more than the room left

  testing::LogCapture log;
  // Starts as true so that the check below passes only if `commit()` really answered false.
  bool committed = true;
  {
    // The limit lasts to the end of this block, so the checks and the later write of 55 run
    // without it.
    testing::FileSizeLimit limit(room);
    {
      KeyValueStore::Transaction pay(store);
      store.setInt("Coin", 40);
      store.setString("ShopItemOwned", "LEVEL0-DOLL0-DOLL3");
      store.setString("thumbnail", big);
      committed = pay.commit();
    }
    // The same refusal outside a transaction. `pay` has ended by now, so this write fails by
    // itself.
    store.setString("alone", big);
  }
  EXPECT_FALSE(committed);
  // Two refused operations, the transaction and the lone write, are expected to give two error
  // lines in all.
  EXPECT_EQ(log.errors(), 2) << log.text();
  EXPECT_EQ(store.getInt("Coin"), 100);
  EXPECT_EQ(store.getString("ShopItemOwned"), "LEVEL0-DOLL0");
  EXPECT_FALSE(store.hasKey("thumbnail"));
  EXPECT_FALSE(store.hasKey("alone"));

  // With room again the store carries on, and nothing of the failed writes comes back.
  store.setInt("Coin", 55);
  KeyValueStore reopened(file());
  EXPECT_EQ(reopened.getInt("Coin"), 55);
  EXPECT_EQ(reopened.getString("ShopItemOwned"), "LEVEL0-DOLL0");
  EXPECT_FALSE(reopened.hasKey("thumbnail"));
}

// ---------------------------------------------------------------------------------------
// Reads kept in memory

// Two stores on one file, both having read the value already: whatever the first does,
// each then reads what the file holds.
TEST_F(KeyValueStoreTest, ReadsFollowEveryWriteMadeThroughAnyStoreOfTheFile) {
  // Each action is a plain function pointer, so the lambdas in the table cannot capture anything
  // and get the store as their argument.
  struct Case {
    const char* what;
    void (*act)(KeyValueStore& writer);
    int32_t expected;  // "Coin" afterwards, -1 when gone
  };
  const Case cases[] = {
      {"a plain write", [](KeyValueStore& w) { w.setInt("Coin", 40); }, 40},
      {"a delete", [](KeyValueStore& w) { w.deleteKey("Coin"); }, -1},
      {"a delete of everything", [](KeyValueStore& w) { w.deleteAll(); }, -1},
      {"a committed transaction",
       [](KeyValueStore& w) {
         KeyValueStore::Transaction t(w);
         w.setInt("Coin", 40);
         EXPECT_TRUE(t.commit());
       },
       40},
      {"a committed delete of everything",
       [](KeyValueStore& w) {
         KeyValueStore::Transaction t(w);
         w.deleteAll();
         EXPECT_TRUE(t.commit());
       },
       -1},
      {"a transaction left without commit",
       [](KeyValueStore& w) {
         KeyValueStore::Transaction t(w);
         w.setInt("Coin", 40);
         EXPECT_EQ(w.getInt("Coin"), 40) << "the writer sees its own write until the rollback";
       },
       100},
      {"an inner scope giving up",
       [](KeyValueStore& w) {
         KeyValueStore::Transaction outer(w);
         w.deleteKey("Coin");
         { KeyValueStore::Transaction inner(w); }
         // The inner scope ended without commit, so the outer one cannot succeed, and the deleted
         // Coin must come back as 100.
         EXPECT_FALSE(outer.commit());
       },
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case, so that one case's file cannot influence the next.
    testing::TempDir d;
    const fs::path f = d.path() / "prefs.db";
    {
      KeyValueStore writer(f), reader(f);
      writer.setInt("Coin", 100);
      // Both stores must have read 100 before the action; otherwise a store that kept an old value
      // in memory would go unnoticed. The default -1 marks a missing key, which is why `expected`
      // uses it for deletes.
      ASSERT_EQ(writer.getInt("Coin", -1), 100);
      ASSERT_EQ(reader.getInt("Coin", -1), 100);
      c.act(writer);
      EXPECT_EQ(writer.getInt("Coin", -1), c.expected);
      EXPECT_EQ(reader.getInt("Coin", -1), c.expected);
      EXPECT_EQ(reader.hasKey("Coin"), c.expected != -1);
    }
    KeyValueStore reopened(f);
    EXPECT_EQ(reopened.getInt("Coin", -1), c.expected);
  }
}

// ---------------------------------------------------------------------------------------
// Crash safety

struct Written {
  // The numbers taken from the reported lines, one list for each kind and in the order reported,
  // so `transactions.back()` is the latest.
  std::vector<long> ints, floats, transactions;
};

// Starts the writer, lets it report `lines` writes, kills it with SIGKILL and answers
// everything it reported (also lines still in the pipe after the kill).
Written runAndKillWriter(const fs::path& file, int lines) {
  int out[2];
  if (pipe(out) != 0) ADD_FAILURE() << "pipe failed";
  // The child does nothing but rewire its stdout and start the other program.
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(KV_CRASH_WRITER, KV_CRASH_WRITER, file.c_str(), static_cast<char*>(nullptr));
    // Reached only if `execl` fails. `_exit` skips the exit handlers and the stdio buffers copied
    // from the parent, and the plain exit status then fails the check for SIGKILL below.
    _exit(127);
  }
  // The parent must give up its copy of the write end, or `fgets` would never see the end of the
  // pipe after the child has died.
  close(out[1]);
  FILE* in = fdopen(out[0], "r");
  Written w;
  char line[64];
  int seen = 0;
  bool killed = false;
  // The loop goes on after the kill until the pipe is empty, because lines already written to it
  // stand for writes that had returned. If the writer ends early the loop also ends, but without a
  // kill, and the status check reports it.
  while (std::fgets(line, sizeof line, in)) {
    char kind = 0;
    long i = 0;
    // A line cut short by the kill has no newline and was not completely reported.
    if (std::strchr(line, '\n') && std::sscanf(line, "%c %ld", &kind, &i) == 2) {
      if (kind == 'K')
        w.ints.push_back(i);
      else if (kind == 'F')
        w.floats.push_back(i);
      else if (kind == 'T')
        w.transactions.push_back(i);
    }
    if (++seen == lines && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
  }
  // `fdopen` took over `out[0]`, so this closes the descriptor too.
  std::fclose(in);
  int status = 0;
  // Waiting here makes sure the writer is completely gone before the caller opens its file, and
  // leaves no zombie behind.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer ended on its own (status " << status << ") after " << seen << " lines";
  return w;
}

// The three rounds share one file. The writer starts again at 0 each time and puts the same values
// under the same keys, so what earlier rounds left stays correct.
TEST_F(KeyValueStoreTest, EveryWriteThatReturnedSurvivesKillNine) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Kills after 150, 220 and 290 lines, so the process dies at different points.
    Written w = runAndKillWriter(file(), 150 + 70 * round);
    // Guards against a pass with nothing checked, as empty lists would satisfy every loop below.
    ASSERT_GE(w.ints.size() + w.floats.size() + w.transactions.size(), 150u);

    testing::LogCapture log;
    KeyValueStore store(file());
    ASSERT_TRUE(store.isPersistent());
    for (long i : w.ints) ASSERT_EQ(store.getInt("k" + std::to_string(i), -1), i) << i;
    // Built by the same expression as in the writer, so exact equality is right.
    for (long i : w.floats) ASSERT_EQ(store.getFloat("f" + std::to_string(i), -1), static_cast<float>(i) + 0.5f) << i;
    for (long i : w.transactions) {
      ASSERT_EQ(store.getInt("t" + std::to_string(i) + "a", -1), i) << i;
      ASSERT_EQ(store.getString("t" + std::to_string(i) + "b"), std::to_string(i)) << i;
    }
    // A transaction cut by the kill is all there or not at all.
    long last = w.transactions.empty() ? 0 : w.transactions.back();
    // Transactions use the numbers 2, 5, 8 and so on. The range runs past the last one reported,
    // since a later one may have been committed or begun before the kill: with `last` 149 it ends
    // at 206, 19 transactions further on. Both keys must be there or both missing.
    for (long i = 2; i < last + 60; i += 3) {
      std::string n = std::to_string(i);
      EXPECT_EQ(store.hasKey("t" + n + "a"), store.hasKey("t" + n + "b")) << i;
    }
    EXPECT_EQ(log.errors(), 0) << log.text();
    EXPECT_TRUE(entriesStartingWith(dir.path(), "prefs.db.corrupt").empty()) << "a crash must not look like damage";
  }
}

// ---------------------------------------------------------------------------------------
// Damaged and unusable files

TEST_F(KeyValueStoreTest, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    void (*damage)(const fs::path&);
  };
  const Case cases[] = {
      {"not a database at all", [](const fs::path& f) { putBytes(f, std::string(3000, 'x') + "garbage"); }},
      {"zero bytes", [](const fs::path& f) { putBytes(f, ""); }},
      {"pages overwritten in the middle",
       [](const fs::path& f) {
         {
           // The inner block closes the store before its bytes are read, so the file is complete
           // on disk and no open store works on it during the damage.
           KeyValueStore s(f);
           for (int i = 0; i < 600; ++i)
             s.setString("key" + std::to_string(i), std::string(120, static_cast<char>('a' + i % 26)));
         }
         std::string bytes = fileBytes(f);
         // The file must be longer than 24576 bytes, so that the range overwritten next lies
         // wholly inside it.
         ASSERT_GT(bytes.size(), 4096u * 6);
         // Replaces bytes 8192 to 20479. The first 8192 stay intact, so the file still begins like
         // a good one and the damage lies further in.
         for (size_t i = 4096 * 2; i < 4096 * 5; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
         putBytes(f, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir d;
    fs::path f = d.path() / "prefs.db";
    c.damage(f);
    // Taken before the store opens the file, to compare with the copy moved aside.
    std::string damaged = fileBytes(f);
    // Planted after the damage, so it also takes the place of a journal the third case may have
    // left.
    putBytes(d.path() / "prefs.db-wal", "journal of the damaged file");

    testing::LogCapture log;
    {
      KeyValueStore store(f);
      EXPECT_TRUE(store.isPersistent());
      // Only the third case ever wrote "key1". Its absence shows that the new store starts empty
      // and salvages nothing.
      EXPECT_FALSE(store.hasKey("key1"));
      store.setInt("fresh", 7);
    }
    EXPECT_EQ(log.errors(), 1) << log.text();
    EXPECT_NE(log.text().find("moved"), std::string::npos) << log.text();

    auto aside = entriesStartingWith(d.path(), "prefs.db.corrupt-");
    std::vector<fs::path> mainAside, walAside;
    for (const auto& p : aside) {
      // A "-shm" file may be moved along but is neither required nor counted.
      if (p.string().ends_with("-wal"))
        walAside.push_back(p);
      else if (!p.string().ends_with("-shm"))
        mainAside.push_back(p);
    }
    // Must be an ASSERT, because the next line reads element 0.
    ASSERT_EQ(mainAside.size(), 1u);
    EXPECT_EQ(fileBytes(mainAside[0]), damaged) << "the damaged file is kept as it was";
    ASSERT_EQ(walAside.size(), 1u) << "its journal goes with it";
    EXPECT_EQ(fileBytes(walAside[0]), "journal of the damaged file");

    // Shows that the fresh store was written to the original path and is accepted there, not taken
    // for damage again.
    KeyValueStore reopened(f);
    EXPECT_EQ(reopened.getInt("fresh"), 7);
  }
}

// The second move follows the first at once, so the names given to the copies must differ even
// then.
TEST_F(KeyValueStoreTest, ASecondDamageNeverOverwritesTheFirstCopy) {
  putBytes(file(), std::string(2048, '1'));
  { KeyValueStore store(file()); }
  putBytes(file(), std::string(2048, '2'));
  { KeyValueStore store(file()); }
  auto aside = entriesStartingWith(dir.path(), "prefs.db.corrupt-");
  ASSERT_EQ(aside.size(), 2u);
  // A set, because the order of directory entries is not fixed.
  std::set<std::string> contents{fileBytes(aside[0]), fileBytes(aside[1])};
  EXPECT_EQ(contents, (std::set<std::string>{std::string(2048, '1'), std::string(2048, '2')}));
}

// An unopenable path differs from a damaged file: one error is logged, nothing is moved, and
// values and transactions keep working for as long as the store lives.
TEST_F(KeyValueStoreTest, AFileThatCannotBeOpenedIsLeftAloneAndTheStoreRunsInMemory) {
  // A folder where the file should be: not damage, so nothing may be moved.
  fs::create_directories(file());
  // Gives the folder some content, so the check at the end can tell that it was left untouched.
  putBytes(file() / "keep.txt", "mine");

  testing::LogCapture log;
  KeyValueStore store(file());
  EXPECT_FALSE(store.isPersistent());
  EXPECT_EQ(log.errors(), 1) << log.text();

  store.setInt("Coin", 12);
  {
    KeyValueStore::Transaction t(store);
    store.setString("name", "x");
    EXPECT_TRUE(t.commit());
  }
  EXPECT_EQ(store.getInt("Coin"), 12);
  EXPECT_EQ(store.getString("name"), "x");
  EXPECT_EQ(fileBytes(file() / "keep.txt"), "mine");
  EXPECT_TRUE(entriesStartingWith(dir.path(), "prefs.db.corrupt").empty());
}

}  // namespace
}  // namespace rf
