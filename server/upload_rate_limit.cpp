/*
 * Limits uploads with one time per address, the moment its bucket is full again, instead of a
 * count and a refill timer. The constructor turns the settings into durations, and Take compares
 * and advances the time under the lock, which DropIdleAddresses relies on its caller to hold.
 */
#include "server/upload_rate_limit.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace pourly::server {

UploadRateLimit::UploadRateLimit(Settings settings, std::function<Clock::time_point()> now)
    : settings_(settings), now_(std::move(now)) {
  if (settings_.perMinute < 0) throw std::invalid_argument("uploads per minute must be 0 or more");
  // Leaves before the division by zero below; Take lets everything through in this case.
  if (settings_.perMinute == 0) return;
  if (settings_.burst < 1) throw std::invalid_argument("the upload burst must be at least 1");
  interval_ =
      std::chrono::duration_cast<Clock::duration>(std::chrono::minutes(1)) / settings_.perMinute;
  // With 6 a minute and a burst of 6 the interval is 10 s and the tolerance 50 s: six uploads at
  // once pass, and the seventh, 60 s ahead, waits 10 s.
  tolerance_ = interval_ * (settings_.burst - 1);
}

void UploadRateLimit::DropIdleAddresses(Clock::time_point now) {
  std::erase_if(fullAt_, [now](const auto& entry) { return entry.second <= now; });
  // Waiting until the survivors have doubled keeps a large, busy map from being swept on every
  // call.
  nextSweep_ = std::max<std::size_t>(4096, fullAt_.size() * 2);
}

std::optional<std::chrono::seconds> UploadRateLimit::Take(const std::string& address) {
  if (settings_.perMinute == 0) return std::nullopt;
  const Clock::time_point now = now_();
  std::lock_guard lock(mutex_);
  if (fullAt_.size() >= nextSweep_) DropIdleAddresses(now);
  Clock::time_point& fullAt = fullAt_.try_emplace(address, now).first->second;
  // A full time in the past counts as now, so a long pause earns no more than one burst.
  const Clock::time_point from = std::max(fullAt, now);
  // Each upload moves the full time one interval on; more than the burst's
  // worth ahead of now is too many.
  if (from - now > tolerance_) {
    const auto wait = from - now - tolerance_;
    // The full time is left alone here, so a refused upload does not lengthen the wait.
    return std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(wait));
  }
  fullAt = from + interval_;
  return std::nullopt;
}

}  // namespace pourly::server
