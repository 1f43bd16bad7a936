#include "server/postgres_schema.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "server/device_migration.h"
#include "server/pg_rate_limit.h"
#include "server/score_migration.h"

namespace pourly::server {
namespace {

// Any constant of our own: every pourly-server takes this lock to change the schema.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7012824947819)";

// The tables as the first servers made them, with a version table in place of
// SQLite's user_version; times are text in the SQLite file's format, so rows
// read the same from either store.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS scores (
  id BIGSERIAL PRIMARY KEY,
  video_game_id INTEGER NOT NULL,
  player TEXT NOT NULL,
  score INTEGER NOT NULL,
  ip TEXT NOT NULL,
  ua TEXT NOT NULL,
  created_at TEXT NOT NULL
    DEFAULT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"')
);
CREATE INDEX IF NOT EXISTS scores_top ON scores (video_game_id, score DESC, id);
CREATE TABLE IF NOT EXISTS devices (
  device_id TEXT PRIMARY KEY,
  radio_id TEXT NOT NULL,
  first_seen TEXT NOT NULL
    DEFAULT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
  last_seen TEXT NOT NULL
    DEFAULT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
  registrations BIGINT NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS ad_views (
  device_key TEXT PRIMARY KEY,
  requests BIGINT NOT NULL,
  last_ad_at BIGINT NOT NULL,
  served BOOLEAN NOT NULL
);
CREATE TABLE IF NOT EXISTS bans (
  prefix TEXT PRIMARY KEY,
  reason TEXT NOT NULL,
  created_at TEXT NOT NULL
    DEFAULT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"')
);
)sql";

constexpr int kSchemaVersion = 2;

}  // namespace

void MigratePostgres(PgConnection& connection) {
  connection.ExecScript("BEGIN");
  try {
    // Waiting for another server's migration, or migrating a large table,
    // may take longer than a request's statement.
    connection.ExecScript("SET LOCAL statement_timeout = 0");
    connection.Exec(kSchemaLock);
    connection.ExecScript(kSchema);
    connection.ExecScript(PgRateLimit::kTable);
    const PgResult found = connection.Exec("SELECT MAX(version) FROM schema_version");
    const std::string text = found.Text(0, 0);
    const std::int64_t version = text.empty() ? 0 : std::stoll(text);
    if (version > kSchemaVersion) {
      throw std::runtime_error("database " + connection.shownUrl() +
                               " was written by a newer server (version " +
                               std::to_string(version) + ")");
    }
    if (version < 1) {
      connection.ExecScript(
          BestPerNameSql("BIGINT",
                         "DELETE FROM schema_version; INSERT INTO schema_version VALUES (1);")
              .c_str());
    }
    if (version < 2) {
      connection.ExecScript(
          DeviceAddressSql("DELETE FROM schema_version; INSERT INTO schema_version VALUES (2);")
              .c_str());
    }
    connection.ExecScript("COMMIT");
  } catch (...) {
    if (connection.healthy()) {
      try {
        connection.ExecScript("ROLLBACK");
      } catch (...) {
      }
    }
    throw;
  }
}

}  // namespace pourly::server
