#include "server/postgres_store.h"

#include <algorithm>

#include "server/ad_cap_sql.h"
#include "server/database_url.h"
#include "server/pg_rate_limit.h"
#include "server/postgres_schema.h"
#include "server/request_id.h"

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

// Each registration carries an id of its own: when the reply to a commit is
// lost and the statement runs again, the row already holds that id and is
// left alone, so one registration never counts twice.
constexpr const char* kRegisterDevice = R"sql(
INSERT INTO devices AS d (device_id, radio_id, remote_addr, address_key, request_id)
VALUES ($1, $2, $3, $4, $5)
ON CONFLICT (device_id) DO UPDATE SET radio_id = EXCLUDED.radio_id,
  remote_addr = EXCLUDED.remote_addr, address_key = EXCLUDED.address_key,
  request_id = EXCLUDED.request_id,
  last_seen = to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
  registrations = d.registrations + 1
  WHERE d.request_id <> EXCLUDED.request_id
)sql";

// The rows of one address beyond the newest `$2`; running it again removes nothing more. The
// device registering now (`$3`) counts as the newest whatever its clock says: registrations
// closer together than the clock's millisecond would otherwise tie and could push it out.
constexpr const char* kTrimDevices = R"sql(
DELETE FROM devices WHERE device_id IN (
  SELECT device_id FROM devices WHERE address_key = $1
  ORDER BY device_id = $3 DESC, last_seen DESC, device_id OFFSET $2)
)sql";

constexpr const char* kDeviceRegistrations =
    "SELECT registrations FROM devices WHERE device_id = $1";

constexpr const char* kScoreCount = "SELECT COUNT(*) FROM scores WHERE video_game_id = $1";

constexpr const char* kFindScores = R"sql(
SELECT id, video_game_id, player, score, ip, ua, remote_addr, created_at FROM scores
WHERE ($1::integer = 0 OR video_game_id = $1::integer) AND ($2 = '' OR player = $2)
  AND ($3 = '' OR created_at >= $3) AND ($4 = '' OR created_at < $4)
ORDER BY id
)sql";

// Every server drops the lists the removed rows were on.
constexpr const char* kRemoveScores = R"sql(
WITH gone AS (DELETE FROM scores WHERE id = ANY($1::bigint[]) RETURNING video_game_id)
SELECT pg_notify('pourly_scores', video_game_id::text) FROM gone
)sql";

// A ban is news to every server too: they read their bans again.
constexpr const char* kAddBan = R"sql(
WITH added AS (
  INSERT INTO bans (prefix, reason) VALUES ($1, $2)
  ON CONFLICT (prefix) DO UPDATE SET reason = EXCLUDED.reason RETURNING 1)
SELECT pg_notify('pourly_scores', 'bans') FROM added
)sql";

constexpr const char* kRemoveBan = R"sql(
WITH gone AS (DELETE FROM bans WHERE prefix = $1 RETURNING 1)
SELECT pg_notify('pourly_scores', 'bans') FROM gone
)sql";

constexpr const char* kBans =
    "SELECT prefix, reason, created_at FROM bans ORDER BY created_at, prefix";

// The database's clock, so that every server counts the same intervals.
const std::string kTakeRegularAd =
    std::string("WITH clock AS (SELECT (extract(epoch FROM now()) * 1000000)::bigint AS t) ") +
    ReplaceAll(ReplaceAll(ReplaceAll(ReplaceAll(kTakeRegularAdSql, "?1", "$1"), "?2", "$2::bigint"),
                          "?3", "$3::bigint"),
               "?4", "(SELECT t FROM clock)");

void PrepareStatements(PgConnection& connection) {
  connection.Prepare("take_regular_ad", kTakeRegularAd.c_str());
  connection.Prepare("find_scores", kFindScores);
  connection.Prepare("remove_scores", kRemoveScores);
  connection.Prepare("add_ban", kAddBan);
  connection.Prepare("remove_ban", kRemoveBan);
  connection.Prepare("bans", kBans);
  connection.Prepare("save_best", kSaveBest);
  connection.Prepare("top_scores", kTopScores);
  connection.Prepare("register_device", kRegisterDevice);
  connection.Prepare("trim_devices", kTrimDevices);
  connection.Prepare("device_registrations", kDeviceRegistrations);
  connection.Prepare("score_count", kScoreCount);
  PgRateLimit::Prepare(connection);
}

// The limits' own connections. A count that a crash of the database forgets
// costs nothing but a few requests let through, so their commits wait for no
// flush to disk: each would otherwise cost an upload a disk write of its own.
void PrepareLimitStatements(PgConnection& connection) {
  connection.ExecScript("SET synchronous_commit TO off");
  PgRateLimit::Prepare(connection);
}

const std::string& Checked(const std::string& url) {
  CheckPostgresUrl(url);
  return url;
}

}  // namespace

