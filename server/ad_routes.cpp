#include "server/ad_routes.h"

#include "server/ad_serving.h"
#include "server/http_replies.h"
#include "server/vast_document.h"

namespace pourly::server {

void RegisterAdRoutes(Router& server, ServerContext& context) {
  if (!context.ads) return;
  AdServing& ads = *context.ads;

  server.Get("/vast/{}", [&context, &ads](const HttpRequest& req, HttpAnswer& res) {
    const AdInfo* ad = FindAd(req.captures[0]);
    if (!ad) return ReplyText(res, 404, "unknown ad");
    ads.CountVastRequest(*ad);
    if (ads.mode() == AdsMode::None) return ReplyText(res, 404, "no ads");
    if (ads.mode() == AdsMode::Empty) {
      res.SetContent(std::string(kEmptyVast), "application/xml");
      return;
    }
    // The audio is named on the server the client reached, as the game data's tags are.
    const std::string url =
        context.BaseUrl(req.Header("Host")) + "/ads/" + std::string(ad->name) + ".mp3";
    res.SetContent(VastInlineDocument(*ad, url), "application/xml");
  });

  // Only the shipped names: the name is looked up, never used to build a path.
  server.Get("/ads/{}.mp3", [&ads](const HttpRequest& req, HttpAnswer& res) {
    const AdInfo* ad = FindAd(req.captures[0]);
    if (!ad) return ReplyText(res, 404, "unknown ad");
    if (ads.mode() == AdsMode::None) return ReplyText(res, 404, "no ads");
    res.SetContent(ads.ReadAudio(*ad), "audio/mpeg");
    ads.CountDownload(*ad);
  });
}

}  // namespace pourly::server
