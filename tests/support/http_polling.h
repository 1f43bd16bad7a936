#pragma once
// Pumps an HTTP client the way the frame loop does, until a condition holds.
#include <functional>

#include "platform/net/http_client.h"

namespace pourly::testing {

// Polls with a short sleep between rounds; false if the condition still fails after
// maxRounds rounds (generous: a loaded machine is slow, and nothing here measures time).
bool PollUntil(const std::function<bool()>& condition, HttpClient& client = HttpClient::Current(),
               int maxRounds = 30000);

}  // namespace pourly::testing
