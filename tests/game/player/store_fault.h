#pragma once
// Makes real writes of chosen keys fail inside the store's own SQLite file, the way a full
// disk or an I/O error would, so that all-or-nothing changes can be checked end to end.

#include <filesystem>
#include <string>

struct sqlite3;

namespace rf::testing {

class StoreFault {
 public:
  explicit StoreFault(const std::filesystem::path& storeFile);
  ~StoreFault();
  StoreFault(const StoreFault&) = delete;
  StoreFault& operator=(const StoreFault&) = delete;

  /// From now on every write of `key` fails.
  void failWritesOf(const std::string& key);
  /// Writes succeed again.
  void clear();

 private:
  void exec(const std::string& sql);

  sqlite3* db_ = nullptr;
  std::string table_;
  std::string keyColumn_;
  int triggers_ = 0;
};

}  // namespace rf::testing
