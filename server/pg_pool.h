#pragma once
// A few PostgreSQL connections shared by the request threads: each statement
// takes a free one (waiting while all are busy), and a connection that broke
// is replaced by a fresh one.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/pg_connection.h"

namespace pourly::server {

class PgPool {
 public:
  // `setUp` runs on every new connection (to prepare its statements).
  PgPool(std::string url, std::size_t size, std::function<void(PgConnection&)> setUp);

  // Runs a prepared statement that may run twice with the same effect as once:
  // when the connection turns out broken, it is tried once more on a new one,
  // so a database that restarted costs no request. A broken connection does
  // not say whether the statement committed before the reply was lost, so a
  // statement that is not so must go through RunOnce. Throws
  // StoreUnavailable or std::runtime_error.
  PgResult Run(const char* name, const std::vector<std::string>& params);

  // Runs a prepared statement once; a broken connection fails it.
  PgResult RunOnce(const char* name, const std::vector<std::string>& params);

  // Runs `work` on one connection inside one transaction: committed when it
  // returns, rolled back when it throws. The work must be such that it may
  // run twice with the same effect as once (as for Run): it is tried once
  // more on a fresh connection when its connection broke. `begin` opens the
  // transaction (settings of the transaction's own may follow it).
  void Transaction(const std::function<void(PgConnection&)>& work, const char* begin = "BEGIN");

 private:
  PgResult Attempt(const char* name, const std::vector<std::string>& params, bool mayRetry);
  // An idle connection whose server went away meanwhile is dropped here,
  // before a statement is sent on it.
  std::unique_ptr<PgConnection> Take();
  // Null: the connection was dropped and its place is free again.
  void Give(std::unique_ptr<PgConnection> connection);
  // Closes every idle connection (outside the lock).
  void DropIdle();

  const std::string url_;
  const std::size_t size_;
  const std::function<void(PgConnection&)> setUp_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<PgConnection>> idle_;
  std::size_t open_ = 0;
};

}  // namespace pourly::server
