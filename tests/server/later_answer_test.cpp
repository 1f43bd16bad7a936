// An answer that waits for something slow holds its connection, not a thread:
// with one thread serving, other clients are answered meanwhile, and the held
// client hears nothing until its answer is finished.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/file_body.h"
#include "server/http_daemon.h"

namespace pourly::server {
namespace {

using namespace std::chrono_literals;

class LaterAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpDaemon::Options options;
    options.threads = 1;
    options.limits.requestTimeoutSeconds = 1;
    options.limits.maxConnections = 2;
    daemon_ =
        std::make_unique<HttpDaemon>(options, [this](HttpRequest& req, HttpAnswer& res, FileBody&) {
          if (res.status != -1) return;  // refused by the daemon itself
          if (req.path != "/held") {
            res.status = 204;
            return;
          }
          res.later = [this](HttpAnswer::Finish finish) {
            std::lock_guard lock(mutex_);
            held_.push_back(std::move(finish));
            changed_.notify_all();
          };
        });
    port_ = daemon_->Start();
  }

  // Waits until `n` requests are held, and returns the n-th one's finish.
  HttpAnswer::Finish Held(std::size_t n) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return held_.size() >= n; });
    return held_[n - 1];
  }

  std::future<httplib::Result> GetLater(const std::string& path) {
    return std::async(std::launch::async, [this, path] {
      httplib::Client client("127.0.0.1", port_);
      client.set_read_timeout(30, 0);
      return client.Get(path);
    });
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<HttpAnswer::Finish> held_;
  std::unique_ptr<HttpDaemon> daemon_;
  int port_ = 0;
};

TEST_F(LaterAnswerTest, OthersAreAnsweredWhileAnAnswerIsHeld) {
  auto held = GetLater("/held");
  const HttpAnswer::Finish finish = Held(1);
  // The daemon's one thread is free: another client's request is answered at once.
  httplib::Client other("127.0.0.1", port_);
  other.set_read_timeout(10, 0);
  for (int i = 0; i < 3; ++i) {
    const auto res = other.Get("/now");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 204);
  }
  // Held past the request time: a connection waiting for its answer is not closed for it.
  EXPECT_EQ(held.wait_for(1500ms), std::future_status::timeout);
  finish([](HttpAnswer& answer) {
    answer.status = 201;
    answer.body = "stored";
  });
  // Only the first finish counts.
  finish([](HttpAnswer& answer) { answer.status = 500; });
  const auto res = held.get();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 201);
  EXPECT_EQ(res->body, "stored");
}

TEST_F(LaterAnswerTest, AClientOverTheTotalIsToldToComeBack) {
  // Both places are taken by connections being answered: neither gives way.
  auto first = GetLater("/held");
  auto second = GetLater("/held");
  const HttpAnswer::Finish one = Held(1);
  const HttpAnswer::Finish two = Held(2);
  httplib::Client late("127.0.0.1", port_);
  late.set_read_timeout(10, 0);
  const auto res = late.Get("/now");
  ASSERT_TRUE(res) << "refused without an answer: " << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 503);
  EXPECT_EQ(res->get_header_value("Retry-After"), "1");
  EXPECT_EQ(res->get_header_value("Connection"), "close");
  one([](HttpAnswer& answer) { answer.status = 200; });
  two([](HttpAnswer& answer) { answer.status = 200; });
  EXPECT_EQ(first.get()->status, 200);
  EXPECT_EQ(second.get()->status, 200);
}

TEST_F(LaterAnswerTest, AFailureWhileFinishingIsAnswered500) {
  auto held = GetLater("/held");
  Held(1)([](HttpAnswer&) { throw std::runtime_error("the commit failed"); });
  const auto res = held.get();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
}

TEST_F(LaterAnswerTest, StoppingWaitsForTheAnswersStillHeld) {
  auto first = GetLater("/held");
  auto second = GetLater("/held");
  const HttpAnswer::Finish one = Held(1);
  const HttpAnswer::Finish two = Held(2);
  auto stopped = std::async(std::launch::async, [this] { daemon_->Stop(); });
  one([](HttpAnswer& answer) { answer.status = 200; });
  two([](HttpAnswer& answer) { answer.status = 202; });
  stopped.get();
  std::vector<int> statuses;
  for (auto* held : {&first, &second}) {
    const auto res = held->get();
    ASSERT_TRUE(res);
    statuses.push_back(res->status);
  }
  std::sort(statuses.begin(), statuses.end());
  EXPECT_EQ(statuses, (std::vector<int>{200, 202}));
}

}  // namespace
}  // namespace pourly::server
