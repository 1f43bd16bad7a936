// The score upload.
#include "server/form_checks.h"
#include "server/http_replies.h"
#include "server/routes.h"

namespace pourly::server {

void RegisterScoreUploadRoute(Router& server, ServerContext& context) {
  server.Post("/video_games/score/save", [&context](const HttpRequest& req, HttpAnswer& res) {
    if (!IsFormRequest(req)) {
      return ReplyText(res, 415, "expected an application/x-www-form-urlencoded form");
    }
    // Counted before the form is read: refused forms cost a script as much.
    if (const auto wait = context.uploadLimit.Take(req.remoteAddr)) {
      const std::string seconds = std::to_string(wait->count());
      res.SetHeader("Retry-After", seconds);
      return ReplyText(res, 429, "too many uploads; try again in " + seconds + " s");
    }
    NewScore score;
    try {
      score = CheckScoreUpload(ParseFormBody(req.body));
    } catch (const FormError& e) {
      return ReplyText(res, 400, e.what());
    }
    score.remoteAddr = req.remoteAddr;
    // A score that is not the name's best changes nothing, and the
    // game's flow goes on all the same.
    context.scores.Submit(score);
    ReplyJson(res, R"({"status":"saved"})");
  });
}

}  // namespace pourly::server
