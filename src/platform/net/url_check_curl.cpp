#include <curl/curl.h>

#include <memory>

#include "platform/net/url_check.h"

namespace pourly {

std::string UrlProblem(std::string_view url) {
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
  if (!handle) return "out of memory";
  // The parser the requests themselves go through, so what passes here is fetched as written.
  const CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(), 0);
  return code == CURLUE_OK ? std::string() : curl_url_strerror(code);
}

}  // namespace pourly