PostgresStore::PostgresStore(const std::string& url, StoreLog log)
    : pool_(Checked(url), kConnections, PrepareStatements),
      limitPool_(url, kLimitConnections, PrepareLimitStatements) {
  {
    PgConnection connection(url);
    MigratePostgres(connection);
  }
  listener_ = std::make_unique<PgChangeListener>(url, kChannel, std::move(log));
  saves_ = std::make_unique<SaveBatcher>(
      [this](std::vector<SaveBatcher::Pending>& batch) { SaveBatch(batch); });
}

PostgresStore::~PostgresStore() {
  saves_.reset();  // commits what is queued while the pool is still there
}

namespace {

std::vector<std::string> SaveParams(const NewScore& score) {
  return {std::to_string(score.gameId),
          score.player,
          std::to_string(score.score),
          score.ip,
          score.ua,
          score.remoteAddr};
}

}  // namespace

bool PostgresStore::SaveBest(const NewScore& score) {
  return pool_.Run("save_best", SaveParams(score)).rows() > 0;
}

void PostgresStore::SaveBestLater(const NewScore& score, SavedBest done) {
  saves_->Submit(score, std::move(done));
}

void PostgresStore::SaveBatch(std::vector<SaveBatcher::Pending>& batch) {
  try {
    // Saving a best again changes nothing more, so the batch may run twice.
    pool_.Transaction([&batch](PgConnection& connection) {
      // Sent a few dozen at a time, each lot in one round trip.
      constexpr std::size_t kLot = 64;
      for (std::size_t first = 0; first < batch.size(); first += kLot) {
        const std::size_t end = std::min(batch.size(), first + kLot);
        std::vector<std::vector<std::string>> params;
        for (std::size_t i = first; i < end; ++i) params.push_back(SaveParams(batch[i].write));
        const std::vector<PgResult> results = connection.RunPipelined("save_best", params);
        for (std::size_t i = first; i < end; ++i) batch[i].result = results[i - first].rows() > 0;
      }
    });
  } catch (...) {
    if (batch.size() == 1) throw;
    // One write the database refused undid its batch: each goes alone now, so only it fails.
    for (SaveBatcher::Pending& pending : batch) {
      try {
        pending.result = SaveBest(pending.write);
      } catch (...) {
        pending.error = std::current_exception();
      }
    }
  }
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

void PostgresStore::RegisterDevice(const NewDevice& device, int perAddress) {
  pool_.Run("register_device", {device.deviceId, device.radioId, device.remoteAddr,
                                device.addressKey, NewRequestId()});
  pool_.Run("trim_devices", {device.addressKey, std::to_string(perAddress), device.deviceId});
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

namespace pourly::server {

bool PostgresStore::TakeRegularAd(const std::string& deviceKey, const AdCap& cap) {
  // Counting is no statement to run twice: a lost reply fails the request, which the game
  // takes as no ad.
  const PgResult result = pool_.RunOnce(
      "take_regular_ad", {deviceKey, std::to_string(cap.freeRequests),
                          std::to_string(std::int64_t{cap.intervalSeconds} * 1'000'000)});
  return result.rows() > 0 && result.Text(0, 0) == "t";
}

std::vector<StoredScore> PostgresStore::FindScores(const ScoreFilter& filter) {
  const PgResult result = pool_.Run(
      "find_scores", {std::to_string(filter.gameId), filter.player, filter.since, filter.until});
  std::vector<StoredScore> rows;
  for (int i = 0; i < result.rows(); ++i) {
    rows.push_back({result.Int(i, 0), static_cast<std::int32_t>(result.Int(i, 1)),
                    result.Text(i, 2), static_cast<std::int32_t>(result.Int(i, 3)),
                    result.Text(i, 4), result.Text(i, 5), result.Text(i, 6), result.Text(i, 7)});
  }
  return rows;
}

std::int64_t PostgresStore::RemoveScores(const std::vector<std::int64_t>& ids) {
  std::string array = "{";
  for (const std::int64_t id : ids) array += (array.size() > 1 ? "," : "") + std::to_string(id);
  return pool_.Run("remove_scores", {array + "}"}).rows();
}

void PostgresStore::AddBan(const Ban& ban) {
  pool_.Run("add_ban", {ban.prefix, ban.reason});
}

bool PostgresStore::RemoveBan(const std::string& prefix) {
  return pool_.Run("remove_ban", {prefix}).rows() > 0;
}

std::vector<Ban> PostgresStore::Bans() {
  const PgResult result = pool_.Run("bans", {});
  std::vector<Ban> bans;
  for (int i = 0; i < result.rows(); ++i) {
    bans.push_back({result.Text(i, 0), result.Text(i, 1), result.Text(i, 2)});
  }
  return bans;
}

std::unique_ptr<RateLimit> PostgresStore::SharedLimit(const std::string& kind, RatePace pace) {
  return std::make_unique<PgRateLimit>(limitPool_, kind, pace);
}

}  // namespace pourly::server
