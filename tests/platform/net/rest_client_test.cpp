/*
 * Sends requests through the static RestClient to the loopback server and checks which handler
 * runs and what it is given. The handlers made by OnSuccess and OnFailure write into an Outcome,
 * and a test polls until one of them has written before it looks at the result. Besides plain
 * answers and HTTP errors, the cases cover a refused connection, an answer over the size bound,
 * and handlers that throw.
 */
#include "platform/net/rest_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "current_client.h"
#include "platform/core/log.h"

namespace pourly {
namespace {

class RestClientTest : public testing::CurrentClientTest {
 protected:
  struct Outcome {
    std::optional<std::string> text;
    std::optional<HttpError> error;
    int successCalls = 0;
    bool finished() const { return text.has_value() || error.has_value(); }
  };

  // The handler keeps a reference to out, so the Outcome has to outlive the request. Calls are
  // counted because text alone would not show a second one.
  RestClient::Success OnSuccess(Outcome& out) {
    return [&out](const std::string& t) {
      ++out.successCalls;
      out.text = t;
    };
  }
  RestClient::Failure OnFailure(Outcome& out) {
    return [&out](const HttpError& e) { out.error = e; };
  }
  Outcome Get(const std::string& url) {
    Outcome out;
    RestClient::Get(url, OnSuccess(out), OnFailure(out));
    // EXPECT rather than ASSERT, as a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(PollUntil([&] { return out.finished(); }));
    return out;
  }
};

TEST_F(RestClientTest, GetHandsTheTextToTheSuccessHandler) {
  auto out = Get(server_.url("/text"));
  EXPECT_EQ(out.text, "hello, pourly");
  EXPECT_FALSE(out.error.has_value());
}

TEST_F(RestClientTest, PostSendsTheEncodedFormInOrder) {
  Outcome out;
  RestClient::Post(server_.url("/echo"), {{"name", "Ann Lee"}, {"score", "12"}, {"a&b", "c=d"}},
                   OnSuccess(out), OnFailure(out));
  ASSERT_TRUE(PollUntil([&] { return out.finished(); }));
  EXPECT_EQ(out.text, "saved");
  auto seen = server_.lastPost();
  EXPECT_EQ(seen.method, "POST");
  // The space becomes %20, not a plus sign, and the & and = inside the third pair are escaped, so
  // they cannot be taken for separators.
  EXPECT_EQ(seen.body, "name=Ann%20Lee&score=12&a%26b=c%3dd");
  EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
}

TEST_F(RestClientTest, ErrorStatusesGoToTheFailureHandler) {
  for (long status : {404L, 500L}) {
    auto out = Get(server_.url("/status/" + std::to_string(status) + "?ip=1.2.3.4"));
    ASSERT_TRUE(out.error.has_value()) << status;
    EXPECT_EQ(out.successCalls, 0);
    EXPECT_EQ(out.error->status(), status);
    EXPECT_EQ(out.error->message().rfind("HTTP/1.1 " + std::to_string(status) + " ", 0), 0u)
        << out.error->message();
    EXPECT_EQ(out.error->stackTrace(),
              "at GET " + server_.url("/status/" + std::to_string(status)));
  }
}

TEST_F(RestClientTest, RefusedConnectionGoesToTheFailureHandler) {
  testing::ClosedLoopbackPort closed;
  Outcome out;
  RestClient::Post(closed.url("/echo"), {{"a", "b"}}, OnSuccess(out), OnFailure(out));
  ASSERT_TRUE(PollUntil([&] { return out.finished(); }));
  ASSERT_TRUE(out.error.has_value());
  // Status 0 stands for no HTTP answer at all.
  EXPECT_EQ(out.error->status(), 0);
  EXPECT_FALSE(out.error->message().empty());
  EXPECT_EQ(out.error->stackTrace(), "at POST " + closed.url("/echo"));
}

TEST_F(RestClientTest, OversizedAnswerGoesToTheFailureHandlerWithWhy) {
  auto out = Get(server_.url("/chunked/" + std::to_string(kMaxTextAnswerBytes + 1)));
  EXPECT_EQ(out.successCalls, 0);
  ASSERT_TRUE(out.error.has_value());
  EXPECT_EQ(out.error->message(), "answer too large: over 1 MiB (1048576 bytes)");
  // The status line had arrived before the body grew past the bound, so the error still carries
  // 200.
  EXPECT_EQ(out.error->status(), 200);
}

TEST_F(RestClientTest, ErrorInsideTheSuccessHandlerGoesToTheFailureHandler) {
  Outcome out;
  RestClient::Get(
      server_.url("/text"),
      [&](const std::string& t) {
        // Counted before the throw, so the test can tell that the handler ran and then failed.
        ++out.successCalls;
        if (t.find(':') == std::string::npos) throw std::out_of_range("no colon in answer");
      },
      OnFailure(out));
  ASSERT_TRUE(PollUntil([&] { return out.finished(); }));
  EXPECT_EQ(out.successCalls, 1);
  ASSERT_TRUE(out.error.has_value());
  EXPECT_EQ(out.error->message(), "no colon in answer");
  EXPECT_EQ(out.error->status(), 200);
}

TEST_F(RestClientTest, ErrorInsideTheFailureHandlerIsLoggedOnly) {
  Log::SetEcho(false);
  LogCapture capture;
  int failures = 0;
  RestClient::Get(
      server_.url("/text"), [](const std::string&) { throw std::runtime_error("first"); },
      [&](const HttpError&) {
        ++failures;
        throw std::runtime_error("second");
      });
  // With both handlers null, a failed request still has to finish, and the wait on InFlight below
  // covers it too.
  RestClient::Get(server_.url("/status/404"), nullptr, nullptr);
  bool done = PollUntil([&] { return client_.InFlight() == 0; });
  // Restored before the ASSERT, which would leave the test early and keep echo off for later
  // tests.
  Log::SetEcho(true);
  ASSERT_TRUE(done);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(capture.containsPart("second"));
}

}  // namespace
}  // namespace pourly
