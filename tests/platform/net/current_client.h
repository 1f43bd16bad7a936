#pragma once
// Gives each test a client of its own as the process's current client, and a server to ask.
#include <gtest/gtest.h>

#include "net_test_server.h"
#include "platform/net/http_client.h"
#include "support/http_polling.h"

namespace pourly::testing {

class CurrentClientTest : public ::testing::Test {
 protected:
  void SetUp() override { HttpClient::SetCurrent(&client_); }
  void TearDown() override { HttpClient::SetCurrent(nullptr); }

  bool PollUntil(const std::function<bool()>& condition) {
    return testing::PollUntil(condition, client_);
  }

  NetTestServer server_;
  HttpClient client_;
};

}  // namespace pourly::testing
