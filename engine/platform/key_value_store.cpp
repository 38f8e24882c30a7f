#include "engine/platform/key_value_store.h"

#include <sqlite3.h>

#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/move_aside.h"

namespace rf {

namespace {

// The type column names what the caller wrote, so a value read back with another getter
// is recognised even where SQLite would happily convert it.
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), "
    "value) WITHOUT ROWID";

enum class Outcome { Ok, Corrupt, Failed };

bool isCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// sqlite3_bind_text takes a null pointer for SQL NULL; an empty view may carry one.
const char* textOf(std::string_view s) { return s.data() ? s.data() : ""; }

/// One key as the file holds it: absent, or its type column and its value as SQLite
/// stored it. The getters judge a cached row exactly as a freshly read one.
struct Row {
  bool present = false;
  std::string type;
  int valueType = SQLITE_NULL;
  int64_t integer = 0;
  double real = 0;
  std::string text;
};

/// Longer strings are read from the file each time rather than kept twice.
constexpr size_t kCachedTextLimit = 16 * 1024;

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

/// The committed rows of one file as read so far, shared by every store of this process
/// that has the file open. Writes drop the rows they touch (a transaction's at its
/// commit), so the next read goes back to the file: a cached row is always the committed
/// one. Writes by another process while the file is open here are not seen.
struct SharedRows {
  std::mutex mutex;
  std::unordered_map<std::string, Row, StringHash, std::equal_to<>> rows;

