#include "server/database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace pourly::server {
namespace {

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

// A prepared statement that is finalised however the call ends.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql, const std::string& path) : db_(db), path_(path) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail("prepare");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail("bind");
  }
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
  const std::string& path_;
};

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
    Exec(kSchema);
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

Database::~Database() {
  sqlite3_close(db_);
}

void Database::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw std::runtime_error("database " + path_ + ": " + message);
  }
}

void Database::InsertScore(const NewScore& score) {
  std::lock_guard lock(mutex_);
  Statement st(
      db_, "INSERT INTO scores (video_game_id, player, score, ip, ua) VALUES (?1, ?2, ?3, ?4, ?5)",
      path_);
  st.Bind(1, score.gameId);
  st.Bind(2, score.player);
  st.Bind(3, score.score);
  st.Bind(4, score.ip);
  st.Bind(5, score.ua);
  st.Step();
}

std::vector<ScoreRow> Database::TopScores(std::int32_t gameId, int limit) {
  std::lock_guard lock(mutex_);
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
  return st.Step() ? st.Int(0) : 0;
}

std::int64_t Database::ScoreCount(std::int32_t gameId) {
  std::lock_guard lock(mutex_);
  Statement st(db_, "SELECT COUNT(*) FROM scores WHERE video_game_id = ?1", path_);
  st.Bind(1, gameId);
  return st.Step() ? st.Int(0) : 0;
}

}  // namespace pourly::server
