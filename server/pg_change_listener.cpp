/*
 * A background thread sleeps in poll on the database socket and a wake pipe, and raises changes_
 * as notifications come in. The constructor makes the first connection on the caller's thread, so
 * a failure there reaches the caller; once the thread runs, connection_ belongs to the loop. The
 * destructor ends the loop through the pipe.
 */
#include "server/pg_change_listener.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "server/database_url.h"

namespace pourly::server {
namespace {

constexpr int kReconnectDelayMs = 1000;

}  // namespace

PgChangeListener::PgChangeListener(std::string url, std::string channel, StoreLog log)
    : url_(std::move(url)), channel_(std::move(channel)), log_(std::move(log)) {
  Connect();
  if (pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  thread_ = std::thread([this] { Loop(); });
}

PgChangeListener::~PgChangeListener() {
  // The loop never reads this byte, so the pipe stays readable and stops it whether it sits in
  // poll or in Wait. The descriptors may close only after the join.
  const char byte = 0;
  while (write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
  }
  if (thread_.joinable()) thread_.join();
  close(wake_[0]);
  close(wake_[1]);
}

void PgChangeListener::Log(const std::string& line) const {
  if (log_) {
    log_(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void PgChangeListener::Connect() {
  auto connection = std::make_unique<PgConnection>(url_);
  // The channel is a constant of ours; LISTEN takes no parameters.
  connection->ExecScript(("LISTEN " + channel_).c_str());
  // Stored only once LISTEN has succeeded: after a throw connection_ stays null, which is what
  // makes the loop try again.
  connection_ = std::move(connection);
}

bool PgChangeListener::Wait(int ms) {
  pollfd wake{wake_[0], POLLIN, 0};
  return poll(&wake, 1, ms) == 0;
}

void PgChangeListener::Loop() {
  bool down = false;
  for (;;) {
    if (!connection_) {
      ++changes_;
      try {
        Connect();
        Log("pourly-server: score notifications from " + MaskDatabaseUrl(url_) + " are back");
        down = false;
      } catch (const std::exception& e) {
        if (!down) Log("pourly-server: score notifications lost: " + std::string(e.what()));
        down = true;
        if (!Wait(kReconnectDelayMs)) return;
        continue;
      }
    }
    // The socket is asked for on every round, since a reconnect brings a new one.
    pollfd fds[2] = {{PQsocket(connection_->raw()), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if (PQconsumeInput(connection_->raw()) == 0 || !connection_->healthy()) {
      Log("pourly-server: score notifications lost: " +
          PgMessage(PQerrorMessage(connection_->raw()), url_) +
          "; until they return, the list is read again every second");
      connection_.reset();
      down = true;
      ++changes_;
      continue;
    }
    // One read can bring several notifications. All are taken now, because poll wakes only for new
    // bytes on the socket, not for notices libpq already holds.
    while (PGnotify* notice = PQnotifies(connection_->raw())) {
      ++changes_;
      PQfreemem(notice);
    }
  }
}

}  // namespace pourly::server
