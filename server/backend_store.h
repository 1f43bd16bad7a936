#pragma once
// Where the reference backend keeps its scores and devices: a SQLite file (one
// server, also the game's embedded one) or a PostgreSQL database that several
// servers share. Both keep the same tables and give the same answers.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

  // Highest first; equal scores in the order they were reached.
  virtual std::vector<ScoreRow> TopScores(std::int32_t gameId, int limit) = 0;

  // One row per advertising id; a repeated registration updates it.
  virtual void RegisterDevice(const std::string& deviceId, const std::string& radioId) = 0;

  // Number of registrations seen for an id (0 when unknown).
  virtual std::int64_t DeviceRegistrations(const std::string& deviceId) = 0;

  virtual std::int64_t ScoreCount(std::int32_t gameId) = 0;

  // For a database that other servers write too: a count that moves whenever
  // this process learns that another one changed the scores. A list read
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
