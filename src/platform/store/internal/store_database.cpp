/*
 * Wraps one SQLite connection over a single table of keys, each with a kind and a value, and turns
 * SQLite result codes into booleans or a failure record. Opening runs in a fixed order: connect,
 * check the file, create the table, compile the cached statements, then switch the journal mode.
 * Reads and single writes reuse those statements, and a scope guard resets them after each use. A
 * batch of changes runs the same writes between BEGIN and COMMIT. The connection and its
 * statements are shared, unguarded state, and every statement must be finalized before the
 * connection closes.
 */
#include "platform/store/internal/store_database.h"

#include <sqlite3.h>

namespace pourly {

struct KeyValueStore::Database::Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

namespace {

// Leaves a cached statement ready for its next use, whatever happened during this one.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

// The key is parameter 1 in every keyed statement. SQLITE_TRANSIENT makes SQLite take its own
// copy, so the view need not outlive this call.
void BindKey(sqlite3_stmt* stmt, std::string_view key) {
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// The message is copied into a string here, so call this before the handle closes. Without a
// handle, the text comes from the code alone.
StoreFailure FailureOf(sqlite3* db, int code) {
  return {code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

// Runs one statement to the end; the first row's first column goes to firstText.
int Exec(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  bool first = true;
  // A successful prepare enters the loop and each row keeps it going; SQLITE_DONE or an error ends
  // it. A failed prepare skips it, and finalizing the null statement is harmless.
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && first && firstText) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      *firstText = text ? text : "";
    }
    first = false;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A damaged file is found here rather than at the first read in the middle of a level.
bool CheckIntegrity(sqlite3* db, StoreFailure& failure) {
  std::string verdict;
  int rc = Exec(db, "PRAGMA quick_check", &verdict);
  if (rc != SQLITE_OK) {
    failure = FailureOf(db, rc);
    return false;
  }
  // A sound file gives the single row "ok". Otherwise the rows describe problems, and only the
  // first one reaches the message.
  if (verdict != "ok") {
    failure = {SQLITE_CORRUPT, "integrity check failed: " + verdict};
    return false;
  }
  return true;
}

// "file:" URI of a path, for the query parameters that only a URI can carry.
std::string FileUri(const std::string& file) {
  std::string uri = "file:";
  for (char c : file) {
    // These three characters have a meaning of their own in a URI, so a path holding them would be
    // cut short or decoded wrongly. For example '?' is 0x3f: the high digit is 3 and the low one
    // f, giving "%3f".
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789abcdef";
      const auto u = static_cast<unsigned char>(c);
      uri += '%';
      uri += kHex[u >> 4];
      uri += kHex[u & 0xf];
    } else {
      uri += c;
    }
  }
  return uri;
}

int OpenConnection(const std::string& file, StoreAccess access, sqlite3** db) {
  const int always = SQLITE_OPEN_EXRESCODE;
  switch (access) {
    case StoreAccess::ReadWrite:
      return sqlite3_open_v2(file.c_str(), db, always | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    case StoreAccess::ReadOnly:
      return sqlite3_open_v2(file.c_str(), db, always | SQLITE_OPEN_READONLY, nullptr);
    case StoreAccess::Immutable:
      return sqlite3_open_v2((FileUri(file) + "?immutable=1").c_str(), db,
                             always | SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  }
  return SQLITE_MISUSE;
}

}  // namespace

bool StoreFailure::fileIsBad() const {
  // Connections report extended codes, which keep the primary code in the low byte. For example
  // SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Opening read-only means a missing file is reported as a failure to open and is not created. The
// handle is closed on every path, because SQLite usually hands one out even when opening fails.
bool FileIsSound(const std::string& file, StoreFailure& failure) {
  sqlite3* db = nullptr;
  int rc = OpenConnection(file, StoreAccess::ReadOnly, &db);
  bool sound = rc == SQLITE_OK && CheckIntegrity(db, failure);
  if (rc != SQLITE_OK) failure = FailureOf(db, rc);
  sqlite3_close(db);
  return sound;
}

KeyValueStore::Database::Database(sqlite3* db) : db_(db) {}

KeyValueStore::Database::~Database() {
  // Statements go first: sqlite3_close refuses with SQLITE_BUSY while any is alive, and the
  // members would otherwise be destroyed only after this body.
  find_.reset();
  has_.reset();
  write_.reset();
  delete_.reset();
  deleteAll_.reset();
  sqlite3_close(db_);
}

std::unique_ptr<KeyValueStore::Database> KeyValueStore::Database::Open(const std::string& file,
                                                                       StoreFailure& failure,
                                                                       StoreAccess access) {
  sqlite3* raw = nullptr;
  int rc = OpenConnection(file, access, &raw);
  // Ownership is taken before the result is checked, so each early return below also closes the
  // connection.
  std::unique_ptr<Database> db(new Database(raw));
  if (rc != SQLITE_OK) {
    failure = FailureOf(raw, rc);
    return nullptr;
  }
  // Another copy of the game may hold the file for a moment.
  sqlite3_busy_timeout(raw, 2000);
  if (!CheckIntegrity(raw, failure)) return nullptr;
  // SQLite may fall back to a read-only connection when asked for a writable one. Refused writes
  // are then no failure, and the caller learns of it from readOnly().
  auto tolerated = [&](int code) {
    return code == SQLITE_OK || (code == SQLITE_READONLY && db->readOnly());
  };
  if (access == StoreAccess::ReadWrite) {
    rc = Exec(raw,
              "CREATE TABLE IF NOT EXISTS entries("
              "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    if (!tolerated(rc)) {
      failure = FailureOf(raw, rc);
      return nullptr;
    }
  }
  // Before the file is changed in any way: a table of another program that our statements do
  // not fit stops here, and its file stays as it was.
  if (!db->Prepare(failure)) return nullptr;
  if (access != StoreAccess::ReadWrite) return db;
  // WAL with NORMAL sync: each write is one committed transaction that survives a crash of the
  // game, without waiting for the disk on every write.
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
    rc = Exec(raw, sql);
    if (!tolerated(rc)) {
      failure = FailureOf(raw, rc);
      return nullptr;
    }
  }
  return db;
}

bool KeyValueStore::Database::Prepare(StoreFailure& failure) {
  struct Wanted {
    std::unique_ptr<Statement>& slot;
    const char* sql;
  };
  Wanted wanted[] = {
      {find_, "SELECT kind, value FROM entries WHERE key = ?1"},
      {has_, "SELECT 1 FROM entries WHERE key = ?1"},
      {write_,
       "INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
      {delete_, "DELETE FROM entries WHERE key = ?1"},
      {deleteAll_, "DELETE FROM entries"},
  };
  for (auto& w : wanted) {
    // The slot owns its Statement before compiling, so a failure leaves a null stmt that is
    // finalized harmlessly.
    w.slot = std::make_unique<Statement>();
    int rc = sqlite3_prepare_v3(db_, w.sql, -1, SQLITE_PREPARE_PERSISTENT, &w.slot->stmt, nullptr);
    if (rc != SQLITE_OK) {
      failure = FailureOf(db_, rc);
      return false;
    }
  }
  return true;
}

bool KeyValueStore::Database::Find(std::string_view key, StoreKind kind, StoreCell& out) {
  sqlite3_stmt* stmt = find_->stmt;
  StatementUse use(stmt);
  BindKey(stmt, key);
  // An error while stepping counts as a missing key, so the caller falls back to its default.
  if (sqlite3_step(stmt) != SQLITE_ROW) return false;
  if (sqlite3_column_int(stmt, 0) != static_cast<int>(kind)) return false;
  // The type is asked for before any column read below, since a converting read leaves the
  // reported type undefined.
  out.null = sqlite3_column_type(stmt, 1) == SQLITE_NULL;
  switch (kind) {
    case StoreKind::Int:
      out.integer = sqlite3_column_int64(stmt, 1);
      break;
    case StoreKind::Float:
      out.real = sqlite3_column_double(stmt, 1);
      break;
    case StoreKind::String: {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      // The byte count keeps texts with embedded zero bytes whole. The copy must happen here,
      // because the guard's reset invalidates the pointer.
      out.text.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
      break;
    }
  }
  return true;
}

bool KeyValueStore::Database::Has(std::string_view key) {
  sqlite3_stmt* stmt = has_->stmt;
  StatementUse use(stmt);
  BindKey(stmt, key);
  return sqlite3_step(stmt) == SQLITE_ROW;
}

// Binds key and kind, then lets `bind` fill parameter 3 before the step. Writing an existing key
// replaces its kind as well as its value.
bool KeyValueStore::Database::Write(std::string_view key, StoreKind kind,
                                    const std::function<void(sqlite3_stmt*)>& bind) {
  sqlite3_stmt* stmt = write_->stmt;
  StatementUse use(stmt);
  BindKey(stmt, key);
  sqlite3_bind_int(stmt, 2, static_cast<int>(kind));
  bind(stmt);
  return sqlite3_step(stmt) == SQLITE_DONE;
}

bool KeyValueStore::Database::WriteInt(std::string_view key, StoreKind kind, long long value) {
  return Write(key, kind, [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

bool KeyValueStore::Database::WriteReal(std::string_view key, double value) {
  // SQLite keeps a NaN as NULL; Find reports that as null and the store reads it back as NaN.
  return Write(key, StoreKind::Float,
               [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

bool KeyValueStore::Database::WriteText(std::string_view key, std::string_view value) {
  return Write(key, StoreKind::String, [value](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

bool KeyValueStore::Database::Run(Statement& statement) {
  StatementUse use(statement.stmt);
  return sqlite3_step(statement.stmt) == SQLITE_DONE;
}

bool KeyValueStore::Database::Delete(std::string_view key) {
  // Binding ahead of the guard in Run works because the previous use left the statement reset.
  // Deleting an absent key still succeeds.
  BindKey(delete_->stmt, key);
  return Run(*delete_);
}

bool KeyValueStore::Database::DeleteAll() {
  return Run(*deleteAll_);
}

bool KeyValueStore::Database::Put(std::string_view key, const StoreValue& value) {
  switch (value.kind) {
    case StoreKind::Int:
      return WriteInt(key, StoreKind::Int, value.integer);
    case StoreKind::Float:
      return WriteReal(key, value.real);
    case StoreKind::String:
      return WriteText(key, value.text);
  }
  return false;
}

bool KeyValueStore::Database::Apply(bool deleteAll, const StoreChanges& changes) {
  // IMMEDIATE takes the write lock at the start, so another writer is waited for here, up to the
  // busy timeout, and not halfway through the changes.
  if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) {
    lastError_ = sqlite3_errmsg(db_);
    return false;
  }
  // The wipe comes before the changes so that they survive it: with deleteAll and one change a=1,
  // the table ends up holding just a. The first failure stops the loop.
  bool ok = !deleteAll || DeleteAll();
  for (auto it = changes.begin(); ok && it != changes.end(); ++it)
    ok = it->second ? Put(it->first, *it->second) : Delete(it->first);
  if (ok && Exec(db_, "COMMIT") == SQLITE_OK) return true;
  // Read before the rollback, which would replace the connection's error message.
  lastError_ = sqlite3_errmsg(db_);
  // A full disk or an I/O error may have rolled the transaction back already.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool KeyValueStore::Database::readOnly() const {
  return sqlite3_db_readonly(db_, "main") == 1;
}

bool KeyValueStore::Database::onDisk() const {
  // The name is null or empty for in-memory and temporary databases.
  const char* file = sqlite3_db_filename(db_, "main");
  return file && *file;
}

bool KeyValueStore::Database::fileMoved() const {
  int moved = 0;
  // If the file system layer cannot answer, the file counts as not moved.
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return false;
  return moved != 0;
}

bool KeyValueStore::Database::CopyTo(const std::string& file) {
  sqlite3_stmt* stmt = nullptr;
  // VACUUM INTO reads through the open connection, so it works even after the original path is
  // gone. It fails if the target already exists and is not empty.
  if (sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &stmt, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_text(stmt, 1, file.data(), static_cast<int>(file.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

// A successful Apply does not clear the text, so it is meaningful only right after one that
// returned false.
const std::string& KeyValueStore::Database::lastError() const {
  return lastError_;
}

}  // namespace pourly
