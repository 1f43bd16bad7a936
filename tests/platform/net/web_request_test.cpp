#include "platform/net/web_request.h"

#include <gtest/gtest.h>

#include "current_client.h"

namespace pourly {
namespace {

class WebRequestTest : public testing::CurrentClientTest {
 protected:
  void Wait(const WebRequest& request) {
    ASSERT_TRUE(PollUntil([&] { return request.ready(); }));
  }
};

TEST_F(WebRequestTest, GetStartsAtCreationAndReadsAsText) {
  auto request = WebRequest::Get(server_.url("/text"));
  EXPECT_FALSE(request.ready());
  EXPECT_EQ(client_.InFlight(), 1u);
  WebRequest copy = request;
  Wait(request);
  EXPECT_TRUE(copy.ready());
  EXPECT_FALSE(copy.isNetworkError());
  EXPECT_FALSE(copy.isHttpError());
  EXPECT_EQ(copy.responseCode(), 200);
  EXPECT_EQ(copy.text(), "hello, pourly");
  EXPECT_EQ(copy.error(), "");
}

TEST_F(WebRequestTest, AudioClipKeepsEveryByte) {
  auto request = WebRequest::GetAudioClip(server_.url("/clip.mp3"));
  Wait(request);
  EXPECT_EQ(request.bytes(), testing::kAudioBytes);
  EXPECT_EQ(request.contentType(), "audio/mpeg");
}

TEST_F(WebRequestTest, BlanksAroundTheUrlAreDropped) {
  // A media URL cut out of a VAST document can keep the blank before it.
  const std::string clip = server_.url("/clip.mp3");
  for (std::string url : {" " + clip, "\t" + clip + "\r\n"}) {
    SCOPED_TRACE(url);
    auto request = WebRequest::GetAudioClip(url);
    Wait(request);
    EXPECT_FALSE(request.isNetworkError()) << request.error();
    EXPECT_EQ(request.bytes(), testing::kAudioBytes);
    EXPECT_EQ(request.url(), clip);
  }
}

TEST_F(WebRequestTest, ErrorsSetTheirFlagsAndText) {
  auto missing = WebRequest::Get(server_.url("/status/404"));
  testing::ClosedLoopbackPort closed;
  auto refused = WebRequest::GetAudioClip(closed.url("/clip.mp3"));
  Wait(missing);
  Wait(refused);
  EXPECT_TRUE(missing.isHttpError());
  EXPECT_FALSE(missing.isNetworkError());
  EXPECT_EQ(missing.responseCode(), 404);
  EXPECT_EQ(missing.error(), "HTTP/1.1 404 Not Found");
  EXPECT_TRUE(refused.isNetworkError());
  EXPECT_FALSE(refused.isHttpError());
  EXPECT_EQ(refused.responseCode(), 0);
  EXPECT_FALSE(refused.error().empty());
}

TEST_F(WebRequestTest, ReleasingTheLastHandleCancelsTheRequest) {
  {
    auto request = WebRequest::Get(server_.url("/gate/0"));
    WebRequest copy = request;
    ASSERT_TRUE(PollUntil([&] { return server_.gateArrivals() == 1; }));
  }
  EXPECT_EQ(client_.InFlight(), 0u);
  server_.Open(0);
}

TEST_F(WebRequestTest, RequestOfAClientNoLongerCurrentIsLeftToThatClient) {
  auto request = WebRequest::Get(server_.url("/text"));
  {
    HttpClient other;
    HttpClient::SetCurrent(&other);
    // The handle goes while another client is current: it must not touch that one.
    request = WebRequest::Get(server_.url("/clip.mp3"));
    ASSERT_TRUE(testing::PollUntil([&] { return request.ready(); }, other));
  }
  HttpClient::SetCurrent(&client_);
  EXPECT_EQ(request.bytes(), testing::kAudioBytes);
  ASSERT_TRUE(PollUntil([&] { return client_.InFlight() == 0; }));
}

}  // namespace
}  // namespace pourly