  void forget(std::string_view key) {
    auto it = rows.find(key);
    if (it != rows.end()) rows.erase(it);
  }
};

/// The rows of `file` shared with the other stores of this process that have it open.
std::shared_ptr<SharedRows> sharedRowsFor(const std::filesystem::path& file) {
  static std::mutex registryMutex;
  static std::map<std::string, std::weak_ptr<SharedRows>> registry;
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
  const std::string key = ec ? std::filesystem::absolute(file, ec).string() : canonical.string();
  std::lock_guard lock(registryMutex);
  for (auto it = registry.begin(); it != registry.end();)
    it = it->second.expired() ? registry.erase(it) : std::next(it);
  std::weak_ptr<SharedRows>& slot = registry[key];
  std::shared_ptr<SharedRows> rows = slot.lock();
  if (!rows) {
    rows = std::make_shared<SharedRows>();
    slot = rows;
  }
  return rows;
}

}  // namespace

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;

  int depth = 0;          // open Transaction scopes
  bool inSqlTxn = false;  // the outermost scope holds an open SQL transaction
  bool doomed = false;    // an inner scope gave up or a write failed: roll back at the end

  std::shared_ptr<SharedRows> cache = std::make_shared<SharedRows>();
  std::vector<std::string> written;  // keys the open transaction wrote or deleted
  bool wroteAll = false;             // the open transaction deleted every key

  ~Impl() { close(); }

  void close() {
    for (sqlite3_stmt** s : {&get, &put, &del, &delAll, &begin, &commit, &rollback}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  std::string lastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  /// Runs one statement to completion and, for pragmas, keeps the first column of the
  /// first row.
  int run(const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      if (first && firstValue) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        *firstValue = t ? reinterpret_cast<const char*>(t) : "";
      }
      first = false;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int prepareAll() {
    struct {
      sqlite3_stmt** stmt;
      const char* sql;
    } const all[] = {
        {&get, "SELECT type, value FROM kv WHERE key = ?1"},
        {&put,
         "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&del, "DELETE FROM kv WHERE key = ?1"},
        {&delAll, "DELETE FROM kv"},
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
    };
    for (const auto& p : all) {
      int rc = sqlite3_prepare_v3(db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  Outcome openFile(const std::filesystem::path& file, std::string& why) {
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, const char* step) {
      why = fmt::format("{}: {}", step, lastError());
      Outcome o = isCorruption(code) ? Outcome::Corrupt : Outcome::Failed;
      close();
      return o;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    // Until the file has proven sound, closing must not checkpoint into it or delete its
    // journal: a damaged store is moved aside exactly as it was found.
    setHandsOff(true);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) {
      why = "the file is read-only";
      close();
      return Outcome::Failed;
    }
    std::string mode;
    if ((rc = run("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc, "journal mode");
    if (mode != "wal") {
      // Still crash-safe with a rollback journal and synchronous=FULL, only slower.
      log::info("store: {} runs with journal mode \"{}\" (no WAL here)", file.string(), mode);
    }
    if ((rc = run("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, "synchronous");
    std::string check;
    if ((rc = run("PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, "integrity check");
    if (check != "ok") {
      why = "integrity check: " + check;
      close();
      return Outcome::Corrupt;
    }
    if ((rc = run(kSchema)) != SQLITE_OK) return fail(rc, "schema");
    if ((rc = prepareAll()) != SQLITE_OK) {
      // A database of someone else's making (a "kv" table of another shape) is not ours
      // to change: it is moved aside like a damaged one.
      why = fmt::format("schema: {}", lastError());
      close();
      return (rc & 0xff) == SQLITE_ERROR || isCorruption(rc) ? Outcome::Corrupt : Outcome::Failed;
    }
    setHandsOff(false);
    return Outcome::Ok;
  }

  void setHandsOff(bool on) {
    int flag = on ? 1 : 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
  }

  bool openMemory() {
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        run(kSchema) != SQLITE_OK || prepareAll() != SQLITE_OK) {
      close();
      return false;
    }
    return true;
  }

  /// Binds the key as ?1 and steps once; the caller reads the row, then reset() is due.
  int stepWithKey(sqlite3_stmt* s, std::string_view key) {
    sqlite3_bind_text(s, 1, textOf(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(s);
  }
  static void reset(sqlite3_stmt* s) {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }

  /// After a failed write inside a transaction: SQLite may already have rolled the
  /// transaction back on its own, after which further writes would commit one by one.
  void noteFailureInTransaction() {
    if (depth == 0) return;
    doomed = true;
    if (inSqlTxn && sqlite3_get_autocommit(db)) inSqlTxn = false;
  }

  /// Reads `key` into `out`, from the cache where it holds the row. Inside a transaction
  /// the file is read (it holds this connection's uncommitted writes) and nothing is
  /// cached. A failed read logs one line (`doing` names the call) and answers false.
  bool fetch(std::string_view key, Row& out, const char* doing) {
    if (depth > 0) return readRow(key, out, doing);
    std::lock_guard lock(cache->mutex);
    auto it = cache->rows.find(key);
    if (it != cache->rows.end()) {
      out = it->second;
      return true;
    }
    if (!readRow(key, out, doing)) return false;
    if (out.text.size() <= kCachedTextLimit) cache->rows.emplace(std::string(key), out);
    return true;
  }

  bool readRow(std::string_view key, Row& out, const char* doing) {
    out = Row{};
    int rc = stepWithKey(get, key);
    if (rc == SQLITE_ROW) {
      out.present = true;
      const unsigned char* type = sqlite3_column_text(get, 0);
      out.type = type ? reinterpret_cast<const char*>(type) : "";
      out.valueType = sqlite3_column_type(get, 1);
      if (out.valueType == SQLITE_INTEGER) {
        out.integer = sqlite3_column_int64(get, 1);
      } else if (out.valueType == SQLITE_FLOAT) {
        out.real = sqlite3_column_double(get, 1);
      } else if (out.valueType == SQLITE_TEXT || out.valueType == SQLITE_BLOB) {
        const void* p = sqlite3_column_blob(get, 1);
        int n = sqlite3_column_bytes(get, 1);
        out.text.assign(p ? static_cast<const char*>(p) : "", static_cast<size_t>(n));
      }
    } else if (rc != SQLITE_DONE) {
      log::error("store: {} \"{}\" failed: {}", doing, key, lastError());
    }
    reset(get);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
  }

  /// A write to `key` (whatever its outcome): outside a transaction the cached row goes
  /// at once; inside one it goes when the transaction commits.
  void touched(std::string_view key) {
    if (depth > 0) {
      written.emplace_back(key);
      return;
    }
    std::lock_guard lock(cache->mutex);
    cache->forget(key);
  }
  void touchedAll() {
    if (depth > 0) {
      wroteAll = true;
      return;
    }
    std::lock_guard lock(cache->mutex);
    cache->rows.clear();
  }
  /// The outermost transaction ended; its writes are in the file when `committed`.
  void transactionEnded(bool committed) {
    if (committed) {
      std::lock_guard lock(cache->mutex);
      if (wroteAll) {
        cache->rows.clear();
      } else {
        for (const std::string& key : written) cache->forget(key);
      }
    }
    written.clear();
    wroteAll = false;
  }

  // The three setters differ only in how ?3 is bound.
  template <class Bind>
  void putValue(std::string_view key, const char* type, Bind bind) {
    if (!db) return;
    if (depth > 0 && !inSqlTxn) {
      log::error("store: write of \"{}\" dropped: its transaction has already failed", key);
      return;
    }
    if (key.size() > INT_MAX) {
      log::error("store: key of {} bytes refused", key.size());
      return;
    }
    sqlite3_bind_text(put, 1, textOf(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(put, 2, type, -1, SQLITE_STATIC);
    int rc = bind(put);
    if (rc == SQLITE_OK) rc = sqlite3_step(put);
    if (rc != SQLITE_DONE) log::error("store: writing \"{}\" failed: {}", key, lastError());
    reset(put);
    touched(key);
    if (rc != SQLITE_DONE) noteFailureInTransaction();
  }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {
  if (!impl_->openMemory()) log::error("store: cannot even open an in-memory database");
}

KeyValueStore::KeyValueStore(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()), file_(file) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

  std::string why;
  bool movedAside = false;
  // SQLite would take an empty file for a new store; every store it writes has a header,
  // so an empty one lost its contents (or was never finished) and is treated as damage.
  const bool empty = std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) == 0 && !ec;
  Outcome outcome = empty ? Outcome::Corrupt : impl_->openFile(file, why);
  if (empty) why = "the file is empty";
  if (outcome == Outcome::Corrupt) {
    std::string moveError;
    auto aside = platform::moveAside(file, &moveError);
    if (!aside) {
      log::error(
          "store: {} is damaged ({}) and could not be moved aside ({}); keeping it, "
          "running in memory",
          file.string(), why, moveError);
      outcome = Outcome::Failed;
    } else {
      // The journal belongs to the damaged file; left behind it would be replayed into
      // the fresh one.
      for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path companion = file.string() + suffix;
        if (!std::filesystem::exists(companion, ec)) continue;
        if (!platform::renameNoReplace(companion, aside->string() + suffix)) std::filesystem::remove(companion, ec);
      }
      log::error("store: {} is damaged ({}); moved it to {} and started a fresh store", file.string(), why,
                 aside->string());
      movedAside = true;
      outcome = impl_->openFile(file, why);
    }
  }
  if (outcome == Outcome::Ok) {
    persistent_ = true;
    impl_->cache = sharedRowsFor(file);
    if (movedAside) {
      // Other stores of this process may still hold rows of the damaged file.
      std::lock_guard lock(impl_->cache->mutex);
      impl_->cache->rows.clear();
    }
    return;
  }
  if (outcome != Outcome::Failed || why.empty()) why = "unusable after reset";
  log::error("store: cannot open {} ({}); values live in memory for this run", file.string(), why);
  if (!impl_->openMemory()) log::error("store: cannot even open an in-memory database");
}

KeyValueStore::~KeyValueStore() { assert(impl_->depth == 0 && "a Transaction outlives its store"); }

int32_t KeyValueStore::getInt(std::string_view key, int32_t def) const {
  Impl& m = *impl_;
  Row row;
  if (!m.db || !m.fetch(key, row, "reading") || !row.present) return def;
  if (row.type != kTypeInt) {
    log::error("store: \"{}\" holds a {} value, read as an int: answering the default {}", key, row.type, def);
    return def;
  }
  if (row.valueType != SQLITE_INTEGER || row.integer < std::numeric_limits<int32_t>::min() ||
      row.integer > std::numeric_limits<int32_t>::max()) {
    log::error("store: \"{}\" holds an unreadable int: answering the default {}", key, def);
    return def;
  }
  return static_cast<int32_t>(row.integer);
}

float KeyValueStore::getFloat(std::string_view key, float def) const {
  Impl& m = *impl_;
  Row row;
  if (!m.db || !m.fetch(key, row, "reading") || !row.present) return def;
  if (row.type != kTypeFloat) {
    log::error("store: \"{}\" holds a {} value, read as a float: answering the default {}", key, row.type, def);
    return def;
  }
  if (row.valueType == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();  // SQLite stores NaN as NULL
  if (row.valueType == SQLITE_FLOAT) return static_cast<float>(row.real);
  if (row.valueType == SQLITE_INTEGER) return static_cast<float>(static_cast<double>(row.integer));
  log::error("store: \"{}\" holds an unreadable float: answering the default {}", key, def);
  return def;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view def) const {
  Impl& m = *impl_;
  Row row;
  if (!m.db || !m.fetch(key, row, "reading") || !row.present) return std::string(def);
  if (row.type != kTypeString) {
    log::error("store: \"{}\" holds a {} value, read as a string: answering the default", key, row.type);
    return std::string(def);
  }
  if (row.valueType == SQLITE_TEXT || row.valueType == SQLITE_BLOB) return std::move(row.text);
  log::error("store: \"{}\" holds an unreadable string: answering the default", key);
  return std::string(def);
}

void KeyValueStore::setInt(std::string_view key, int32_t value) {
  impl_->putValue(key, kTypeInt, [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

void KeyValueStore::setFloat(std::string_view key, float value) {
  impl_->putValue(key, kTypeFloat,
                  [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, static_cast<double>(value)); });
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
  impl_->putValue(key, kTypeString, [&](sqlite3_stmt* s) {
    if (value.size() > INT_MAX) return SQLITE_TOOBIG;
    return sqlite3_bind_text(s, 3, textOf(value), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

bool KeyValueStore::hasKey(std::string_view key) const {
  Impl& m = *impl_;
  Row row;
  return m.db && m.fetch(key, row, "looking up") && row.present;
}

void KeyValueStore::deleteKey(std::string_view key) {
  Impl& m = *impl_;
  if (!m.db) return;
  if (m.depth > 0 && !m.inSqlTxn) {
    log::error("store: delete of \"{}\" dropped: its transaction has already failed", key);
    return;
  }
  if (m.stepWithKey(m.del, key) != SQLITE_DONE) {
    log::error("store: deleting \"{}\" failed: {}", key, m.lastError());
    m.noteFailureInTransaction();
  }
  Impl::reset(m.del);
  m.touched(key);
}

void KeyValueStore::deleteAll() {
  Impl& m = *impl_;
  if (!m.db) return;
  if (m.depth > 0 && !m.inSqlTxn) {
    log::error("store: delete of all keys dropped: its transaction has already failed");
    return;
  }
  if (sqlite3_step(m.delAll) != SQLITE_DONE) {
    log::error("store: deleting all keys failed: {}", m.lastError());
    m.noteFailureInTransaction();
  }
  Impl::reset(m.delAll);
  m.touchedAll();
}

// ---------------------------------------------------------------------------------------
// Transactions

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : store_(store) {
  Impl& m = *store_.impl_;
  if (m.depth++ > 0) return;
  m.doomed = false;
  m.inSqlTxn = false;
  m.written.clear();
  m.wroteAll = false;
  if (!m.db) return;
  if (sqlite3_step(m.begin) == SQLITE_DONE) {
    m.inSqlTxn = true;
  } else {
    log::error("store: cannot begin a transaction: {}", m.lastError());
    m.doomed = true;
  }
  Impl::reset(m.begin);
}

bool KeyValueStore::Transaction::commit() {
  assert(!done_ && "Transaction::commit called twice");
  done_ = true;
  Impl& m = *store_.impl_;
  assert(m.depth > 0);
  if (--m.depth > 0) return !m.doomed;

  bool committed = false;
  if (m.inSqlTxn && !m.doomed) {
    int rc = sqlite3_step(m.commit);
    Impl::reset(m.commit);
    committed = rc == SQLITE_DONE;
    if (!committed) log::error("store: commit failed: {}", m.lastError());
  }
  if (!committed && m.inSqlTxn && !sqlite3_get_autocommit(m.db)) {
    sqlite3_step(m.rollback);
    Impl::reset(m.rollback);
  }
  m.inSqlTxn = false;
  m.doomed = false;
  m.transactionEnded(committed);
  return committed;
}

KeyValueStore::Transaction::~Transaction() {
  if (done_) return;
  store_.impl_->doomed = true;
  commit();
}

}  // namespace rf
