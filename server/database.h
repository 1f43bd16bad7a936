#pragma once
// The reference backend's SQLite file: each player's best score and the
// registered devices. One connection, guarded by a mutex, serves every request
// thread; every statement is prepared with bound parameters. Files written by
// older servers (every upload a row) are brought up to date when opened.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "server/backend_store.h"

struct sqlite3;

namespace pourly::server {

class Database : public BackendStore {
 public:
  // Opens (creating if needed) the file and its tables. Throws std::runtime_error.
  explicit Database(const std::string& path);
  ~Database() override;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  bool SaveBest(const NewScore& score) override;
  std::vector<ScoreRow> TopScores(std::int32_t gameId, int limit) override;
  void RegisterDevice(const std::string& deviceId, const std::string& radioId) override;
  std::int64_t DeviceRegistrations(const std::string& deviceId) override;
  std::int64_t ScoreCount(std::int32_t gameId) override;

 private:
  void Exec(const char* sql);
  void Migrate();

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace pourly::server
