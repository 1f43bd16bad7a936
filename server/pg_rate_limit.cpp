#include "server/pg_rate_limit.h"

#include "server/request_id.h"

namespace pourly::server {
namespace {

// $1 kind, $2 key, $3 interval and $4 tolerance in microseconds, $5 this
// request's id. The bucket moves one interval on unless it is more than the
// tolerance ahead of now; a row that already holds this request's id was
// counted by an earlier run of this very statement (its reply was lost), and
// counts as taken without moving again. The outer select sees the row as it
// was before, which is the wait when the take was refused.
constexpr const char* kTake = R"sql(
WITH clock AS (SELECT (extract(epoch FROM clock_timestamp()) * 1000000)::bigint AS now),
taken AS (
  INSERT INTO rate_limits AS r (kind, key, full_at, request_id)
  SELECT $1, $2, clock.now + $3::bigint, $5 FROM clock
  ON CONFLICT (kind, key) DO UPDATE
    SET full_at = CASE WHEN r.request_id = EXCLUDED.request_id THEN r.full_at
                       ELSE GREATEST(r.full_at, EXCLUDED.full_at - $3::bigint) + $3::bigint END,
        request_id = EXCLUDED.request_id
    WHERE r.request_id = EXCLUDED.request_id
       OR GREATEST(r.full_at, EXCLUDED.full_at - $3::bigint)
          - (EXCLUDED.full_at - $3::bigint) <= $4::bigint
  RETURNING 1)
SELECT (SELECT COUNT(*) FROM taken),
       (SELECT r.full_at - clock.now - $4::bigint FROM rate_limits r, clock
        WHERE r.kind = $1 AND r.key = $2)
)sql";

// Buckets already full again hold nothing; one server in a while sweeps them.
constexpr const char* kSweep =
    "DELETE FROM rate_limits WHERE full_at < (extract(epoch FROM clock_timestamp()) * 1000000)";

constexpr unsigned kSweepEvery = 4096;

}  // namespace

void PgRateLimit::Prepare(PgConnection& connection) {
  connection.Prepare("take_rate", kTake);
  connection.Prepare("sweep_rates", kSweep);
}

PgRateLimit::PgRateLimit(PgPool& pool, std::string kind, RatePace pace)
    : pool_(pool), kind_(std::move(kind)), pace_(pace) {}

std::optional<std::chrono::seconds> PgRateLimit::Take(const std::string& key) {
  if (pace_.off()) return std::nullopt;
  if (++takes_ % kSweepEvery == 0) pool_.Run("sweep_rates", {});
  const PgResult result =
      pool_.Run("take_rate", {kind_, key, std::to_string(pace_.interval.count()),
                              std::to_string(pace_.tolerance().count()), NewRequestId()});
  if (result.Int(0, 0) > 0) return std::nullopt;
  return RetryAfter(std::chrono::microseconds(result.Int(0, 1)));
}

}  // namespace pourly::server
