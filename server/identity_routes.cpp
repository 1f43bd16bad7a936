// The IP lookup and the device registry.
#include "server/form_checks.h"
#include "server/http_replies.h"
#include "server/limit_key.h"
#include "server/limit_replies.h"
#include "server/routes.h"

namespace pourly::server {
namespace {

// The game takes the address from this answer by cutting the text after the
// first ":" one character short at each end (one less at the end than the IP
// lookup's cut), so the answer is the quoted member alone, without braces or a
// line end: any character more would end up in the address the game sends on.
std::string RegistrationAnswer(const std::string& address) {
  return "\"ip\":\"" + address + "\"";
}

}  // namespace

void RegisterIdentityRoutes(Router& server, ServerContext& context) {
  server.Get("/ipAddress",
             [](const HttpRequest& req, HttpAnswer& res) { ReplyJson(res, CallerIpJson(req)); });
  server.Post("/store-device-id", [&context](const HttpRequest& req, HttpAnswer& res) {
    if (!IsFormRequest(req)) {
      return ReplyText(res, 415, "expected an application/x-www-form-urlencoded form");
    }
    if (context.bans.Banned(req.remoteAddr)) return ReplyBanned(res);
    const std::string caller = LimitKey(req.remoteAddr);
    // Counted before the form is read, as uploads are.
    if (const auto wait = context.registrationLimit.Take(caller)) {
      return ReplyTooMany(res, *wait, "too many registrations");
    }
    DeviceRegistration registration;
    try {
      registration = CheckDeviceRegistration(ParseFormBody(req.body));
    } catch (const FormError& e) {
      return ReplyText(res, 400, e.what());
    }
    // A device without an advertising id still learns its address; there is
    // nothing to store for it.
    if (!registration.deviceId.empty()) {
      context.db.RegisterDevice(
          {registration.deviceId, registration.radioId, req.remoteAddr, caller},
          context.devicesPerAddress);
    }
    res.SetContent(RegistrationAnswer(req.remoteAddr), "text/plain; charset=utf-8");
  });
}

}  // namespace pourly::server
