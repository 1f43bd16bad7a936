#pragma once
// Where the reference backend keeps its scores and devices: a SQLite file (one
// server, also the game's embedded one) or a PostgreSQL database that several
// servers share. Both keep the same tables and give the same answers.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/upload_rate_limit.h"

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

struct NewDevice {
  std::string deviceId;
  std::string radioId;
  std::string remoteAddr;  // the connection's address
  std::string addressKey;  // what the limits count that address under (limit_key.h)
};

// A score row as the operator sees it.
struct StoredScore {
  std::int64_t id = 0;
  std::int32_t gameId = 0;
  std::string player;
  std::int32_t score = 0;
  std::string ip;
  std::string ua;
  std::string remoteAddr;
  std::string createdAt;  // ISO 8601 UTC, "2027-01-01T02:00:00.000Z"
};

// Which score rows to list or remove; an empty field matches every row.
struct ScoreFilter {
  std::int32_t gameId = 0;
  std::string player;  // exactly as stored
  std::string since;   // created_at at or after this text (ISO 8601, as the rows hold it)
  std::string until;   // created_at before this text
};

struct Ban {
  std::string prefix;  // canonical (address_prefix.h)
  std::string reason;
  std::string createdAt;
};

// How often one device is served a regular ad: none for its first
// `freeRequests` requests (the game asks after every win), then at most one
// every `intervalSeconds`.
struct AdCap {
  int freeRequests = 3;
  int intervalSeconds = 120;
};

// The database named at start cannot be reached or used (a server that is
// down, a refused login, a database missing): the server cannot start.
class StoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BackendStore {
 public:
  virtual ~BackendStore() = default;

  // Keeps one row per player name and game, holding the name's best: stores
  // the score when the name has no score yet or a lower one. Returns whether
  // anything changed.
  virtual bool SaveBest(const NewScore& score) = 0;

  // SaveBest for a caller that must not wait: `done` hears whether anything
  // changed, or the failure, once the change is committed (or not), on
  // whichever thread finished it. By default the call itself saves.
  using SavedBest = std::function<void(bool changed, std::exception_ptr error)>;
  virtual void SaveBestLater(const NewScore& score, SavedBest done) {
    bool changed = false;
    try {
      changed = SaveBest(score);
    } catch (...) {
      return done(false, std::current_exception());
    }
    done(changed, nullptr);
  }

  // Highest first; equal scores in the order they were reached.
  virtual std::vector<ScoreRow> TopScores(std::int32_t gameId, int limit) = 0;

  // One row per advertising id; a repeated registration updates it. At most
  // `perAddress` rows are kept for one address key: those seen longest ago
  // give way.
  virtual void RegisterDevice(const NewDevice& device, int perAddress) = 0;

  // Number of registrations seen for an id (0 when unknown).
  virtual std::int64_t DeviceRegistrations(const std::string& deviceId) = 0;

  virtual std::int64_t ScoreCount(std::int32_t gameId) = 0;

  // Counts one regular-ad request of a device (its advertising id, or its
  // caller's key when it has none) and says whether it is served an ad.
  virtual bool TakeRegularAd(const std::string& deviceKey, const AdCap& cap) = 0;

  // The operator's tools. Rows in the order they were reached.
  virtual std::vector<StoredScore> FindScores(const ScoreFilter& filter) = 0;
  // Removes the rows with these ids; every server's list drops them at once.
  // Returns how many there were.
  virtual std::int64_t RemoveScores(const std::vector<std::int64_t>& ids) = 0;
  // Adds (or gives a new reason to) a ban of a canonical prefix.
  virtual void AddBan(const Ban& ban) = 0;
  // False when there was no such ban.
  virtual bool RemoveBan(const std::string& prefix) = 0;
  virtual std::vector<Ban> Bans() = 0;

  // A limit that every server on this store holds together; null: the store
  // has one server only, which keeps its limits itself.
  virtual std::unique_ptr<RateLimit> SharedLimit(const std::string& kind, RatePace pace) {
    (void)kind;
    (void)pace;
    return nullptr;
  }

  // A count that moves whenever this process learns that another one (another
  // server, the operator's tools) changed the scores or the bans. A list read
  // before the count moved is stale.
  virtual std::uint64_t OutsideChanges() const { return 0; }

  // How long a list read from the store may be served again without asking
  // the store; unset: until this process changes the scores itself.
  virtual std::optional<std::chrono::steady_clock::duration> TopListLifetime() const {
    return std::nullopt;
  }
};

// Receives the store's own notices (a lost connection, a reconnect); called
// from the store's threads.
using StoreLog = std::function<void(const std::string&)>;

// A postgresql:// or postgres:// URL opens PostgreSQL; anything else is the
// name of a SQLite file. Creates and migrates the tables. Throws
// StoreUnavailable when a PostgreSQL database cannot be reached and
// std::runtime_error (or std::invalid_argument for a bad URL) otherwise.
std::unique_ptr<BackendStore> OpenBackendStore(const std::string& db, StoreLog log = {});

}  // namespace pourly::server
