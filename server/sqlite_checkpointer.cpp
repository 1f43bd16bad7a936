#include "server/sqlite_checkpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

namespace pourly::server {
namespace {

constexpr std::chrono::milliseconds kInterval{100};

}  // namespace

SqliteCheckpointer::SqliteCheckpointer(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("database " + path + ": cannot open it for checkpoints: " + message);
  }
  thread_ = std::thread([this] { Loop(); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
  sqlite3_close(db_);
}

void SqliteCheckpointer::Loop() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, kInterval, [this] { return stop_; })) {
    lock.unlock();
    // Passive: copies what no reader still needs and waits for nobody. A busy or
    // failed round leaves the log as it was for the next one.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
  }
}

}  // namespace pourly::server
