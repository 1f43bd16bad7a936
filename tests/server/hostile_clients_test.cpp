// Clients that try to tie the server up: trickled or idle connections, header
// floods, many connections from one address, pipelined requests.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server_fixture.h"
#include "support/raw_connection.h"

namespace pourly::server {
namespace {

using namespace std::chrono_literals;
using testing::AnswerStatuses;
using testing::RawConnection;

constexpr std::string_view kProbe = "GET /generate_204 HTTP/1.1\r\nHost: x\r\n\r\n";

class HostileClientTest : public ServerTest {
 protected:
  void Restart(const HttpLimits& limits) {
    limits_ = limits;
    RestartServer();
  }
};

TEST_F(HostileClientTest, SlowAndIdleConnectionsAreClosedWhileOthersAreAnswered) {
  HttpLimits limits;
  limits.requestTimeoutSeconds = 1;
  Restart(limits);
  struct Case {
    const char* name;
    std::string first;  // sent at once
    bool answered;      // `first` is a whole request, answered before the trickle
    bool trickle;       // a header line every 200 ms after it
  };
  const Case cases[] = {
      {"idle from the start", "", false, false},
      {"one header line every 200 ms", "GET /generate_204 HTTP/1.1\r\nHost: x\r\n", false, true},
      {"trickling after an answer on the same connection", std::string(kProbe), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection slow(port_);
    ASSERT_TRUE(slow.Send(c.first));
    if (c.answered) {
      ASSERT_NE(slow.ReadUntil("\r\n\r\n", 5s).find(" 204 "), std::string::npos);
      ASSERT_TRUE(slow.Send("GET /generate_204 HTTP/1.1\r\n"));
    }
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    bool othersAnswered = false;
    // Three times the limit: each line resets an idle timer, so only a bound
    // on the whole request closes the trickling ones.
    while (!closed && std::chrono::steady_clock::now() - start < 3s) {
      if (c.trickle) slow.Send("X-Slow: 1\r\n");
      closed = slow.ClosedWithin(200ms);
      if (!othersAnswered) {
        auto res = client_->Get("/generate_204");
        othersAnswered = res && res->status == 204;
      }
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(othersAnswered);
  }
}

TEST_F(HostileClientTest, HalfSentRequestsOnManyConnectionsHoldNobodyUp) {
  // More than the server has threads: a server that gave each connection a
  // worker would leave none for the request that follows.
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 40; ++i) {
    held.push_back(std::make_unique<RawConnection>(port_));
    ASSERT_TRUE(held.back()->Send("GET /generate_204 HTTP/1.1\r\nHost: x\r\n"));
  }
  client_->set_read_timeout(5, 0);
  auto res = client_->Get("/video_games/topscore/29");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  for (auto& connection : held) EXPECT_FALSE(connection->ClosedWithin(0ms));
}

std::string ManyHeaders(int count) {
  std::string headers;
  for (int i = 1; i < count; ++i) headers += "X-H" + std::to_string(i) + ": v\r\n";
  return headers;
}

TEST_F(HostileClientTest, HeadersOverTheSizeOrCountAre431) {
  // "Host: x" takes 9 bytes of the 8192, counting ": " and the line end, and one of the 64.
  const std::string fill = "X-Fill: ";
  struct Case {
    const char* name;
    std::string headers;  // after the Host line
    int status;
  };
  const Case cases[] = {
      {"64 headers", ManyHeaders(64), 204},
      {"65 headers", ManyHeaders(65), 431},
      {"8192 bytes", fill + std::string(8173, 'a') + "\r\n", 204},
      {"8193 bytes", fill + std::string(8174, 'a') + "\r\n", 431},
      {"100 KB in one header", fill + std::string(100 * 1024, 'a') + "\r\n", 431},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection raw(port_);
    raw.Send("GET /generate_204 HTTP/1.1\r\nHost: x\r\n" + c.headers + "\r\n");
    const auto statuses = AnswerStatuses(raw.ReadUntil("\r\n\r\n", 5s));
    ASSERT_EQ(statuses.size(), 1u) << raw.received();
    EXPECT_EQ(statuses[0], c.status);
  }
  // The server is still there for everyone else.
  auto res = client_->Get("/generate_204");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 204);
}

TEST_F(HostileClientTest, ConnectionsPerAddressAreLimited) {
  HttpLimits limits;
  limits.connectionsPerAddress = 3;
  Restart(limits);
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawConnection>(port_));
  EXPECT_FALSE(held.back()->ClosedWithin(300ms));
  RawConnection extra(port_);
  EXPECT_TRUE(extra.ClosedWithin(3s));

