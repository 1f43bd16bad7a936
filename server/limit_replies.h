#pragma once
// The answers of the write limits.
#include <chrono>
#include <string>

#include "server/http_message.h"

namespace pourly::server {

// 429 with Retry-After in whole seconds; the text says why and how long.
void ReplyTooMany(HttpAnswer& res, std::chrono::seconds wait, const std::string& why);

// 403: the operator banned the caller's address.
void ReplyBanned(HttpAnswer& res);

}  // namespace pourly::server
