#include "server/connection_deadlines.h"

#include <sys/socket.h>

#include <algorithm>

namespace pourly::server {

struct ConnectionDeadlines::Entry {
  int fd;
  std::chrono::steady_clock::time_point deadline;
  bool paused = false;
  bool shut = false;
};

ConnectionDeadlines::ConnectionDeadlines(std::chrono::milliseconds limit)
    : limit_(limit), watcher_([this] { Watch(); }) {}

ConnectionDeadlines::~ConnectionDeadlines() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  watcher_.join();
}

ConnectionDeadlines::Entry* ConnectionDeadlines::Opened(int fd) {
  auto entry = std::make_unique<Entry>(Entry{fd, std::chrono::steady_clock::now() + limit_});
  Entry* raw = entry.get();
  std::lock_guard lock(mutex_);
  entries_.emplace(raw, std::move(entry));
  return raw;
}

void ConnectionDeadlines::Closed(Entry* entry) {
  std::lock_guard lock(mutex_);
  entries_.erase(entry);
}

// Looked up rather than trusted: a connection that is already closed is left alone.
void ConnectionDeadlines::Pause(Entry* entry) {
  std::lock_guard lock(mutex_);
  if (entries_.contains(entry)) entry->paused = true;
}

void ConnectionDeadlines::Restart(Entry* entry) {
  std::lock_guard lock(mutex_);
  if (!entries_.contains(entry)) return;
  entry->paused = false;
  entry->deadline = std::chrono::steady_clock::now() + limit_;
}

void ConnectionDeadlines::Watch() {
  // A tenth of the limit keeps the overshoot small without waking often.
  const auto tick = std::clamp<std::chrono::milliseconds>(
      limit_ / 10, std::chrono::milliseconds(10), std::chrono::milliseconds(250));
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, tick, [this] { return stop_; })) {
    const auto now = std::chrono::steady_clock::now();
    for (auto& [key, entry] : entries_) {
      if (entry->paused || entry->shut || entry->deadline > now) continue;
      // The server's own thread sees the socket end and closes the connection;
      // closing it here would race with that thread.
      ::shutdown(entry->fd, SHUT_RDWR);
      entry->shut = true;
    }
  }
}

}  // namespace pourly::server
