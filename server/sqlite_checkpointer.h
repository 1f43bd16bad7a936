#pragma once
// Folds a SQLite file's write-ahead log back into the file on a thread and a
// connection of its own, a few times a second. SQLite would otherwise do it
// inside whichever commit pushes the log past its size, and that upload would
// wait for megabytes to be copied; the log keeps every commit either way, so
// nothing acknowledged is less safe.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace pourly::server {

class SqliteCheckpointer {
 public:
  // Opens its own connection to `path`. Throws std::runtime_error.
  explicit SqliteCheckpointer(const std::string& path);
  ~SqliteCheckpointer();
  SqliteCheckpointer(const SqliteCheckpointer&) = delete;
  SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

 private:
  void Loop();

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace pourly::server
