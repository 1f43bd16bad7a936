#pragma once
// A rate limit kept in the PostgreSQL database that several servers share, so
// that N servers behind one balancer hold one limit, not N. Each bucket is a
// row (kind, key) holding when it is full again, on the database's clock, so
// the servers' own clocks do not matter; one statement checks and counts.
#include <atomic>
#include <string>

#include "server/pg_pool.h"
#include "server/upload_rate_limit.h"

namespace pourly::server {

class PgRateLimit : public RateLimit {
 public:
  // The table and the statement (prepared on each of the pool's connections).
  static constexpr const char* kTable = R"sql(
CREATE TABLE IF NOT EXISTS rate_limits (
  kind TEXT NOT NULL,
  key TEXT NOT NULL,
  full_at BIGINT NOT NULL,
  request_id TEXT NOT NULL,
  PRIMARY KEY (kind, key)
);
)sql";
  static void Prepare(PgConnection& connection);

  // `kind` names the limit ("upload", "registration", "name").
  PgRateLimit(PgPool& pool, std::string kind, RatePace pace);

  std::optional<std::chrono::seconds> Take(const std::string& key) override;

 private:
  PgPool& pool_;
  const std::string kind_;
  const RatePace pace_;
  std::atomic<unsigned> takes_{0};
};

}  // namespace pourly::server
