/*
 * Words the refusals and sends them through ReplyText; the wait becomes text once, so header and
 * message name the same number of seconds.
 */
#include "server/limit_replies.h"

#include "server/http_replies.h"

namespace pourly::server {

void ReplyTooMany(HttpAnswer& res, std::chrono::seconds wait, const std::string& why) {
  const std::string seconds = std::to_string(wait.count());
  res.SetHeader("Retry-After", seconds);
  ReplyText(res, 429, why + "; try again in " + seconds + " s");
}

void ReplyBanned(HttpAnswer& res) {
  ReplyText(res, 403, "this address may not post here");
}

}  // namespace pourly::server
