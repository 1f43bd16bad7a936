#pragma once
// The reference backend's SQLite file: each player's best score and the
// registered devices. One connection, guarded by a mutex, serves every request
// thread; every statement is prepared with bound parameters. Files written by
// older servers (every upload a row) are brought up to date when opened.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace pourly::server {

struct ScoreRow {
  std::string player;
  std::int32_t score = 0;
};

struct NewScore {
  std::int32_t gameId = 0;
  std::string player;
  std::int32_t score = 0;
  std::string ip;
  std::string ua;
  // The address of the connection the upload came on; `ip` is only what the
  // client says its address is.
  std::string remoteAddr;
};

class Database {
 public:
  // Opens (creating if needed) the file and its tables. Throws std::runtime_error.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Keeps one row per player name and game, holding the name's best: stores
  // the score when the name has no score yet or a lower one. Returns whether
  // anything changed.
  bool SaveBest(const NewScore& score);

  // Highest first; equal scores in submission order.
  std::vector<ScoreRow> TopScores(std::int32_t gameId, int limit);

  // One row per advertising id; a repeated registration updates it.
  void RegisterDevice(const std::string& deviceId, const std::string& radioId);

  // Number of registrations seen for an id (0 when unknown).
  std::int64_t DeviceRegistrations(const std::string& deviceId);

  std::int64_t ScoreCount(std::int32_t gameId);

 private:
  void Exec(const char* sql);
  void Migrate();

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace pourly::server
