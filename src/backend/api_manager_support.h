#pragma once
// What the parts of API_Manager share: the service addresses, the requests, and the guard
// its handlers run in.
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/rest_client.h"

namespace pourly::api_manager {

std::string BackendUrl(std::string_view path);
std::string IpLookupUrl(std::string_view path);
std::string DeviceRegistryUrl(std::string_view path);

// REST requests from a running engine, which then pumps HTTP.
void Get(std::string url, RestClient::Success onSuccess, RestClient::Failure onFailure);
void Post(std::string url, std::vector<std::pair<std::string, std::string>> form,
          RestClient::Success onSuccess, RestClient::Failure onFailure);

// The trace a guard logs with the error: where in the client it happened.
std::string TraceOf(std::string_view where);

// Runs `body`; an error it raises goes to `onError` with the error's message.
template <class Body, class OnError>
void Guard(Body&& body, OnError&& onError) {
  std::string message;
  try {
    body();
    return;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "unknown error";
  }
  // Outside the catch block, so an error of the guard's own reaction is not caught here.
  onError(message);
}

}  // namespace pourly::api_manager
