/*
 * Keeps the scores and devices in a SQLite file through one connection. Opening it sets up the
 * connection and runs Migrate(); after that the public methods take the mutex, run their
 * statements and release it. Statement and Transaction are scope guards over the raw SQLite
 * handles, so an exception from a failed call still finalises the statement and rolls back an
 * uncommitted change.
 */
#include "server/database.h"

#include <sqlite3.h>

#include <stdexcept>

#include "server/score_migration.h"

namespace pourly::server {
namespace {

// The tables as the first servers made them; Migrate() brings them to the
// current version, so new and old files take the same path.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS scores (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  video_game_id INTEGER NOT NULL,
  player TEXT NOT NULL,
  score INTEGER NOT NULL,
  ip TEXT NOT NULL,
  ua TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE INDEX IF NOT EXISTS scores_top ON scores (video_game_id, score DESC, id);
CREATE TABLE IF NOT EXISTS devices (
  device_id TEXT PRIMARY KEY,
  radio_id TEXT NOT NULL,
  first_seen TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
  last_seen TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
  registrations INTEGER NOT NULL DEFAULT 1
);
)sql";

constexpr int kSchemaVersion = 1;

// A prepared statement that is finalised however the call ends.
class Statement {
 public:
  // When preparing fails the destructor does not run, but SQLite then leaves stmt_ null, so there
  // is nothing to finalise.
  Statement(sqlite3* db, const char* sql, const std::string& path) : db_(db), path_(path) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail("prepare");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail("bind");
  }
  // Parameters count from 1, while the columns read by Int() and Text() count from 0.
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not live until
  // Step().
  void Bind(int index, const std::string& text) {
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
      Fail("bind");
    }
  }
  // True while there is a row to read.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail("step");
    return false;
  }
  std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) {
    // The text is fetched before its size, because fetching may convert the value and change its
    // byte count. A NULL column comes back as an empty string.
    const auto* text = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error("database " + path_ + ": " + what + " failed: " + sqlite3_errmsg(db_));
  }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  // Held by reference, so the string must outlive the statement; the callers pass Database::path_.
  const std::string& path_;
};

void ExecSql(sqlite3* db, const char* sql, const std::string& path) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied before the buffer is freed, since SQLite owns that memory.
    const std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw std::runtime_error("database " + path + ": " + message);
  }
}

// BEGIN IMMEDIATE ... COMMIT, rolled back when the scope is left without
// Commit(): a change made of several statements lands whole or not at all.
class Transaction {
 public:
  Transaction(sqlite3* db, const std::string& path) : db_(db), path_(path) {
    Run("BEGIN IMMEDIATE");
  }
  ~Transaction() {
    // Calls SQLite directly because ExecSql() throws, and this destructor may run while another
    // exception unwinds.
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Run(const char* sql) { ExecSql(db_, sql, path_); }
  void Commit() {
    Run("COMMIT");
    // Set after COMMIT has gone through: if it fails, Run() throws first and the destructor still
    // rolls back.
    done_ = true;
  }

 private:
  sqlite3* db_;
  const std::string& path_;
  bool done_ = false;
};

}  // namespace

Database::Database(const std::string& path) : path_(path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails; it carries the message and has to be
    // closed.
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open database " + path + ": " + message);
  }
  try {
    // The timeout comes first so that the statements below wait up to 5 seconds for a lock held by
    // another process. The journal mode cannot change inside a transaction, so it is set before
    // Migrate() begins one.
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    Migrate();
  } catch (...) {
    // A constructor that throws never reaches the destructor, so the handle is closed here.
    sqlite3_close(db_);
    throw;
  }
}

Database::~Database() {
  sqlite3_close(db_);
}

void Database::Exec(const char* sql) {
  ExecSql(db_, sql, path_);
}

