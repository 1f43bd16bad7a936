// Which connection gives way when the server is near its total.
#include "server/connection_deadlines.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace pourly::server {
namespace {

using namespace std::chrono_literals;

// A socket pair per connection: the deadlines hold one end, the test watches the other.
class Pairs {
 public:
  ~Pairs() {
    for (const auto& p : pairs_) close(p[0]), close(p[1]);
  }
  int Add() {
    std::array<int, 2> p{};
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, p.data()), 0);
    pairs_.push_back(p);
    return p[0];
  }
  // The client's side sends; the held end has it unread.
  void Send(int i, const std::string& text) {
    EXPECT_EQ(write(pairs_[i][1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // True once the held end was shut: the peer reads the end of the stream.
  bool Shut(int i, int waitMs = 0) {
    pollfd ready{pairs_[i][1], POLLIN, 0};
    return poll(&ready, 1, waitMs) == 1 && (ready.revents & (POLLIN | POLLHUP));
  }

 private:
  std::vector<std::array<int, 2>> pairs_;
};

ConnectionDeadlines::Settings Quiet(int total) {
  // Nothing times out by the clock during a test; only room is made.
  ConnectionDeadlines::Settings s;
  s.limit = 1h;
  s.total = total;
  s.crowdedLimit = 1h;
  s.leastWait = 0ms;
  s.overflow = 0;
  return s;
}

TEST(ConnectionDeadlinesTest, AtTheTotalTheLongestWaitingGivesWay) {
  Pairs pairs;
  ConnectionDeadlines deadlines(Quiet(4));
  std::vector<ConnectionDeadlines::Entry*> entries;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(deadlines.Admit());
    entries.push_back(deadlines.Opened(pairs.Add()));
  }
  deadlines.Pause(entries[0]);  // being answered: never closed for room
  ASSERT_TRUE(deadlines.Admit());
  EXPECT_TRUE(pairs.Shut(1));
  for (const int kept : {0, 2, 3}) EXPECT_FALSE(pairs.Shut(kept)) << kept;
  EXPECT_EQ(deadlines.open(), 3);

  deadlines.Closed(entries[1]);
  entries.push_back(deadlines.Opened(pairs.Add()));  // the one admitted: 4
  deadlines.Restart(entries[0]);                     // answered: waits again, behind the others
  for (const int next : {2, 3, 4, 0}) {
    ASSERT_TRUE(deadlines.Admit());
    EXPECT_TRUE(pairs.Shut(next)) << next;
    deadlines.Closed(entries[next]);
    entries[next] = nullptr;
    entries.push_back(deadlines.Opened(pairs.Add()));
  }
  // Every place is taken by a connection being answered: nobody gives way.
  for (auto* entry : entries) {
    if (entry) deadlines.Pause(entry);
  }
  EXPECT_FALSE(deadlines.Admit());
}

TEST(ConnectionDeadlinesTest, OnlyConnectionsThatWaitedLongEnoughGiveWay) {
  Pairs pairs;
  auto settings = Quiet(2);
  settings.leastWait = 1h;
  ConnectionDeadlines deadlines(settings);
  deadlines.Opened(pairs.Add());
  deadlines.Opened(pairs.Add());
  EXPECT_FALSE(deadlines.Admit());
  EXPECT_FALSE(pairs.Shut(0));
}

TEST(ConnectionDeadlinesTest, WhenNobodyCanGiveWayAFewMoreComeInOnlyToBeRefused) {
  Pairs pairs;
  auto settings = Quiet(2);
  settings.leastWait = 1h;
  settings.overflow = 2;
  ConnectionDeadlines deadlines(settings);
  std::vector<ConnectionDeadlines::Entry*> entries;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(deadlines.Admit()) << i;
    entries.push_back(deadlines.Opened(pairs.Add()));
  }
  EXPECT_FALSE(deadlines.Admit());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(deadlines.Refused(entries[i]), i >= 2) << i;
    EXPECT_FALSE(pairs.Shut(i)) << i;
  }
  // Once one is gone, the next one is a guest again.
  for (const int gone : {0, 2, 3}) deadlines.Closed(entries[gone]);
  ASSERT_TRUE(deadlines.Admit());
  EXPECT_FALSE(deadlines.Refused(deadlines.Opened(pairs.Add())));
}

TEST(ConnectionDeadlinesTest, OneThatTookAPlaceThatGaveWayIsAGuestEvenWhileOthersWaitToBeRefused) {
  Pairs pairs;
  auto settings = Quiet(2);
  settings.overflow = 2;
  ConnectionDeadlines deadlines(settings);
  std::vector<ConnectionDeadlines::Entry*> entries;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(deadlines.Admit());
    entries.push_back(deadlines.Opened(pairs.Add()));
    deadlines.Pause(entries.back());  // being answered
  }
  ASSERT_TRUE(deadlines.Admit());
  entries.push_back(deadlines.Opened(pairs.Add()));
  EXPECT_TRUE(deadlines.Refused(entries[2]));
  // The one to be refused waits longest and gives way to a newcomer, who is let in as a guest.
  ASSERT_TRUE(deadlines.Admit());
  EXPECT_TRUE(pairs.Shut(2));
  EXPECT_FALSE(deadlines.Refused(deadlines.Opened(pairs.Add())));
}

TEST(ConnectionDeadlinesTest, NearTheTotalWaitingConnectionsAreCutBackOldestFirst) {
  Pairs pairs;
  auto settings = Quiet(8);  // crowded above 6
  settings.crowdedLimit = 0ms;
  ConnectionDeadlines deadlines(settings);
  std::vector<ConnectionDeadlines::Entry*> entries;
  for (int i = 0; i < 6; ++i) entries.push_back(deadlines.Opened(pairs.Add()));
  deadlines.Pause(entries[0]);
  entries.push_back(deadlines.Opened(pairs.Add()));
  entries.push_back(deadlines.Opened(pairs.Add()));
  // The watcher's next pass takes the two that waited longest, and no more.
  EXPECT_TRUE(pairs.Shut(2, 10'000));
  EXPECT_TRUE(pairs.Shut(1, 10'000));
  EXPECT_EQ(deadlines.open(), 6);
  for (const int kept : {0, 3, 4, 5, 6, 7}) EXPECT_FALSE(pairs.Shut(kept)) << kept;
}

TEST(ConnectionDeadlinesTest, ARequestTheServerHasNotReadGetsItsTimeOnceMore) {
  Pairs pairs;
  ConnectionDeadlines::Settings settings = Quiet(100);
  settings.limit = 300ms;
  ConnectionDeadlines deadlines(settings);
  const auto start = std::chrono::steady_clock::now();
  deadlines.Opened(pairs.Add());  // sends nothing
  deadlines.Opened(pairs.Add());  // sent a request the server has not read: it is behind
  pairs.Send(1, "GET /generate_204 HTTP/1.1\r\n");
  EXPECT_TRUE(pairs.Shut(0, 30'000));
  // Once more, not for ever: a server that never reads it still closes it.
  EXPECT_TRUE(pairs.Shut(1, 30'000));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 2 * settings.limit);
}

}  // namespace
}  // namespace pourly::server
