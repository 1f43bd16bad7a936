/*
 * Turns GET and form POST calls into HTTP client requests and sorts each answer between two
 * handlers. Both entry points fill a request and hand it to Send, which starts it on the current
 * client and leaves a callback that outlives the call. An empty handler is skipped.
 */
#include "platform/net/rest_client.h"

#include <exception>

#include "platform/net/form_encoding.h"
#include "platform/net/http_client.h"
#include "platform/net/internal/url_for_logs.h"

namespace pourly {
namespace {

// `error` must not be null, which rethrow_exception does not allow; Send tests it first. A thrown
// value that is no std::exception, such as an int, gives the fixed text.
std::string MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

void Send(HttpRequestSpec request, RestClient::Success onSuccess, RestClient::Failure onFailure) {
  // Built before the request is moved into Start below, which would leave its method and URL
  // unusable here.
  std::string trace = "at " + request.method + " " + UrlForLogs(request.url);
  auto fail = [onFailure, trace](std::string message, long status) {
    if (onFailure) onFailure(HttpError(std::move(message), trace, status));
  };
  HttpClient::Current().Start(std::move(request), [onSuccess, fail](const HttpResponse& response) {
    if (response.networkError || response.httpError) {
      fail(response.error, response.status);
      return;
    }
    std::exception_ptr raised;
    try {
      if (onSuccess) onSuccess(response.body);
    } catch (...) {
      raised = std::current_exception();
    }
    // Called outside the catch block, so an error of the failure handler itself is not taken
    // for one of the success handler.
    if (raised) fail(MessageOf(raised), response.status);
  });
}

}  // namespace

void RestClient::Get(std::string url, Success onSuccess, Failure onFailure) {
  HttpRequestSpec request;
  request.url = std::move(url);
  Send(std::move(request), std::move(onSuccess), std::move(onFailure));
}

void RestClient::Post(std::string url, std::vector<std::pair<std::string, std::string>> form,
                      Success onSuccess, Failure onFailure) {
  HttpRequestSpec request;
  request.method = "POST";
  request.url = std::move(url);
  request.body = EncodeForm(form);
  request.contentType = "application/x-www-form-urlencoded";
  Send(std::move(request), std::move(onSuccess), std::move(onFailure));
}

}  // namespace pourly
