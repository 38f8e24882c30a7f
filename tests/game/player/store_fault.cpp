/*
 * Opens its own connection to the store's SQLite file and plants triggers there that abort writes
 * of chosen keys. The constructor looks up the table and column names that failWritesOf builds its
 * triggers from, and clear drops them by number.
 */
#include "tests/game/player/store_fault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace rf::testing {

StoreFault::StoreFault(const std::filesystem::path& storeFile) {
  EXPECT_EQ(sqlite3_open_v2(storeFile.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(db_, 2000);
  // The store's schema is its own business: find its one table and its key column.
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
  if (sqlite3_step(s) == SQLITE_ROW) table_ = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  EXPECT_FALSE(table_.empty()) << "the store has no table";
  std::string info = "PRAGMA table_info(\"" + table_ + "\")";
  sqlite3_prepare_v2(db_, info.c_str(), -1, &s, nullptr);
  // Column 1 of table_info holds the name, and the first row is the first declared column, taken
  // as the key.
  if (sqlite3_step(s) == SQLITE_ROW) keyColumn_ = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
  sqlite3_finalize(s);
  EXPECT_FALSE(keyColumn_.empty());
}

StoreFault::~StoreFault() {
  // Triggers live in the database file, so closing the connection would leave them behind.
  clear();
  sqlite3_close(db_);
}

void StoreFault::exec(const std::string& sql) {
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
}

void StoreFault::failWritesOf(const std::string& key) {
  // One trigger covers one event, so the first key takes fault_0 and fault_1.
  for (const char* op : {"INSERT", "UPDATE"}) {
    std::string name = "fault_" + std::to_string(triggers_++);
    exec("CREATE TRIGGER " + name + " BEFORE " + op + " ON \"" + table_ + "\" WHEN NEW.\"" + keyColumn_ + "\" = '" +
         key + "' BEGIN SELECT RAISE(ABORT, 'injected write failure'); END");
  }
}

void StoreFault::clear() {
  for (int i = 0; i < triggers_; ++i) exec("DROP TRIGGER IF EXISTS fault_" + std::to_string(i));
  triggers_ = 0;
}

}  // namespace rf::testing
