#include "server/connection_deadlines.h"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>

namespace pourly::server {

using Clock = std::chrono::steady_clock;

struct ConnectionDeadlines::Entry {
  int fd;
  Clock::time_point waitingSince;
  std::list<Entry*>::iterator place;  // in waiting_, when `inWaiting`
  bool inWaiting = false;
  bool shut = false;
  bool extended = false;  // its time was up once already while its request waited unread
  bool refused = false;   // let in over the total only to be told so
};

ConnectionDeadlines::ConnectionDeadlines(Settings settings)
    : settings_(settings),
      crowdedAt_(std::max(1, settings.total * 3 / 4)),
      watcher_([this] { Watch(); }) {}

ConnectionDeadlines::~ConnectionDeadlines() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  watcher_.join();
}

int ConnectionDeadlines::Live() const {
  return static_cast<int>(entries_.size()) - shut_;
}

bool ConnectionDeadlines::Crowded() const {
  return Live() > crowdedAt_;
}

int ConnectionDeadlines::open() const {
  std::lock_guard lock(mutex_);
  return Live();
}

void ConnectionDeadlines::Shut(Entry* entry) {
  ::shutdown(entry->fd, SHUT_RDWR);
  entry->shut = true;
  ++shut_;
  if (entry->inWaiting) waiting_.erase(entry->place);
  entry->inWaiting = false;
}

bool ConnectionDeadlines::Admit() {
  std::lock_guard lock(mutex_);
  if (Live() < settings_.total) return true;
  if (!waiting_.empty() && Clock::now() - waiting_.front()->waitingSince >= settings_.leastWait) {
    Shut(waiting_.front());
    return true;
  }
  // Nobody can give way. A few more are let in to be told so with an answer
  // (Refused), rather than closed without a word; beyond those, the door shuts.
  if (Live() + refusalsToCome_ >= settings_.total + settings_.overflow) return false;
  ++refusalsToCome_;
  return true;
}

ConnectionDeadlines::Entry* ConnectionDeadlines::Opened(int fd) {
  auto entry = std::make_unique<Entry>(Entry{fd, Clock::now(), {}});
  Entry* raw = entry.get();
  std::lock_guard lock(mutex_);
  entries_.emplace(raw, std::move(entry));
  raw->place = waiting_.insert(waiting_.end(), raw);
  raw->inWaiting = true;
  // The library opens a connection right after admitting it, on the same thread.
  raw->refused = refusalsToCome_ > 0;
  if (raw->refused) --refusalsToCome_;
  return raw;
}

bool ConnectionDeadlines::Refused(const Entry* entry) const {
  std::lock_guard lock(mutex_);
  return entries_.contains(entry) && entry->refused;
}

void ConnectionDeadlines::Closed(Entry* entry) {
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(entry);
  if (it == entries_.end()) return;
  if (entry->inWaiting) waiting_.erase(entry->place);
  if (entry->shut) --shut_;
  entries_.erase(it);
}

// Looked up rather than trusted: a connection that is already closed is left alone.
void ConnectionDeadlines::Pause(Entry* entry) {
  std::lock_guard lock(mutex_);
  if (!entries_.contains(entry) || !entry->inWaiting) return;
  waiting_.erase(entry->place);
  entry->inWaiting = false;
}

void ConnectionDeadlines::Restart(Entry* entry) {
  std::lock_guard lock(mutex_);
  if (!entries_.contains(entry) || entry->shut) return;
  if (entry->inWaiting) waiting_.erase(entry->place);
  entry->waitingSince = Clock::now();
  entry->place = waiting_.insert(waiting_.end(), entry);
  entry->inWaiting = true;
  entry->extended = false;
}

bool ConnectionDeadlines::Unread(const Entry& entry) {
  int bytes = 0;
  return ioctl(entry.fd, FIONREAD, &bytes) == 0 && bytes > 0;
}

void ConnectionDeadlines::Watch() {
  // A tenth of the limit keeps the overshoot small without waking often; a
  // crowded server looks more often, since every place counts then.
  const auto tick = std::clamp<std::chrono::milliseconds>(
      settings_.limit / 10, std::chrono::milliseconds(10), std::chrono::milliseconds(250));
  const auto crowdedTick = std::min(tick, std::chrono::milliseconds(20));
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, Crowded() ? crowdedTick : tick, [this] { return stop_; })) {
    const auto now = Clock::now();
    // Waiting longest first, so the first one that may stay ends the pass.
    while (!waiting_.empty()) {
      Entry* entry = waiting_.front();
      const auto waited = now - entry->waitingSince;
      const bool late = waited >= settings_.limit;
      if (!late && !(Crowded() && waited >= settings_.crowdedLimit)) break;
      if (!entry->extended && Unread(*entry)) {
        // What the client sent waits for the server to read it: the server
        // is behind (a stall, a starved machine), not the client. Its request
        // gets the time once more, from now, rather than a close without an
        // answer. A trickling client gains nothing: the server reads a line
        // as soon as it comes, so nothing of it waits unread.
        entry->extended = true;
        waiting_.erase(entry->place);
        entry->waitingSince = now;
        entry->place = waiting_.insert(waiting_.end(), entry);
        continue;
      }
      // The server's own thread sees the socket end and closes the connection;
      // closing it here would race with that thread.
      Shut(entry);
    }
  }
}

}  // namespace pourly::server
