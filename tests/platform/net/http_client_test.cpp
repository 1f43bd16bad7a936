#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "net_test_server.h"
#include "platform/core/log.h"
#include "support/fault_server.h"
#include "support/http_polling.h"

namespace pourly {
namespace {

using testing::PollUntil;

class HttpClientTest : public ::testing::Test {
 protected:
  // Declared first so it outlives the client's connections.
  testing::NetTestServer server_;
  HttpClient client_;

  HttpResponse Fetch(HttpRequestSpec request) {
    std::optional<HttpResponse> answer;
    client_.Start(std::move(request), [&](const HttpResponse& r) { answer = r; });
    EXPECT_TRUE(PollUntil([&] { return answer.has_value(); }, client_));
    return answer.value_or(HttpResponse{});
  }
  HttpResponse Get(const std::string& url) { return Fetch({"GET", url, "", ""}); }
};

TEST_F(HttpClientTest, GetAnswersOnlyInsidePollOnTheCallingThread) {
  bool inPoll = false;
  int calls = 0;
  HttpResponse seen;
  std::thread::id thread;
  client_.Start({"GET", server_.url("/text"), "", ""}, [&](const HttpResponse& r) {
    ++calls;
    seen = r;
    thread = std::this_thread::get_id();
    EXPECT_TRUE(inPoll);
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(client_.InFlight(), 1u);
  for (int round = 0; round < 30000 && calls == 0; ++round) {
    inPoll = true;
    client_.Poll();
    inPoll = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(thread, std::this_thread::get_id());
  EXPECT_FALSE(seen.networkError);
  EXPECT_FALSE(seen.httpError);
  EXPECT_EQ(seen.status, 200);
  EXPECT_EQ(seen.body, "hello, pourly");
  EXPECT_EQ(seen.contentType, "text/plain");
  EXPECT_TRUE(seen.error.empty());
  EXPECT_EQ(client_.InFlight(), 0u);
}

TEST_F(HttpClientTest, PostSendsItsBodyAndContentTypeAndNoOtherHeaders) {
  // Over a megabyte: curl would ask for "100-continue" unless told not to.
  const std::string body = std::string(3 << 19, 'p') + std::string("\0\xff", 2);
  auto answer = Fetch({"POST", server_.url("/echo"), body, "application/octet-stream"});
  EXPECT_EQ(answer.body, "saved") << answer.status << " " << answer.error;
  auto seen = server_.lastPost();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body.size(), body.size());
  EXPECT_TRUE(seen.body == body);
  EXPECT_EQ(seen.contentType, "application/octet-stream");
  // What curl sends by itself, plus the peer address the server library records.
  const std::set<std::string> allowed = {"Host",           "Accept",      "Content-Type",
                                         "Content-Length", "REMOTE_ADDR", "REMOTE_PORT",
                                         "LOCAL_ADDR",     "LOCAL_PORT"};
  for (auto& name : seen.headerNames)
    EXPECT_TRUE(allowed.count(name)) << "unexpected header " << name;
}

TEST_F(HttpClientTest, ErrorStatusesAreHttpErrorsWithTheStatusLine) {
  struct Case {
    long status;
    const char* error;
  };
  for (auto c :
       {Case{404, "HTTP/1.1 404 Not Found"}, Case{500, "HTTP/1.1 500 Internal Server Error"},
        Case{400, "HTTP/1.1 400 Bad Request"}}) {
    auto answer = Get(server_.url("/status/" + std::to_string(c.status)));
    EXPECT_TRUE(answer.httpError) << c.status;
    EXPECT_FALSE(answer.networkError) << c.status;
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.error, c.error);
    EXPECT_EQ(answer.body, "failed");
  }
  auto ok = Get(server_.url("/status/204"));
  EXPECT_FALSE(ok.httpError);
  EXPECT_EQ(ok.status, 204);
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkError) {
  testing::ClosedLoopbackPort closed;
  auto answer = Get(closed.url("/text"));
  EXPECT_TRUE(answer.networkError);
  EXPECT_FALSE(answer.httpError);
  EXPECT_EQ(answer.status, 0);
  EXPECT_FALSE(answer.error.empty());
}

TEST_F(HttpClientTest, RedirectsAreFollowedButOnlyToHttp) {
  EXPECT_EQ(Get(server_.url("/redirect")).body, "hello, pourly");
  auto toFile = Get(server_.url("/redirect-to-file"));
  EXPECT_TRUE(toFile.networkError);
  EXPECT_TRUE(toFile.body.empty());
  EXPECT_TRUE(Get("file:///etc/hostname").networkError);
}

TEST_F(HttpClientTest, MalformedRequestsFailThroughTheHandler) {
  for (HttpRequestSpec request :
       {HttpRequestSpec{"GET", server_.url("/text\r\nX-Evil: 1"), "", ""},
        HttpRequestSpec{"GET", std::string("http://127.0.0.1\0/x", 19), "", ""},
        HttpRequestSpec{"GET / HTTP/1.1", server_.url("/text"), "", ""},
        HttpRequestSpec{"POST", server_.url("/echo"), "a", "text/plain\r\nX: 1"},
        HttpRequestSpec{"GET", "not a url", "", ""}}) {
    bool called = false;
    HttpResponse answer;
    client_.Start(request, [&](const HttpResponse& r) {
      called = true;
      answer = r;
    });
    EXPECT_FALSE(called) << request.url;
    ASSERT_TRUE(PollUntil([&] { return called; }, client_));
    EXPECT_TRUE(answer.networkError) << request.method << " " << request.url;
    EXPECT_FALSE(answer.error.empty());
  }
}

TEST_F(HttpClientTest, HandlersRunInFinishingOrderNotStartingOrder) {
  std::vector<std::string> order;
  auto record = [&](const HttpResponse& r) { order.push_back(r.body); };
  client_.Start({"GET", server_.url("/gate/1"), "", ""}, record);
  client_.Start({"GET", server_.url("/gate/2"), "", ""}, record);
  client_.Start({"GET", server_.url("/gate/3"), "", ""}, record);
  for (int gate : {2, 3, 1}) {
    size_t before = order.size();
    server_.Open(gate);
    ASSERT_TRUE(PollUntil([&] { return order.size() > before; }, client_));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"2", "3", "1"}));
}

TEST_F(HttpClientTest, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
  Log::SetEcho(false);
  LogCapture capture;
  int later = 0;
  client_.Start({"GET", server_.url("/text?token=secret"), "", ""},
                [](const HttpResponse&) { throw std::runtime_error("handler broke"); });
  client_.Start({"GET", server_.url("/status/404"), "", ""}, [](const HttpResponse&) { throw 7; });
  client_.Start({"GET", server_.url("/redirect"), "", ""}, [&](const HttpResponse&) { ++later; });
  bool done = PollUntil([&] { return client_.InFlight() == 0; }, client_);
  Log::SetEcho(true);
  ASSERT_TRUE(done);
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(capture.containsPart("handler broke"));
  EXPECT_TRUE(capture.containsPart("GET " + server_.url("/text")));
  EXPECT_TRUE(capture.containsPart("unknown error"));
  EXPECT_FALSE(capture.containsPart("secret"));
}

TEST_F(HttpClientTest, HandlerMayStartTheNextRequest) {
  std::string second;
  client_.Start({"GET", server_.url("/text"), "", ""}, [&](const HttpResponse&) {
    client_.Start({"GET", server_.url("/clip.mp3"), "", ""},
                  [&](const HttpResponse& r) { second = r.body; });
  });
  ASSERT_TRUE(PollUntil([&] { return !second.empty(); }, client_));
  EXPECT_EQ(second, testing::kAudioBytes);
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsItsHandler) {
  bool cancelledCalled = false;
  bool otherDone = false;
  auto id = client_.Start({"GET", server_.url("/gate/4"), "", ""},
                          [&](const HttpResponse&) { cancelledCalled = true; });
  ASSERT_TRUE(PollUntil([&] { return server_.gateArrivals() == 1; }, client_));
  client_.Cancel(id);
  client_.Cancel(id);
  client_.Cancel(12345);
  EXPECT_EQ(client_.InFlight(), 0u);
  server_.Open(4);
  client_.Start({"GET", server_.url("/text"), "", ""},
                [&](const HttpResponse&) { otherDone = true; });
  ASSERT_TRUE(PollUntil([&] { return otherDone; }, client_));
  EXPECT_FALSE(cancelledCalled);
}

// A server that sends its headers and then nothing, or its answer a byte every tenth of a
// second, holds a request only until its time limit: the request's own, or the client's cap.
TEST_F(HttpClientTest, AStalledOrTricklingAnswerEndsAtTheTimeLimit) {
  for (const testing::Fault fault : {testing::Fault::kNeverEnds, testing::Fault::kSlow}) {
    SCOPED_TRACE(std::string(testing::FaultName(fault)));
    testing::FaultServer stalled(fault, {"/"});
    HttpRequestSpec own{"GET", stalled.url("/own"), "", ""};
    own.timeLimitMs = 300;
    const HttpResponse byOwnLimit = Fetch(own);
    EXPECT_TRUE(byOwnLimit.networkError);
    EXPECT_NE(byOwnLimit.error.find("timed out"), std::string::npos) << byOwnLimit.error;

    client_.SetTimeLimitCap(300);
    const HttpResponse byCap = Get(stalled.url("/capped"));
    client_.SetTimeLimitCap(0);
    EXPECT_TRUE(byCap.networkError);
    EXPECT_NE(byCap.error.find("timed out"), std::string::npos) << byCap.error;
  }
}

TEST_F(HttpClientTest, WaitingUntilIdleRunsEveryHandlerAndTheRequestsTheyStart) {
  std::vector<std::string> bodies;
  client_.Start({"GET", server_.url("/text"), "", ""}, [&](const HttpResponse& first) {
    bodies.push_back(first.body);
    client_.Start({"GET", server_.url("/text"), "", ""},
                  [&](const HttpResponse& second) { bodies.push_back(second.body); });
  });
  client_.WaitUntilIdle();
  EXPECT_EQ(client_.InFlight(), 0u);
  EXPECT_EQ(bodies, (std::vector<std::string>{"hello, pourly", "hello, pourly"}));
}

TEST(HttpClientLifetimeTest, DestroyingTheClientDropsRequestsInFlightSilently) {
  testing::NetTestServer server;
  int calls = 0;
  auto client = std::make_unique<HttpClient>();
  for (int gate : {5, 6, 7}) {
    client->Start({"GET", server.url("/gate/" + std::to_string(gate)), "", ""},
                  [&](const HttpResponse&) { ++calls; });
  }
  // One that fails before reaching the network is delivered by the first Poll.
  client->Start({"GET", "http://x/\n", "", ""}, [&](const HttpResponse&) { ++calls; });
  ASSERT_TRUE(PollUntil([&] { return server.gateArrivals() == 3; }, *client));
  EXPECT_EQ(calls, 1);
  // And one queued for delivery when the client goes.
  client->Start({"GET", "http://x/\n", "", ""}, [&](const HttpResponse&) { ++calls; });
  HttpClient* gone = client.get();
  HttpClient::SetCurrent(gone);
  client.reset();
  EXPECT_NE(&HttpClient::Current(), gone);
  HttpClient::Current().Poll();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace pourly
