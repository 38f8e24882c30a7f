#pragma once
// The persistent key-value store: typed int / float / string values in SQLite (WAL).
// Every write that has returned survives a crash of the process.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace rf {

class KeyValueStore {
 public:
  /// Opens (creating when missing) the store file. On failure logs one error line and
  /// works in memory so the game still runs; isPersistent() then answers false.
  explicit KeyValueStore(const std::filesystem::path& file);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool isPersistent() const { return persistent_; }

  // A value stored with another type reads as the default, with one log line.
  int32_t getInt(std::string_view key, int32_t def = 0) const;
  float getFloat(std::string_view key, float def = 0) const;
  std::string getString(std::string_view key, std::string_view def = "") const;
  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  /// A transaction scope. Scopes nest; only the outermost one commits. A scope that ends
  /// without commit() rolls back everything of the outermost scope.
  class Transaction {
   public:
    explicit Transaction(KeyValueStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    /// Answers false when the outermost commit failed or an inner scope rolled back.
    bool commit();

   private:
    KeyValueStore& store_;
    bool done_ = false;
  };

 private:
  // implementation state is the platform's own
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool persistent_ = false;
};

}  // namespace rf
