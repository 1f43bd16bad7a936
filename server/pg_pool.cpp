/*
 * Lends out connections, opened on demand, for one statement or transaction at a time. `open_`
 * counts idle and lent connections and those still being opened, so each successful Take needs
 * exactly one Give, with null when the connection is not to be used again. Both it and `idle_` are
 * touched only under the mutex.
 */
#include "server/pg_pool.h"

namespace pourly::server {

PgPool::PgPool(std::string url, std::size_t size, std::function<void(PgConnection&)> setUp)
    : url_(std::move(url)), size_(size), setUp_(std::move(setUp)) {}

std::unique_ptr<PgConnection> PgPool::Take() {
  for (;;) {
    std::unique_ptr<PgConnection> connection;
    {
      std::unique_lock lock(mutex_);
      freed_.wait(lock, [this] { return !idle_.empty() || open_ < size_; });
      if (idle_.empty()) {
        // The place is claimed under the lock, before connecting, so threads opening at the same
        // time cannot pass `size_` together.
        ++open_;
        break;
      }
      connection = std::move(idle_.back());
      idle_.pop_back();
    }
    if (connection->StillThere()) return connection;
    Give(nullptr);
  }
  // Connecting takes a round trip or more: not under the lock.
  try {
    auto connection = std::make_unique<PgConnection>(url_);
    setUp_(*connection);
    return connection;
  } catch (...) {
    // Without this a failed connect or set-up would keep its place for good, and after `size_` of
    // them Take would wait forever.
    Give(nullptr);
    throw;
  }
}

void PgPool::Give(std::unique_ptr<PgConnection> connection) {
  {
    std::lock_guard lock(mutex_);
    if (connection) {
      idle_.push_back(std::move(connection));
    } else {
      --open_;
    }
  }
  freed_.notify_one();
}

void PgPool::DropIdle() {
  std::vector<std::unique_ptr<PgConnection>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(idle_);
    open_ -= dropped.size();
  }
  // Several places may have come free at once, so all waiters are woken.
  freed_.notify_all();
}

PgResult PgPool::Run(const char* name, const std::vector<std::string>& params) {
  return Attempt(name, params, true);
}

PgResult PgPool::RunOnce(const char* name, const std::vector<std::string>& params) {
  return Attempt(name, params, false);
}

void PgPool::Transaction(const std::function<void(PgConnection&)>& work, const char* begin) {
  for (int attempt = 0;; ++attempt) {
    auto connection = Take();
    try {
      connection->ExecScript(begin);
      work(*connection);
      connection->ExecScript("COMMIT");
      Give(std::move(connection));
      return;
    } catch (...) {
      // Read before the ROLLBACK: a connection that breaks only there is dropped, but the work is
      // not run again.
      const bool broken = !connection->healthy();
      // A connection goes back to the pool outside any transaction, or not at all.
      bool reusable = !broken;
      if (reusable) {
        try {
          connection->ExecScript("ROLLBACK");
        } catch (...) {
          reusable = false;
        }
      }
      Give(reusable ? std::move(connection) : nullptr);
      if (!broken || attempt > 0) throw;
      DropIdle();
    }
  }
}

PgResult PgPool::Attempt(const char* name, const std::vector<std::string>& params, bool mayRetry) {
  for (int attempt = 0;; ++attempt) {
    // Outside the try, so a failure to connect goes straight to the caller and is not retried.
    auto connection = Take();
    try {
      PgResult result = connection->Run(name, params);
      Give(std::move(connection));
      return result;
    } catch (...) {
      const bool broken = !connection->healthy();
      Give(broken ? nullptr : std::move(connection));
      if (!broken || !mayRetry || attempt > 0) throw;
      // The idle ones went to the same server and most likely broke with it:
      // the retry must not meet one of them.
      DropIdle();
    }
  }
}

}  // namespace pourly::server
