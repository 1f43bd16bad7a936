#include "server/ad_routes.h"

#include <httplib.h>

#include "server/ad_serving.h"
#include "server/http_replies.h"
#include "server/vast_document.h"

namespace pourly::server {

void RegisterAdRoutes(Router& server, ServerContext& context) {
  if (!context.ads) return;
  AdServing& ads = *context.ads;

  server.Get(R"(/vast/([^/]+))",
             [&context, &ads](const httplib::Request& req, httplib::Response& res) {
               const AdInfo* ad = FindAd(req.matches[1].str());
               if (!ad) return ReplyText(res, 404, "unknown ad");
               ads.CountVastRequest(*ad);
               if (ads.mode() == AdsMode::None) return ReplyText(res, 404, "no ads");
               if (ads.mode() == AdsMode::Empty) {
                 res.set_content(std::string(kEmptyVast), "application/xml");
                 return;
               }
               // The audio is named on the server the client reached, as the game data's tags are.
               const std::string url = context.BaseUrl(req.get_header_value("Host")) + "/ads/" +
                                       std::string(ad->name) + ".mp3";
               res.set_content(VastInlineDocument(*ad, url), "application/xml");
             });

  // Only the shipped names: the name is looked up, never used to build a path.
  server.Get(R"(/ads/([^/]+)\.mp3)", [&ads](const httplib::Request& req, httplib::Response& res) {
    const AdInfo* ad = FindAd(req.matches[1].str());
    if (!ad) return ReplyText(res, 404, "unknown ad");
    if (ads.mode() == AdsMode::None) return ReplyText(res, 404, "no ads");
    res.set_content(ads.ReadAudio(*ad), "audio/mpeg");
    ads.CountDownload(*ad);
  });
}

}  // namespace pourly::server
