/*
 * Chooses the base URL for links in answers and checks the text it is built from. CheckBaseUrl and
 * BaseUrl both rely on IsPlainAuthority, which judges length, characters and port but does not
 * resolve the host or parse the address fully. A configured URL wins, then a Host value that
 * passes, then the listening address.
 */
#include "server/server_context.h"

#include <stdexcept>

namespace pourly::server {
namespace {

bool IsHostNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

bool IsIpv6Character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
         c == '.';
}

// A TCP port a client can connect to: 1 to 65535.
bool IsPort(std::string_view text) {
  // At most five digits keep the value within 99999, so the int cannot overflow.
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

}  // namespace

bool IsPlainAuthority(std::string_view authority) {
  if (authority.empty() || authority.size() > 255) return false;
  std::string_view host = authority;
  std::string_view port;
  bool hasPort = false;
  if (authority.front() == '[') {
    const auto close = authority.find(']');
    // A bracket at index 1 means an empty address, as in "[]".
    if (close == std::string_view::npos || close < 2) return false;
    for (const char c : authority.substr(1, close - 1)) {
      if (!IsIpv6Character(c)) return false;
    }
    const std::string_view rest = authority.substr(close + 1);
    if (rest.empty()) return true;
    if (rest.front() != ':') return false;
    return IsPort(rest.substr(1));
  }
  const auto colon = authority.find(':');
  // Splitting at the first colon refuses unbracketed IPv6: "fe80::1" leaves ":1" as the port,
  // which is not all digits.
  if (colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    hasPort = true;
  }
  if (host.empty()) return false;
  for (const char c : host) {
    if (!IsHostNameCharacter(c)) return false;
  }
  // A colon with nothing after it, as in "host:", fails here because the empty port is still
  // checked.
  return !hasPort || IsPort(port);
}

std::string CheckBaseUrl(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("http://")) {
    rest = url.substr(7);
  } else if (url.starts_with("https://")) {
    rest = url.substr(8);
  } else {
    throw std::invalid_argument("base URL must start with http:// or https://: " +
                                std::string(url));
  }
  // Measured before the slashes are trimmed, or they would count as part of the scheme.
  const std::size_t schemeLength = url.size() - rest.size();
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (!IsPlainAuthority(rest)) {
    throw std::invalid_argument("base URL must be a scheme and a host[:port] only: " +
                                std::string(url));
  }
  return std::string(url.substr(0, schemeLength)) + std::string(rest);
}

std::string ServerContext::BaseUrl(std::string_view hostHeader) const {
  if (publicBaseUrl) return *publicBaseUrl;
  // The Host header comes from the client; anything but a plain authority
  // would let it write arbitrary text into the links of the answer.
  if (IsPlainAuthority(hostHeader)) return "http://" + std::string(hostHeader);
  return "http://" + listenAuthority;
}

}  // namespace pourly::server
