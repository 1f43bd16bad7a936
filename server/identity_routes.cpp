// The IP lookup and the device registry.
#include "server/form_checks.h"
#include "server/http_replies.h"
#include "server/routes.h"

namespace pourly::server {

void RegisterIdentityRoutes(Router& server, ServerContext& context) {
  server.Get("/ipAddress",
             [](const HttpRequest& req, HttpAnswer& res) { ReplyJson(res, CallerIpJson(req)); });
  server.Post("/store-device-id", [&context](const HttpRequest& req, HttpAnswer& res) {
    if (!IsFormRequest(req)) {
      return ReplyText(res, 415, "expected an application/x-www-form-urlencoded form");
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
      context.db.RegisterDevice(registration.deviceId, registration.radioId);
    }
    ReplyJson(res, CallerIpJson(req));
  });
}

}  // namespace pourly::server
