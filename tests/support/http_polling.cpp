/*
 * Alternates client.Poll() and the condition on the calling thread; with 1 ms sleeps, 30000
 * failing rounds take at least 30 seconds.
 */
#include "support/http_polling.h"

#include <chrono>
#include <thread>

namespace pourly::testing {

bool PollUntil(const std::function<bool()>& condition, HttpClient& client, int maxRounds) {
  for (int round = 0; round < maxRounds; ++round) {
    client.Poll();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

}  // namespace pourly::testing
