#include "server/ad_routes.h"

#include "server/ad_serving.h"
#include "server/http_replies.h"
#include "server/limit_key.h"
#include "server/vast_document.h"

namespace pourly::server {
namespace {

// Three characters between the first ">" and "</VAST>": the game's own rule
// for an empty reply, so it plays nothing and asks its player for nothing.
constexpr std::string_view kNoAdVast = R"(<VAST version="3.0">   </VAST>)";

constexpr std::size_t kMaxDeviceIdLength = 128;

// Whom the cap counts: the advertising id the game fills into the tag, or,
// from a device without one (or with something that is none), its caller.
std::string CappedDevice(const HttpRequest& req) {
  const std::string id = req.QueryValue("device_id");
  if (!id.empty() && id.size() <= kMaxDeviceIdLength) return "id:" + id;
  return "caller:" + LimitKey(req.remoteAddr);
}

}  // namespace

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
    // Real ad servers decide when to fill; this one leaves a new player in peace
    // for a few wins and then spaces the ads out. A reward is always served.
    if (ad->name == "regular" && !context.db.TakeRegularAd(CappedDevice(req), context.adCap)) {
      res.SetContent(std::string(kNoAdVast), "application/xml");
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
