#pragma once
// Closes connections that take too long to send a request, and makes room
// when the server is near its connection total. The clock of a connection
// runs while it owes the server a request (from its opening, and again after
// each answer) and stops while its request is being answered, so a client that
// trickles a header line now and then is closed all the same.
//
// Near the total (three quarters of it and more) the connections that owe a
// request are closed after a much shorter wait, the longest-waiting first,
// until the count is back under that mark; at the total a new connection takes
// the place of the longest-waiting one, and when none can give way a few
// more come in only to be refused with an answer. Connections being answered are never
// closed for room, so idle and trickling clients give way to ones with a
// request to make. A connection whose time is up while what it sent still
// waits unread (the server is behind, not the client) gets the time once more.
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace pourly::server {

class ConnectionDeadlines {
 public:
  struct Entry;

  struct Settings {
    std::chrono::milliseconds limit{10'000};  // the time to send a whole request
    int total = 4000;                         // open connections in all
    // Near the total: the wait after which a connection that owes a request is closed.
    std::chrono::milliseconds crowdedLimit{1000};
    // At the total: how long the longest-waiting connection must have waited
    // to give its place to a new one.
    std::chrono::milliseconds leastWait{100};
    // At the total with nobody to give way: connections let in beyond it
    // only to have their requests refused with an answer.
    int overflow = 64;
  };

  explicit ConnectionDeadlines(Settings settings);
  ~ConnectionDeadlines();
  ConnectionDeadlines(const ConnectionDeadlines&) = delete;
  ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

  // Asked before a new connection is taken: false when the total and the
  // overflow are reached and no connection can give way. May close the
  // longest-waiting one.
  bool Admit();
  // A new connection on socket `fd`; its clock starts.
  Entry* Opened(int fd);
  // It came in over the total: its request is to be refused (503), and the
  // connection closed after that answer.
  bool Refused(const Entry* entry) const;
  // Must come before the socket is closed: the watcher never touches it after.
  void Closed(Entry* entry);
  // Its request is read in full: the clock stops.
  void Pause(Entry* entry);
  // Its answer is out: the clock runs again for the next request.
  void Restart(Entry* entry);

  // Open connections not yet told to close.
  int open() const;

 private:
  void Watch();
  // Ends the connection from outside; the server's own thread closes it.
  void Shut(Entry* entry);
  bool Crowded() const;
  // Bytes the client sent that the server has not read yet.
  static bool Unread(const Entry& entry);
  int Live() const;

  const Settings settings_;
  const int crowdedAt_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::unordered_map<const Entry*, std::unique_ptr<Entry>> entries_;
  // The connections that owe a request, longest-waiting first.
  std::list<Entry*> waiting_;
  int shut_ = 0;  // entries told to close that are not closed yet
  // Admitted over the total, to be refused, and not opened yet.
  int refusalsToCome_ = 0;
  std::thread watcher_;
};

}  // namespace pourly::server
