// The score upload.
#include <httplib.h>

#include "server/form_checks.h"
#include "server/http_replies.h"
#include "server/routes.h"

namespace pourly::server {

void RegisterScoreUploadRoute(httplib::Server& server, ServerContext& context) {
  server.Post("/video_games/score/save",
              [&context](const httplib::Request& req, httplib::Response& res) {
                if (!IsFormRequest(req)) {
                  return ReplyText(res, 415, "expected an application/x-www-form-urlencoded form");
                }
                NewScore score;
                try {
                  score = CheckScoreUpload(ParseFormBody(req.body));
                } catch (const FormError& e) {
                  return ReplyText(res, 400, e.what());
                }
                context.scores.Submit(score);
                ReplyJson(res, R"({"status":"saved"})");
              });
}

}  // namespace pourly::server
