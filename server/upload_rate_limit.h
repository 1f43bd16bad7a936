#pragma once
// How often one caller may write: a bucket of `burst` writes per key that
// refills at a steady pace. The keys are caller addresses (limit_key.h) for
// uploads and registrations, and player names for the cooldown between two
// uploads of one name. An honest player uploads at most once per level won
// and registers once per run, so only scripts reach the limits.
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace pourly::server {

// The pace of one kind of write; an interval of zero means no limit.
struct RatePace {
  std::chrono::microseconds interval{0};  // one write's worth of refill
  int burst = 1;                          // writes at once before the pace applies

  // `perMinute` writes a minute after a burst of `burst` (0: no limit).
  // Throws std::invalid_argument for a negative pace or a burst under 1.
  static RatePace PerMinute(int perMinute, int burst);
  // One write, then the next after `seconds` (0: no limit).
  static RatePace Every(int seconds);
  bool off() const { return interval.count() == 0; }
  // How far ahead of the refill a burst may run.
  std::chrono::microseconds tolerance() const { return interval * (burst - 1); }
};

// A limit, kept in this process or in a store that several servers share.
class RateLimit {
 public:
  virtual ~RateLimit() = default;
  // Counts one write under `key`. Empty when it may go ahead; otherwise the
  // whole seconds until the key may write again (at least 1).
  virtual std::optional<std::chrono::seconds> Take(const std::string& key) = 0;
};

// The whole seconds of a wait, at least 1.
std::chrono::seconds RetryAfter(std::chrono::microseconds wait);

class UploadRateLimit : public RateLimit {
 public:
  using Clock = std::chrono::steady_clock;

  struct Settings {
    int perMinute = 6;  // 0: no limit
    int burst = 6;
  };

  // `now` is the clock the buckets refill by (tests pass their own).
  explicit UploadRateLimit(Settings settings, std::function<Clock::time_point()> now = Clock::now);
  explicit UploadRateLimit(RatePace pace, std::function<Clock::time_point()> now = Clock::now);

  std::optional<std::chrono::seconds> Take(const std::string& key) override;

 private:
  void DropIdleKeys(Clock::time_point now);

  RatePace pace_;
  std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  // Per key, when its bucket is full again; a time already past is the same
  // as no entry, so the map is swept of those when it grows.
  std::unordered_map<std::string, Clock::time_point> fullAt_;
  std::size_t nextSweep_ = 4096;
};

}  // namespace pourly::server
