#pragma once
// One request on a curl easy handle: how it is set up, what it collects, and the response it
// ends as. Internal to the HTTP client.
#include <curl/curl.h>

#include <cstdint>
#include <string>

#include "platform/net/http_client.h"
#include "platform/net/internal/http_delivery.h"

namespace pourly {

class HttpTransfer {
 public:
  HttpTransfer(uint64_t id, HttpRequestSpec request, HttpClient::Done done);
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Prepares the easy handle; returns why the request cannot be sent, or "" when it can.
  std::string Configure();
  HttpResponse Finish(CURLcode result);

  uint64_t id() const { return id_; }
  CURL* handle() const { return easy_; }
  HttpClient::Done& done() { return done_; }
  // "GET http://host/path", safe to log.
  std::string description() const;

 private:
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  std::string SetMethod();

  uint64_t id_;
  HttpRequestSpec request_;
  HttpClient::Done done_;
  CURL* easy_;
  curl_slist* headers_ = nullptr;
  std::string received_;
  bool tooLarge_ = false;
  std::string statusLine_;
  char errorText_[CURL_ERROR_SIZE] = {};
};

}  // namespace pourly
