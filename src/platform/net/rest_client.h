#pragma once
// The REST client of the backend code: GET and form POST with a success and a failure handler.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pourly {

// What the failure handler of a request receives.
class HttpError {
 public:
  HttpError(std::string message, std::string stackTrace, long status)
      : message_(std::move(message)), stackTrace_(std::move(stackTrace)), status_(status) {}

  // curl's error text, the status line ("HTTP/1.1 404 Not Found"), or the message of an
  // error raised inside the success handler.
  const std::string& message() const { return message_; }
  // Where the request came from: its method and URL (without query), e.g. "at GET http://h/p".
  const std::string& stackTrace() const { return stackTrace_; }
  // The HTTP status; 0 when no answer arrived.
  long status() const { return status_; }

 private:
  std::string message_;
  std::string stackTrace_;
  long status_;
};

class RestClient {
 public:
  using Success = std::function<void(const std::string& text)>;
  using Failure = std::function<void(const HttpError& error)>;

  // A network error or an HTTP error status goes to onFailure, and so does an error raised
  // inside onSuccess. Both run from HttpClient::Current().Poll().
  static void Get(std::string url, Success onSuccess, Failure onFailure);
  // Sends EncodeForm(form) as "application/x-www-form-urlencoded".
  static void Post(std::string url, std::vector<std::pair<std::string, std::string>> form,
                   Success onSuccess, Failure onFailure);
};

}  // namespace pourly
