/*
 * Checks over HTTP that GET /generate_204 answers 204 with no body and leaves its log line, while
 * a POST to the same path gets a different status.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "server_fixture.h"

namespace pourly::server {
namespace {

class ProbeRouteTest : public ServerTest {};

TEST_F(ProbeRouteTest, TheProbeAnswersAnEmpty204AndIsLogged) {
  const auto res = client_->Get("/generate_204");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 204);
  EXPECT_TRUE(res->body.empty());
  const auto post = client_->Post("/generate_204", "", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_NE(post->status, 204) << "only GET is the probe";
  server_->Stop();  // every line is written once the server has stopped
  const auto log = LogLines();
  // Looks for one exact line, since the POST may have logged its own.
  EXPECT_NE(std::find(log.begin(), log.end(), "pourly-server: GET /generate_204 204 127.0.0.1"),
            log.end());
}

}  // namespace
}  // namespace pourly::server
