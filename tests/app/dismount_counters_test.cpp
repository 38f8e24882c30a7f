// One dismount's counters are stored together: when any of their writes is refused, none
// of them moves, so a crash between two of them cannot tear the set.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "app/headless_dismount.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

class DismountCounters : public ::testing::Test {
 protected:
  std::filesystem::path store() const { return dir.path() / "prefs.db"; }
  void dismount() {
    DismountRequest request;
    request.level = 0;
    request.doll = 0;
    request.power = 1;
    request.dataDir = dir.path();
    DismountError error;
    ASSERT_TRUE(runHeadlessDismount(request, error)) << error.message;
  }
  /// Runs SQL straight on the store file, as another program would.
  void sql(const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
    sqlite3_free(message);
    sqlite3_close(db);
  }
  long long value(const std::string& key) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(store().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    const long long v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
  }
  testing::TempDir dir;
};

TEST_F(DismountCounters, ARefusedWriteLeavesEveryCounterOfTheDismountWhereItWas) {
  // The play counters are written near the end of the dismount, the launch counters at its start.
  const std::string ends[] = {"ZORzPlay3", "ZORzPlay9", "ZORzPlay15"};
  dismount();
  const long long before = value(ends[0]);
  ASSERT_GT(before, 0) << "a dismount counts as played";
  for (const auto& k : ends) ASSERT_EQ(value(k), before) << k;

  // Storage refuses one key in the middle of the set.
  for (const char* when : {"INSERT", "UPDATE"})
    sql(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
        " ON kv WHEN NEW.key = 'ZORzPlay10' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  dismount();
  for (const auto& k : ends) EXPECT_EQ(value(k), before) << k << " moved without the others";
  EXPECT_EQ(value("ZORzPlay10"), before);

  sql("DROP TRIGGER refuse_INSERT; DROP TRIGGER refuse_UPDATE");
  dismount();
  for (const auto& k : ends) EXPECT_EQ(value(k), before + 1) << k;
  EXPECT_EQ(value("ZORzPlay10"), before + 1);
}

}  // namespace
}  // namespace rf
