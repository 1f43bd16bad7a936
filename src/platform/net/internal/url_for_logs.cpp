/*
 * Cuts a URL at its first ? or #, then drops the authority's text up to its last @, so that
 * user:pw@host/a?k=1 becomes host/a.
 */
#include "platform/net/internal/url_for_logs.h"

namespace pourly {

std::string UrlForLogs(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  size_t scheme = url.find("://");
  size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
  size_t hostEnd = url.find('/', hostStart);
  std::string_view authority = url.substr(hostStart, hostEnd - hostStart);
  size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, hostStart)) + std::string(url.substr(hostStart + at + 1));
}

}  // namespace pourly