  // A freed place is open again.
  held.pop_back();
  bool answered = false;
  for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
    RawConnection next(port_);
    next.Send(kProbe);
    answered = next.ReadUntil("\r\n\r\n", 1s).find(" 204 ") != std::string::npos;
    if (!answered) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(answered);
}

TEST_F(HostileClientTest, AConnectionWithLargeHeadersIsClosedAfterItsAnswer) {
  // So that it gives back the memory its headers took: 16 KiB keep the connection open.
  HttpLimits limits;
  limits.maxHeaderBytes = 1048576;
  Restart(limits);
  const std::string fill = "X-Fill: ";
  struct Case {
    const char* name;
    std::size_t value;  // the X-Fill header's value
    bool kept;
  };
  // "Host: x" takes 9 bytes, "X-Fill: " and the line end 10.
  const Case cases[] = {{"16 KiB", 16 * 1024 - 19, true},
                        {"one byte more", 16 * 1024 - 18, false},
                        {"1 MB", 1000000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection raw(port_);
    raw.Send("GET /generate_204 HTTP/1.1\r\nHost: x\r\n" + fill + std::string(c.value, 'a') +
             "\r\n\r\n");
    ASSERT_NE(raw.ReadUntil("\r\n\r\n", 5s).find(" 204 "), std::string::npos);
    if (c.kept) {
      ASSERT_TRUE(raw.Send("GET /ipAddress HTTP/1.1\r\nHost: x\r\n\r\n"));
      raw.ReadUntil(R"({"ip")", 5s);
      EXPECT_EQ(AnswerStatuses(raw.received()), (std::vector<int>{204, 200}));
    } else {
      EXPECT_TRUE(raw.ClosedWithin(5s));
      EXPECT_NE(raw.received().find("Connection: close"), std::string::npos);
    }
  }
}

TEST_F(HostileClientTest, MebibytePathsAreAnsweredAndLoggedShort) {
  // The largest header allowance lets a request line of a mebibyte in.
  HttpLimits limits;
  limits.maxHeaderBytes = 1048576;
  Restart(limits);
  const std::string tail(1 << 20, '9');
  for (const char* prefix :
       {"/video_games/topscore/", "/video_games/production/", "/vast/", "/ads/", "/"}) {
    SCOPED_TRACE(prefix);
    RawConnection raw(port_);
    raw.Send("GET " + std::string(prefix) + tail + " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(AnswerStatuses(raw.ReadUntil("\r\n\r\n", 10s)), std::vector<int>{404});
  }
  auto res = client_->Get("/generate_204");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 204);
  for (const auto& line : LogLines()) EXPECT_LT(line.size(), 400u);
}

TEST_F(HostileClientTest, AFreshClientGetsInWhileEveryPlaceIsHeldIdle) {
  HttpLimits limits;
  limits.maxConnections = 8;
  limits.requestTimeoutSeconds = 60;  // so that only the making of room closes the held ones
  Restart(limits);
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < limits.maxConnections; ++i) {
    held.push_back(std::make_unique<RawConnection>(port_));
  }
  // Until the held ones have waited long enough to give way, a newcomer is refused.
  bool answered = false;
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (!answered && std::chrono::steady_clock::now() < giveUp) {
    RawConnection fresh(port_);
    fresh.Send(kProbe);
    answered = fresh.ReadUntil("\r\n\r\n", 1s).find(" 204 ") != std::string::npos;
  }
  EXPECT_TRUE(answered);
  // The place was made from the held ones, not by dropping them all. Which one gave way follows
  // the order the server accepted them in, which its threads need not keep.
  int closed = 0;
  for (const auto& connection : held) closed += connection->ClosedWithin(closed == 0 ? 5s : 0ms);
  EXPECT_GE(closed, 1);
  EXPECT_LT(closed, limits.maxConnections);
}

// A body in chunks declares no length, so it is counted as it arrives; the
// refusal still reaches the client, which may go on on the same connection.
TEST_F(HostileClientTest, AChunkedBodyOverTheLimitIsAnswered413) {
  const auto chunked = [](const std::vector<int>& sizes) {
    std::string body;
    for (const int size : sizes) {
      char line[16];
      std::snprintf(line, sizeof line, "%x\r\n", size);
      body += line + std::string(static_cast<std::size_t>(size), 'a') + "\r\n";
    }
    return "POST /video_games/score/save HTTP/1.1\r\nHost: x\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n" +
           body + "0\r\n\r\n";
  };
  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  const Case cases[] = {
      // 16 KiB is read in full: a form without the fields.
      {"16 KiB in 4 KiB chunks", chunked({4096, 4096, 4096, 4096}), 400},
      {"one byte more", chunked({4096, 4096, 4096, 4096, 1}), 413},
      {"17 chunks of 1000", chunked(std::vector<int>(17, 1000)), 413},
      {"one chunk of 20,000", chunked({20000}), 413},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection raw(port_);
    raw.Send(c.request + std::string(kProbe));
    raw.ReadUntil(" 204 ", 5s);
    EXPECT_EQ(AnswerStatuses(raw.received()), (std::vector<int>{c.status, 204})) << raw.received();
  }
}

TEST_F(HostileClientTest, PipelinedRequestsAreAnsweredInOrder) {
  RawConnection raw(port_);
  raw.Send(
      "GET /ipAddress HTTP/1.1\r\nHost: x\r\n\r\n"
      "GET /no-such-page HTTP/1.1\r\nHost: x\r\n\r\n"
      "POST /video_games/score/save HTTP/1.1\r\nHost: x\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\nx=1"
      "GET /generate_204 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  ASSERT_TRUE(raw.ClosedWithin(5s));
  EXPECT_EQ(AnswerStatuses(raw.received()), (std::vector<int>{200, 404, 400, 204}))
      << raw.received();
  EXPECT_NE(raw.received().find(R"({"ip":"127.0.0.1"})"), std::string::npos);
}

}  // namespace
}  // namespace pourly::server
