#pragma once
// How many score uploads one caller address may make: a bucket of `burst`
// uploads per address that refills at `perMinute`. An honest player uploads at
// most once per level won, so only scripts reach the limit.
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace pourly::server {

class UploadRateLimit {
 public:
  using Clock = std::chrono::steady_clock;

  struct Settings {
    int perMinute = 6;  // 0: no limit
    int burst = 6;
  };

  // `now` is the clock the buckets refill by (tests pass their own).
  explicit UploadRateLimit(Settings settings, std::function<Clock::time_point()> now = Clock::now);

  // Counts one upload from `address`. Empty when it may go ahead; otherwise
  // the whole seconds until the address may upload again (at least 1).
  std::optional<std::chrono::seconds> Take(const std::string& address);

 private:
  void DropIdleAddresses(Clock::time_point now);

  Settings settings_;
  std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  Clock::duration interval_{};   // one upload's worth of refill
  Clock::duration tolerance_{};  // how far ahead of the refill a burst may run
  // Per address, when its bucket is full again; a time already past is the
  // same as no entry, so the map is swept of those when it grows.
  std::unordered_map<std::string, Clock::time_point> fullAt_;
  std::size_t nextSweep_ = 4096;
};

}  // namespace pourly::server
