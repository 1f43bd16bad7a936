/*
 * Fills answers with a status, a body and the matching content type, and reads two facts off a
 * request: whether its body is declared a form, and the caller's address as JSON.
 */
#include "server/http_replies.h"

#include <nlohmann/json.hpp>

namespace pourly::server {

void ReplyText(HttpAnswer& res, int status, const std::string& text) {
  res.status = status;
  res.SetContent(text + "\n", "text/plain; charset=utf-8");
}

void ReplyJson(HttpAnswer& res, const std::string& json) {
  res.status = 200;
  res.SetContent(json, "application/json");
}

bool IsFormRequest(const HttpRequest& req) {
  const std::string type = req.Header("Content-Type");
  constexpr std::string_view kForm = "application/x-www-form-urlencoded";
  if (type.size() < kForm.size()) return false;
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(type[i])) != kForm[i]) return false;
  }
  // The media type must end here: "application/x-www-form-urlencoded; charset=utf-8" passes,
  // "application/x-www-form-urlencodedx" does not.
  return type.size() == kForm.size() || type[kForm.size()] == ';' || type[kForm.size()] == ' ';
}

std::string CallerIpJson(const HttpRequest& req) {
  return nlohmann::json{{"ip", req.remoteAddr}}.dump();
}

}  // namespace pourly::server
