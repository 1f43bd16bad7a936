/*
 * Checks the shape of a URL by text search alone: it cuts out the authority, drops user
 * information, splits host from port and returns the first problem met.
 */
#include <charconv>

#include "platform/net/url_check.h"

namespace pourly {

std::string UrlShapeProblem(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return "expected a scheme";
  std::string_view authority = url.substr(scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // The last '@' counts: "u:p@h:80" leaves "h:80", so the colon before a password is not taken for
  // the port's.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  bool hasPort = false;
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return "an IPv6 address without its closing bracket";
    // For "[::1]:80" the bracket closes at 4, so the host is the 3 characters "::1".
    host = authority.substr(1, close - 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return "text after the IPv6 address";
    hasPort = !rest.empty();
    if (hasPort) port = rest.substr(1);
  } else if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    hasPort = true;
  }
  if (host.empty()) return "no host";
  if (hasPort && !port.empty()) {
    int number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    // "80a" stops the parse before the end, 70000 is out of range, and a number too big for int
    // sets ec.
    if (ec != std::errc() || end != port.data() + port.size() || number < 0 || number > 65535)
      return "the port is not a number from 0 to 65535";
  }
  return {};
}

}  // namespace pourly
