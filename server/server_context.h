#pragma once
// What the route handlers share: the store, the cached score list and the
// address under which this server can be reached.
#include <optional>
#include <string>
#include <string_view>

#include "server/backend_store.h"
#include "server/ban_list.h"
#include "server/score_board.h"
#include "server/upload_rate_limit.h"

namespace pourly::server {

class AdServing;

struct ServerContext {
  BackendStore& db;
  ScoreBoard& scores;
  std::optional<std::string> publicBaseUrl;  // fixed base URL, when configured
  std::string listenAuthority;               // "127.0.0.1:8029", once bound
  AdServing* ads = nullptr;                  // the ad routes' mode, audio and counts
  RateLimit& uploadLimit;                    // per caller (limit_key.h)
  RateLimit& registrationLimit;              // per caller
  RateLimit& nameLimit;         // per game and player name: the cooldown between uploads
  int devicesPerAddress = 100;  // device rows kept per caller
  BanList& bans;                // callers that may not write
  AdCap adCap;                  // how often a device is served a regular ad

  // Base URL (scheme and authority, no trailing slash) for links in answers:
  // the configured one, else the Host the client used when it is a plain
  // host[:port], else the address the server listens on.
  std::string BaseUrl(std::string_view hostHeader) const;
};

// A Host header value that is a plain host name, IPv4 or [IPv6] address with
// an optional port, and nothing else.
bool IsPlainAuthority(std::string_view authority);

// Checks a configured base URL: http or https, a plain authority, no path.
// Returns it without a trailing slash; throws std::invalid_argument otherwise.
std::string CheckBaseUrl(std::string_view url);

}  // namespace pourly::server
