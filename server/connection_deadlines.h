#pragma once
// Closes connections that take too long to send a request. The clock of a
// connection runs while it owes the server a request (from its opening, and
// again after each answer) and stops while its request is being answered, so
// a client that trickles a header line now and then is closed all the same.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace pourly::server {

class ConnectionDeadlines {
 public:
  struct Entry;

  explicit ConnectionDeadlines(std::chrono::milliseconds limit);
  ~ConnectionDeadlines();
  ConnectionDeadlines(const ConnectionDeadlines&) = delete;
  ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

  // A new connection on socket `fd`; its clock starts.
  Entry* Opened(int fd);
  // Must come before the socket is closed: the watcher never touches it after.
  void Closed(Entry* entry);
  // Its request is read in full: the clock stops.
  void Pause(Entry* entry);
  // Its answer is out: the clock runs again for the next request.
  void Restart(Entry* entry);

 private:
  void Watch();

  const std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::unordered_map<const Entry*, std::unique_ptr<Entry>> entries_;
  std::thread watcher_;
};

}  // namespace pourly::server
