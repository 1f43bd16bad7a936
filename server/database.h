#pragma once
// The reference backend's SQLite file: each player's best score and the
// registered devices. One connection, guarded by a mutex, serves every request
// thread; every statement is prepared with bound parameters. Uploads that
// arrive together are committed together (group_commit.h). Files written by
// older servers (every upload a row) are brought up to date when opened.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/backend_store.h"
#include "server/group_commit.h"
#include "server/sqlite_checkpointer.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pourly::server {

class Database : public BackendStore {
 public:
  // Opens (creating if needed) the file and its tables. Throws std::runtime_error.
  explicit Database(const std::string& path);
  ~Database() override;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  bool SaveBest(const NewScore& score) override;
  void SaveBestLater(const NewScore& score, SavedBest done) override;
  std::vector<ScoreRow> TopScores(std::int32_t gameId, int limit) override;
  void RegisterDevice(const NewDevice& device, int perAddress) override;
  std::int64_t DeviceRegistrations(const std::string& deviceId) override;
  std::int64_t ScoreCount(std::int32_t gameId) override;
  bool TakeRegularAd(const std::string& deviceKey, const AdCap& cap) override;
  std::vector<StoredScore> FindScores(const ScoreFilter& filter) override;
  std::int64_t RemoveScores(const std::vector<std::int64_t>& ids) override;
  void AddBan(const Ban& ban) override;
  bool RemoveBan(const std::string& prefix) override;
  std::vector<Ban> Bans() override;
  // Moves with every commit to the file, this server's own and the operator's,
  // looked at no more often than every kWatchInterval.
  std::uint64_t OutsideChanges() const override;
  static constexpr std::chrono::milliseconds kWatchInterval{50};

 private:
  void Exec(const char* sql);
  void Migrate();
  void OpenWatch();
  using SaveBatcher = GroupCommit<NewScore, bool>;
  void SaveBatch(std::vector<SaveBatcher::Pending>& batch);
  bool SaveOne(const NewScore& score);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  mutable std::mutex watchMutex_;
  sqlite3* watch_ = nullptr;
  sqlite3_stmt* dataVersion_ = nullptr;
  mutable std::chrono::steady_clock::time_point watchedAt_;
  mutable std::uint64_t watched_ = 0;
  std::string path_;
  sqlite3_stmt* dropLower_ = nullptr;  // kept prepared for the uploads, under mutex_
  sqlite3_stmt* addBest_ = nullptr;
  std::unique_ptr<SaveBatcher> saves_;  // its thread starts once the file is ready
  std::unique_ptr<SqliteCheckpointer> checkpointer_;
};

}  // namespace pourly::server