void Database::Migrate() {
  // Inside the write lock, so two servers starting on one file migrate it once.
  Transaction transaction(db_, path_);
  // A new file reads as version 0 and takes the migration step, a version 1 file skips it, and a
  // version 2 file is refused, with the transaction rolled back by its destructor.
  std::int64_t version = 0;
  {
    Statement st(db_, "PRAGMA user_version", path_);
    if (st.Step()) version = st.Int(0);
  }
  if (version > kSchemaVersion) {
    throw std::runtime_error("database " + path_ + " was written by a newer server (version " +
                             std::to_string(version) + ")");
  }
  transaction.Run(kSchema);
  // A brand-new file needs this step too: kSchema has no remote_addr column, which SaveBest()
  // writes. The version number is part of the file and changes in the same transaction, so a
  // failure leaves the old number standing.
  if (version < 1) transaction.Run(BestPerNameSql("INTEGER", "PRAGMA user_version = 1;").c_str());
  transaction.Commit();
}

bool Database::SaveBest(const NewScore& score) {
  // The lock is declared before the transaction and so outlives it, which keeps a rollback under
  // the mutex as well.
  std::lock_guard lock(mutex_);
  Transaction transaction(db_, path_);
  {
    // A lower score gives way; the new row then counts as submitted now, so
    // among equal scores the one reached first keeps its place.
    Statement drop(
        db_, "DELETE FROM scores WHERE video_game_id = ?1 AND player = ?2 AND score < ?3", path_);
    drop.Bind(1, score.gameId);
    drop.Bind(2, score.player);
    drop.Bind(3, score.score);
    drop.Step();
  }
  {
    // An equal or higher score still standing makes the unique index refuse this.
    Statement add(
        db_,
        "INSERT OR IGNORE INTO scores (video_game_id, player, score, ip, ua, remote_addr) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        path_);
    add.Bind(1, score.gameId);
    add.Bind(2, score.player);
    add.Bind(3, score.score);
    add.Bind(4, score.ip);
    add.Bind(5, score.ua);
    add.Bind(6, score.remoteAddr);
    add.Step();
  }
  // Counts the rows of the INSERT, the last statement to change data. With 7 stored, a 9 deletes
  // the old row and is inserted, giving true; a 5 or another 7 deletes nothing and is ignored,
  // giving false.
  const bool changed = sqlite3_changes(db_) > 0;
  transaction.Commit();
  return changed;
}

std::vector<ScoreRow> Database::TopScores(std::int32_t gameId, int limit) {
  std::lock_guard lock(mutex_);
  // Equal scores are ordered by id, so the row inserted earlier ranks higher. The statement is
  // finalised before the mutex is released.
  Statement st(db_,
               "SELECT player, score FROM scores WHERE video_game_id = ?1 "
               "ORDER BY score DESC, id ASC LIMIT ?2",
               path_);
  st.Bind(1, gameId);
  st.Bind(2, limit);
  std::vector<ScoreRow> rows;
  while (st.Step()) rows.push_back({st.Text(0), static_cast<std::int32_t>(st.Int(1))});
  return rows;
}

void Database::RegisterDevice(const std::string& deviceId, const std::string& radioId) {
  std::lock_guard lock(mutex_);
  // The first registration inserts a row with a count of 1; a repeat of the same device_id
  // replaces the radio_id, raises the count to 2 and leaves first_seen alone.
  Statement st(db_,
               "INSERT INTO devices (device_id, radio_id) VALUES (?1, ?2) "
               "ON CONFLICT (device_id) DO UPDATE SET radio_id = excluded.radio_id, "
               "last_seen = strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), "
               "registrations = registrations + 1",
               path_);
  st.Bind(1, deviceId);
  st.Bind(2, radioId);
  st.Step();
}

std::int64_t Database::DeviceRegistrations(const std::string& deviceId) {
  std::lock_guard lock(mutex_);
  Statement st(db_, "SELECT registrations FROM devices WHERE device_id = ?1", path_);
  st.Bind(1, deviceId);
  // A device that never registered has no row and counts as 0.
  return st.Step() ? st.Int(0) : 0;
}

std::int64_t Database::ScoreCount(std::int32_t gameId) {
  std::lock_guard lock(mutex_);
  Statement st(db_, "SELECT COUNT(*) FROM scores WHERE video_game_id = ?1", path_);
  st.Bind(1, gameId);
  return st.Step() ? st.Int(0) : 0;
}

}  // namespace pourly::server
