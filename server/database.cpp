#include "server/database.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

#include "server/device_migration.h"
#include "server/score_migration.h"
#include "server/sqlite_checkpointer.h"
#include "server/sqlite_statement.h"

namespace pourly::server {
namespace {

using sqlite::ExecSql;
using sqlite::Statement;
using sqlite::Transaction;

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
CREATE TABLE IF NOT EXISTS ad_views (
  device_key TEXT PRIMARY KEY,
  requests INTEGER NOT NULL,
  last_ad_at INTEGER NOT NULL,
  served INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS bans (
  prefix TEXT PRIMARY KEY,
  reason TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
)sql";

constexpr int kSchemaVersion = 2;

}  // namespace

Database::Database(const std::string& path) : path_(path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open database " + path + ": " + message);
  }
  try {
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // Folded back by a thread of its own (sqlite_checkpointer.h), not inside an upload.
    Exec("PRAGMA wal_autocheckpoint=0");
    Migrate();
    OpenWatch();
    checkpointer_ = std::make_unique<SqliteCheckpointer>(path_);
    saves_ = std::make_unique<SaveBatcher>(
        [this](std::vector<SaveBatcher::Pending>& batch) { SaveBatch(batch); });
  } catch (...) {
    sqlite3_finalize(dataVersion_);
    sqlite3_close(watch_);
    sqlite3_close(db_);
    throw;
  }
}

Database::~Database() {
  saves_.reset();  // commits what is queued
  checkpointer_.reset();
  sqlite3_finalize(dropLower_);
  sqlite3_finalize(addBest_);
  sqlite3_finalize(dataVersion_);
  sqlite3_close(watch_);
  sqlite3_close(db_);
}

void Database::OpenWatch() {
  // SQLite tells a connection whether others committed since it last asked,
  // and this one's own writes go through db_, so it hears of every commit.
  if (sqlite3_open_v2(path_.c_str(), &watch_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(watch_, "PRAGMA data_version", -1, &dataVersion_, nullptr) != SQLITE_OK) {
    throw std::runtime_error("database " + path_ +
                             ": cannot watch for changes: " + sqlite3_errmsg(watch_));
  }
}

std::uint64_t Database::OutsideChanges() const {
  std::lock_guard lock(watchMutex_);
  // Asked by every request that reads the list or checks a ban; once in a while is enough to
  // see the operator's changes promptly, and keeps the file out of the busy path.
  const auto now = std::chrono::steady_clock::now();
  if (now - watchedAt_ < kWatchInterval) return watched_;
  watchedAt_ = now;
  if (sqlite3_step(dataVersion_) == SQLITE_ROW) {
    watched_ = static_cast<std::uint64_t>(sqlite3_column_int64(dataVersion_, 0));
  }
  // Reset at once: a statement left open holds a read transaction, and the file's
  // write-ahead log could not be folded back while it stands.
  sqlite3_reset(dataVersion_);
  return watched_;
}

void Database::Exec(const char* sql) {
  ExecSql(db_, sql, path_);
}

void Database::Migrate() {
  // Inside the write lock, so two servers starting on one file migrate it once.
  Transaction transaction(db_, path_);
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
  if (version < 1) transaction.Run(BestPerNameSql("INTEGER", "PRAGMA user_version = 1;").c_str());
  if (version < 2) transaction.Run(DeviceAddressSql("PRAGMA user_version = 2;").c_str());
  transaction.Commit();
}

bool Database::SaveBest(const NewScore& score) {
  return saves_->Commit(score);
}

void Database::SaveBestLater(const NewScore& score, SavedBest done) {
  saves_->Submit(score, std::move(done));
}

void Database::SaveBatch(std::vector<SaveBatcher::Pending>& batch) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_, path_);
  for (SaveBatcher::Pending& pending : batch) {
    // Each write on its own savepoint: one that fails leaves the others in the commit.
    try {
      transaction.Run("SAVEPOINT one_save");
      pending.result = SaveOne(pending.write);
      transaction.Run("RELEASE one_save");
    } catch (...) {
      pending.error = std::current_exception();
      sqlite3_exec(db_, "ROLLBACK TO one_save; RELEASE one_save", nullptr, nullptr, nullptr);
    }
  }
  transaction.Commit();
}

bool Database::SaveOne(const NewScore& score) {
  {
    // A lower score gives way; the new row then counts as submitted now, so
    // among equal scores the one reached first keeps its place.
    Statement drop(db_, &dropLower_,
                   "DELETE FROM scores WHERE video_game_id = ?1 AND player = ?2 AND score < ?3",
                   path_);
    drop.Bind(1, score.gameId);
    drop.Bind(2, score.player);
    drop.Bind(3, score.score);
    drop.Step();
  }
  // An equal or higher score still standing makes the unique index refuse this.
  Statement add(db_, &addBest_,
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
  return sqlite3_changes(db_) > 0;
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

void Database::RegisterDevice(const NewDevice& device, int perAddress) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_, path_);
  {
    Statement st(db_,
                 "INSERT INTO devices (device_id, radio_id, remote_addr, address_key) "
                 "VALUES (?1, ?2, ?3, ?4) "
                 "ON CONFLICT (device_id) DO UPDATE SET radio_id = excluded.radio_id, "
                 "remote_addr = excluded.remote_addr, address_key = excluded.address_key, "
                 "last_seen = strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), "
                 "registrations = registrations + 1",
                 path_);
    st.Bind(1, device.deviceId);
    st.Bind(2, device.radioId);
    st.Bind(3, device.remoteAddr);
    st.Bind(4, device.addressKey);
    st.Step();
  }
  {
    // The device registering now stays, whatever the millisecond clock says of the others.
    Statement trim(db_,
                   "DELETE FROM devices WHERE device_id IN (SELECT device_id FROM devices "
                   "WHERE address_key = ?1 ORDER BY device_id = ?3 DESC, last_seen DESC, device_id "
                   "LIMIT -1 OFFSET ?2)",
                   path_);
    trim.Bind(1, device.addressKey);
    trim.Bind(2, perAddress);
    trim.Bind(3, device.deviceId);
    trim.Step();
  }
  transaction.Commit();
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
