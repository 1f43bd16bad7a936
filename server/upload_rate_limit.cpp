/*
 * Limits writes per key by storing a single time for each, the moment its bucket is full again,
 * which Take checks against the pace's tolerance and moves on under the mutex.
 */
#include "server/upload_rate_limit.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace pourly::server {

RatePace RatePace::PerMinute(int perMinute, int burst) {
  if (perMinute < 0) throw std::invalid_argument("uploads per minute must be 0 or more");
  if (perMinute == 0) return {};
  if (burst < 1) throw std::invalid_argument("the upload burst must be at least 1");
  // Six a minute gives an interval of 10 s, and a burst of 6 then a tolerance of 50 s.
  return {std::chrono::microseconds(std::chrono::minutes(1)) / perMinute, burst};
}

RatePace RatePace::Every(int seconds) {
  if (seconds < 0) throw std::invalid_argument("a cooldown must be 0 seconds or more");
  return {std::chrono::seconds(seconds), 1};
}

std::chrono::seconds RetryAfter(std::chrono::microseconds wait) {
  return std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(wait));
}

UploadRateLimit::UploadRateLimit(Settings settings, std::function<Clock::time_point()> now)
    : UploadRateLimit(RatePace::PerMinute(settings.perMinute, settings.burst), std::move(now)) {}

UploadRateLimit::UploadRateLimit(RatePace pace, std::function<Clock::time_point()> now)
    : pace_(pace), now_(std::move(now)) {}

void UploadRateLimit::DropIdleKeys(Clock::time_point now) {
  std::erase_if(fullAt_, [now](const auto& entry) { return entry.second <= now; });
  // Waiting for twice the survivors keeps sweeps rare when many keys are still busy.
  nextSweep_ = std::max<std::size_t>(4096, fullAt_.size() * 2);
}

std::optional<std::chrono::seconds> UploadRateLimit::Take(const std::string& key) {
  if (pace_.off()) return std::nullopt;
  const Clock::time_point now = now_();
  std::lock_guard lock(mutex_);
  if (fullAt_.size() >= nextSweep_) DropIdleKeys(now);
  Clock::time_point& fullAt = fullAt_.try_emplace(key, now).first->second;
  const Clock::time_point from = std::max(fullAt, now);
  // Each write moves the full time one interval on; more than the burst's
  // worth ahead of now is too many.
  if (from - now > pace_.tolerance()) {
    // At 10 s and a burst of 6, six writes at once see 0 to 50 s ahead and pass; the seventh sees
    // 60 and is told to wait 10.
    return RetryAfter(std::chrono::ceil<std::chrono::microseconds>(from - now - pace_.tolerance()));
  }
  // A refused call returns before this, so retrying early does not lengthen the wait.
  fullAt = from + pace_.interval;
  return std::nullopt;
}

}  // namespace pourly::server
