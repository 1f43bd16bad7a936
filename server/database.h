#pragma once
// The reference backend's SQLite file: submitted scores and registered
// devices. One connection, guarded by a mutex, serves every request thread;
// every statement is prepared with bound parameters.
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
};

class Database {
 public:
  // Opens (creating if needed) the file and its tables. Throws std::runtime_error.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // One row per submission.
  void InsertScore(const NewScore& score);

  // Highest first; equal scores in submission order.
  std::vector<ScoreRow> TopScores(std::int32_t gameId, int limit);

  // One row per advertising id; a repeated registration updates it.
  void RegisterDevice(const std::string& deviceId, const std::string& radioId);

  // Number of registrations seen for an id (0 when unknown).
  std::int64_t DeviceRegistrations(const std::string& deviceId);

  std::int64_t ScoreCount(std::int32_t gameId);

 private:
  void Exec(const char* sql);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace pourly::server
