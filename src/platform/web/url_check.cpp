// The browser build's address check: the page's fetch reads the address itself, so only the
// shape is checked here (curl is not in this build).
#include "platform/net/url_check.h"

namespace pourly {

std::string UrlProblem(std::string_view url) {
  return UrlShapeProblem(url);
}

}  // namespace pourly
