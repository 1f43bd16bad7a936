/*
 * Fills in text and JSON answers for the route handlers, and reads the form check and the caller's
 * address off a request.
 */
#include "server/http_replies.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace pourly::server {

void ReplyText(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text + "\n", "text/plain; charset=utf-8");
}

void ReplyJson(httplib::Response& res, const std::string& json) {
  res.status = 200;
  res.set_content(json, "application/json");
}

bool IsFormRequest(const httplib::Request& req) {
  const std::string type = req.get_header_value("Content-Type");
  constexpr std::string_view kForm = "application/x-www-form-urlencoded";
  if (type.size() < kForm.size()) return false;
  // Media types ignore case. The cast matters because std::tolower is undefined for negative char
  // values.
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(type[i])) != kForm[i]) return false;
  }
  // Parameters may follow the type: "application/x-www-form-urlencoded; charset=utf-8" passes,
  // while a longer name such as "application/x-www-form-urlencodedx" does not.
  return type.size() == kForm.size() || type[kForm.size()] == ';' || type[kForm.size()] == ' ';
}

std::string CallerIpJson(const httplib::Request& req) {
  return nlohmann::json{{"ip", req.remote_addr}}.dump();
}

}  // namespace pourly::server
