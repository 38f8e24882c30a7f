#pragma once
// The persistent key-value store: typed int / float / string values in SQLite (WAL,
// synchronous=FULL). Every write that has returned survives a crash of the process, and
// with honest storage also a power loss.
//
// A file that is not a readable store is moved aside as "<file>.corrupt-<time>" (its
// journal files with it) and a fresh store is started; a file that cannot be opened at
// all (permissions, locked, missing folder that cannot be made) is left untouched and the
// store runs in memory for this session.
//
// Reads are served from memory once a key has been read: the stores of one process that
// have the same file open share those rows, and every write drops the rows it touches (a
// transaction's when it commits), so a read always answers what the file holds. Only a
// write by another process while the file is open here would go unseen.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace rf {

class KeyValueStore {
 public:
  /// Opens (creating when missing) the store file. On failure logs one error line and
  /// works in memory so the game still runs; isPersistent() then answers false.
  explicit KeyValueStore(const std::filesystem::path& file);
  /// A store that lives in memory only (tests, headless runs that must leave no trace).
  KeyValueStore();
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool isPersistent() const { return persistent_; }
  /// The file the store was asked to use (empty for an in-memory store).
  const std::filesystem::path& file() const { return file_; }

  // A value stored with another type reads as the default, with one log line. A float
  // written as NaN reads back as NaN.
  int32_t getInt(std::string_view key, int32_t def = 0) const;
  float getFloat(std::string_view key, float def = 0) const;
  std::string getString(std::string_view key, std::string_view def = "") const;
  // A write that fails (storage full, I/O error) logs one line; inside a transaction it
  // also makes the transaction fail as a whole.
  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  /// A transaction scope. Scopes nest; only the outermost one commits. A scope that ends
  /// without commit() dooms the whole outermost transaction: it is rolled back when the
  /// outermost scope ends, and the outermost commit() answers false.
  class Transaction {
   public:
    explicit Transaction(KeyValueStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    /// Answers true when the writes are (outermost) or can still be (inner) committed;
    /// false when the outermost commit failed or the transaction was doomed. Call once.
    bool commit();

   private:
    KeyValueStore& store_;
    bool done_ = false;
  };

 private:
  struct Impl;

  std::unique_ptr<Impl> impl_;
  std::filesystem::path file_;
  bool persistent_ = false;
};

}  // namespace rf
