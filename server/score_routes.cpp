// The score upload.
#include <exception>

#include "server/form_checks.h"
#include "server/http_replies.h"
#include "server/limit_key.h"
#include "server/limit_replies.h"
#include "server/routes.h"

namespace pourly::server {

void RegisterScoreUploadRoute(Router& server, ServerContext& context) {
  server.Post("/video_games/score/save", [&context](const HttpRequest& req, HttpAnswer& res) {
    if (!IsFormRequest(req)) {
      return ReplyText(res, 415, "expected an application/x-www-form-urlencoded form");
    }
    if (context.bans.Banned(req.remoteAddr)) return ReplyBanned(res);
    // Counted before the form is read: refused forms cost a script as much.
    if (const auto wait = context.uploadLimit.Take(LimitKey(req.remoteAddr))) {
      return ReplyTooMany(res, *wait, "too many uploads");
    }
    NewScore score;
    try {
      score = CheckScoreUpload(ParseFormBody(req.body));
    } catch (const FormError& e) {
      return ReplyText(res, 400, e.what());
    }
    // One name is not posted again at machine speed, from however many callers.
    if (const auto wait =
            context.nameLimit.Take(std::to_string(score.gameId) + ":" + score.player)) {
      return ReplyTooMany(res, *wait, "this name was posted moments ago");
    }
    score.remoteAddr = req.remoteAddr;
    // Answered once the commit that holds it is done, so an answered upload
    // is never lost; meanwhile the connection holds no thread. A score that
    // is not the name's best changes nothing, and the game's flow goes on all
    // the same.
    res.later = [&context, score = std::move(score)](HttpAnswer::Finish finish) {
      context.scores.SubmitLater(score,
                                 [finish = std::move(finish)](bool, std::exception_ptr error) {
                                   finish([error](HttpAnswer& answer) {
                                     if (error) std::rethrow_exception(error);
                                     ReplyJson(answer, R"({"status":"saved"})");
                                   });
                                 });
    };
  });
}

}  // namespace pourly::server
