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

  // Runs a prepared statement. When the connection turns out broken, the
  // statement is tried once more on a new one: a database that restarted
  // costs no request. Throws StoreUnavailable or std::runtime_error.
  PgResult Run(const char* name, const std::vector<std::string>& params);

 private:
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
