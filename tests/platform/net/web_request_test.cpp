/*
 * Checks WebRequest, a handle that starts its request on creation and is polled until ready,
 * against the loopback server. The tests run under a fixture whose client_ is the current
 * HttpClient, and PollUntil moves that client along while they wait. Results are read from the
 * handle: bytes or text, response code, and separate flags for network and HTTP errors. The later
 * tests cover what happens to a request when its handles go, and the size bounds for text and
 * audio.
 */
#include "platform/net/web_request.h"

#include <gtest/gtest.h>

#include "current_client.h"

namespace pourly {
namespace {

class WebRequestTest : public testing::CurrentClientTest {
 protected:
  void Wait(const WebRequest& request) {
    // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
    ASSERT_TRUE(PollUntil([&] { return request.ready(); }));
  }
};

TEST_F(WebRequestTest, GetStartsAtCreationAndReadsAsText) {
  auto request = WebRequest::Get(server_.url("/text"));
  // Nothing has been polled yet, so the request is unfinished although it already counts as in
  // flight.
  EXPECT_FALSE(request.ready());
  EXPECT_EQ(client_.InFlight(), 1u);
  WebRequest copy = request;
  Wait(request);
  // Both handles stand for one request: waiting on the first makes the copy ready as well.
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
  // The eight bytes hold two zeros, so an answer cut at the first zero would keep four bytes and
  // fail here.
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
    // The handle reports the trimmed address, not the string it was given.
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
  // The two flags exclude each other: a 404 is an answer with an error status, while a refused
  // connection has no answer and so has code 0.
  EXPECT_TRUE(refused.isNetworkError());
  EXPECT_FALSE(refused.isHttpError());
  EXPECT_EQ(refused.responseCode(), 0);
  EXPECT_FALSE(refused.error().empty());
}

TEST_F(WebRequestTest, ReleasingTheLastHandleCancelsTheRequest) {
  {
    auto request = WebRequest::Get(server_.url("/gate/0"));
    WebRequest copy = request;
    // The request must have reached the server first, so that the release cancels one that is
    // really under way. Both handles go at the closing brace.
    ASSERT_TRUE(PollUntil([&] { return server_.gateArrivals() == 1; }));
  }
  EXPECT_EQ(client_.InFlight(), 0u);
  // Opened only after the count was checked, so a finished answer cannot be the reason it was
  // zero.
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
  // The answer stays readable through the handle after the client that fetched it is gone.
  EXPECT_EQ(request.bytes(), testing::kAudioBytes);
  // The count may need polling to reach zero here, unlike the immediate drop when the last handle
  // goes under its own client.
  ASSERT_TRUE(PollUntil([&] { return client_.InFlight() == 0; }));
}

TEST_F(WebRequestTest, AnswersAreBoundedAndAnOversizedOneIsANetworkError) {
  constexpr size_t kText = kMaxTextAnswerBytes;
  constexpr size_t kAudio = kMaxAudioAnswerBytes;
  struct Case {
    const char* name;
    bool audio;
    std::string path;
    size_t expectedBytes;  // 0: fails as too large
  };
  auto sized = [](size_t n) { return "/sized/" + std::to_string(n); };
  auto chunked = [](size_t n) { return "/chunked/" + std::to_string(n); };
  // Each bound is tried at its last allowed size and one byte beyond, for example 1048576 and
  // 1048577 for text. The last row asks for 20971520 bytes as text: a size allowed for a clip
  // fails, so the bound goes by the kind of request.
  const Case cases[] = {
      {"text at the bound", false, sized(kText), kText},
      {"text one byte over", false, sized(kText + 1), 0},
      {"unannounced text at the bound", false, chunked(kText), kText},
      {"unannounced text one byte over", false, chunked(kText + 1), 0},
      {"clip at the bound", true, sized(kAudio), kAudio},
      {"clip one byte over", true, sized(kAudio + 1), 0},
      {"unannounced clip at the bound", true, chunked(kAudio), kAudio},
      {"unannounced clip one byte over", true, chunked(kAudio + 1), 0},
      {"text the size of a clip", false, sized(kAudio), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = c.audio ? WebRequest::GetAudioClip(server_.url(c.path))
                           : WebRequest::Get(server_.url(c.path));
    Wait(request);
    if (c.expectedBytes) {
      EXPECT_FALSE(request.isNetworkError()) << request.error();
      EXPECT_EQ(request.bytes().size(), c.expectedBytes);
      continue;
    }
    EXPECT_TRUE(request.isNetworkError());
    EXPECT_FALSE(request.isHttpError());
    EXPECT_EQ(request.error(), c.audio ? "answer too large: over 20 MiB (20971520 bytes)"
                                       : "answer too large: over 1 MiB (1048576 bytes)");
    EXPECT_TRUE(request.text().empty()) << "nothing of an oversized answer is kept";
  }
}

TEST_F(WebRequestTest, AnAnswerThatNeverEndsIsStoppedAtTheBound) {
  auto request = WebRequest::GetAudioClip(server_.url("/endless"));
  // The answer never completes, so ready() can turn true only because the client gives up.
  Wait(request);
  EXPECT_TRUE(request.isNetworkError());
  EXPECT_EQ(request.error(), "answer too large: over 20 MiB (20971520 bytes)");
  // The connection is closed rather than drained: the server sees the client go.
  EXPECT_TRUE(PollUntil([&] { return server_.endlessDropped(); }));
}

}  // namespace
}  // namespace pourly
