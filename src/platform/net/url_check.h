#pragma once
// Whether an address is one the HTTP client can fetch, checked once where it is configured
// rather than found out at the first request. The desktop asks curl's own URL parser; the
// browser build, which fetches through the page, checks the scheme, host and port itself.
#include <string>
#include <string_view>

namespace pourly {

// Why `url` cannot be fetched as it stands (a bad port, an unclosed IPv6 bracket, no host...),
// or the empty text when it can.
std::string UrlProblem(std::string_view url);

// The browser build's lighter check: a scheme, a host, a closed IPv6 bracket, a port from 0 to
// 65535.
std::string UrlShapeProblem(std::string_view url);

}  // namespace pourly
