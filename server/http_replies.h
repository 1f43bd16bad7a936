#pragma once
// Small helpers shared by the route handlers.
#include <string>

#include "server/http_message.h"

namespace pourly::server {

void ReplyText(HttpAnswer& res, int status, const std::string& text);
void ReplyJson(HttpAnswer& res, const std::string& json);

// True for a body sent as application/x-www-form-urlencoded.
bool IsFormRequest(const HttpRequest& req);

// {"ip":"<the caller's address>"}, compact, nothing after the brace.
std::string CallerIpJson(const HttpRequest& req);

}  // namespace pourly::server
