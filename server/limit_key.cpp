/*
 * Parses the address to bytes, so different spellings of one IPv6 address give the same key.
 */
#include "server/limit_key.h"

#include <arpa/inet.h>

#include <cstring>

namespace pourly::server {

std::string LimitKey(std::string_view address) {
  const std::string text(address);
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return text;
  char out[INET6_ADDRSTRLEN];
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    // The IPv4 address is the last 4 of the 16 bytes.
    return inet_ntop(AF_INET, v6.s6_addr + 12, out, sizeof out) ? std::string(out) : text;
  }
  std::memset(v6.s6_addr + 8, 0, 8);
  return inet_ntop(AF_INET6, &v6, out, sizeof out) ? std::string(out) + "/64" : text;
}

}  // namespace pourly::server
