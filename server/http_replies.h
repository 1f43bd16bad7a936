#pragma once
// Small helpers shared by the route handlers.
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace pourly::server {

void ReplyText(httplib::Response& res, int status, const std::string& text);
void ReplyJson(httplib::Response& res, const std::string& json);

// True for a body sent as application/x-www-form-urlencoded.
bool IsFormRequest(const httplib::Request& req);

// {"ip":"<the caller's address>"}, compact, nothing after the brace.
std::string CallerIpJson(const httplib::Request& req);

}  // namespace pourly::server
