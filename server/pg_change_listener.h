#pragma once
// Listens on a PostgreSQL channel on a connection of its own and counts what
// arrives, so that a server learns at once when another one changed the
// scores. While the connection is down, each reconnect attempt and each loss
// counts as a change too: whatever was missed meanwhile is read again.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "server/backend_store.h"
#include "server/pg_connection.h"

namespace pourly::server {

class PgChangeListener {
 public:
  // Connects and listens before returning. Throws StoreUnavailable.
  PgChangeListener(std::string url, std::string channel, StoreLog log);
  ~PgChangeListener();
  PgChangeListener(const PgChangeListener&) = delete;
  PgChangeListener& operator=(const PgChangeListener&) = delete;

  std::uint64_t changes() const { return changes_.load(); }

 private:
  void Connect();
  void Loop();
  // Sleeps up to `ms`; false when stopped meanwhile.
  bool Wait(int ms);
  void Log(const std::string& line) const;

  const std::string url_;
  const std::string channel_;
  const StoreLog log_;
  std::unique_ptr<PgConnection> connection_;
  std::atomic<std::uint64_t> changes_{0};
  int wake_[2] = {-1, -1};  // a pipe: one byte ends the loop
  std::thread thread_;
};

}  // namespace pourly::server
