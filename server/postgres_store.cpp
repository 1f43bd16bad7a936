/*
 * Keeps scores and devices in PostgreSQL through statements prepared by name and run on pooled
 * connections. The constructor migrates the tables before anything uses the pool, which connects
 * only when a statement first runs, so preparing finds the tables in place. A saved score notifies
 * the channel that the listener hears, so servers sharing a database learn of each other's
 * changes.
 */
#include "server/postgres_store.h"

#include "server/database_url.h"
#include "server/postgres_schema.h"

namespace pourly::server {
namespace {

// Must stay equal to the channel name written out in kSaveBest, or the listener hears nothing.
constexpr const char* kChannel = "pourly_scores";

// A higher score takes the name's row over and counts as reached now: it gets
// a new id (the default of the proposed row), which orders equal scores. The
// notification goes out when the statement commits, and only if it changed
// something.
constexpr const char* kSaveBest = R"sql(
WITH saved AS (
  INSERT INTO scores AS s (video_game_id, player, score, ip, ua, remote_addr)
  VALUES ($1, $2, $3, $4, $5, $6)
  ON CONFLICT (video_game_id, player) DO UPDATE
    SET id = EXCLUDED.id, score = EXCLUDED.score, ip = EXCLUDED.ip, ua = EXCLUDED.ua,
        remote_addr = EXCLUDED.remote_addr, created_at = EXCLUDED.created_at
    WHERE s.score < EXCLUDED.score
  RETURNING s.video_game_id)
SELECT pg_notify('pourly_scores', video_game_id::text) FROM saved
)sql";

// Among equal scores the lower id, the one reached first, comes first: 50 with id 3 stands above
// 50 with id 9.
constexpr const char* kTopScores =
    "SELECT player, score FROM scores WHERE video_game_id = $1 "
    "ORDER BY score DESC, id ASC LIMIT $2";

// A new device takes the table's defaults, with registrations at 1. A repeat replaces the radio id
// and adds one, and leaves first_seen alone.
constexpr const char* kRegisterDevice = R"sql(
INSERT INTO devices AS d (device_id, radio_id) VALUES ($1, $2)
ON CONFLICT (device_id) DO UPDATE SET radio_id = EXCLUDED.radio_id,
  last_seen = to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
  registrations = d.registrations + 1
)sql";

constexpr const char* kDeviceRegistrations =
    "SELECT registrations FROM devices WHERE device_id = $1";

constexpr const char* kScoreCount = "SELECT COUNT(*) FROM scores WHERE video_game_id = $1";

// Prepared statements live in one database session, so the pool runs this on every connection it
// opens. The names must match those given to pool_.Run.
void PrepareStatements(PgConnection& connection) {
  connection.Prepare("save_best", kSaveBest);
  connection.Prepare("top_scores", kTopScores);
  connection.Prepare("register_device", kRegisterDevice);
  connection.Prepare("device_registrations", kDeviceRegistrations);
  connection.Prepare("score_count", kScoreCount);
}

const std::string& Checked(const std::string& url) {
  CheckPostgresUrl(url);
  return url;
}

}  // namespace

PostgresStore::PostgresStore(const std::string& url, StoreLog log)
    : pool_(Checked(url), kConnections, PrepareStatements) {
  {
    // The block closes this connection before the listener opens its own.
    PgConnection connection(url);
    MigratePostgres(connection);
  }
  listener_ = std::make_unique<PgChangeListener>(url, kChannel, std::move(log));
}

// True when the name's row was inserted or raised. With 80 stored, 90 returns one row; 80 or 70
// fails the WHERE, so no row comes back and no notification goes out.
bool PostgresStore::SaveBest(const NewScore& score) {
  return pool_
             .Run("save_best", {std::to_string(score.gameId), score.player,
                                std::to_string(score.score), score.ip, score.ua, score.remoteAddr})
             .rows() > 0;
}

std::vector<ScoreRow> PostgresStore::TopScores(std::int32_t gameId, int limit) {
  const PgResult result = pool_.Run("top_scores", {std::to_string(gameId), std::to_string(limit)});
  std::vector<ScoreRow> rows;
  rows.reserve(static_cast<std::size_t>(result.rows()));
  for (int i = 0; i < result.rows(); ++i) {
    // The score column is a 32-bit INTEGER, so the cast loses nothing.
    rows.push_back({result.Text(i, 0), static_cast<std::int32_t>(result.Int(i, 1))});
  }
  return rows;
}

void PostgresStore::RegisterDevice(const std::string& deviceId, const std::string& radioId) {
  pool_.Run("register_device", {deviceId, radioId});
}

std::int64_t PostgresStore::DeviceRegistrations(const std::string& deviceId) {
  const PgResult result = pool_.Run("device_registrations", {deviceId});
  // An unknown device has no row and counts as 0.
  return result.rows() > 0 ? result.Int(0, 0) : 0;
}

std::int64_t PostgresStore::ScoreCount(std::int32_t gameId) {
  // COUNT gives one row even for a game without scores, so row 0 is there to read.
  return pool_.Run("score_count", {std::to_string(gameId)}).Int(0, 0);
}

}  // namespace pourly::server
