#pragma once
// The scores and devices in a PostgreSQL database that several pourly-server
// processes may share. A small pool of connections serves the request
// threads; a listening connection learns of the changes that the other
// servers make (each change announces itself on a channel when it commits).
#include <memory>
#include <string>
#include <vector>

#include "server/backend_store.h"
#include "server/group_commit.h"
#include "server/pg_change_listener.h"
#include "server/pg_pool.h"

namespace pourly::server {

class PostgresStore : public BackendStore {
 public:
  // Connections each server keeps at most: a few per core are plenty for
  // statements of a millisecond, and PostgreSQL's default of 100 connections
  // then holds a dozen servers.
  static constexpr std::size_t kConnections = 8;
  // And for the limits, which are many short statements.
  static constexpr std::size_t kLimitConnections = 4;

  // Connects, creates and migrates the tables, starts listening. Throws
  // std::invalid_argument for a URL libpq cannot read, StoreUnavailable when
  // the database cannot be reached.
  PostgresStore(const std::string& url, StoreLog log);
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  bool SaveBest(const NewScore& score) override;
  // Uploads that arrive together are committed together (group_commit.h).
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
  std::unique_ptr<RateLimit> SharedLimit(const std::string& kind, RatePace pace) override;

  std::uint64_t OutsideChanges() const override { return listener_->changes(); }
  // A bound for when a notification is lost on its way.
  std::optional<std::chrono::steady_clock::duration> TopListLifetime() const override {
    return std::chrono::seconds(1);
  }

 private:
  using SaveBatcher = GroupCommit<NewScore, bool>;
  void SaveBatch(std::vector<SaveBatcher::Pending>& batch);

  PgPool pool_;
  PgPool limitPool_;
  std::unique_ptr<PgChangeListener> listener_;
  std::unique_ptr<SaveBatcher> saves_;
};

}  // namespace pourly::server
