#pragma once
// A bare TCP connection to a loopback server, for tests that must send what
// no well-behaved HTTP client would: trickled headers, pipelined requests,
// oversized header blocks.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace pourly::testing {

class RawConnection {
 public:
  // Connects to 127.0.0.1:port; throws std::runtime_error when it cannot.
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False once the server has closed the connection.
  bool Send(std::string_view data);

  // Reads until `until` is in what was received, the server closes, or `wait`
  // passes. Returns everything received so far.
  const std::string& ReadUntil(std::string_view until, std::chrono::milliseconds wait);

  // True when the server closes the connection within `wait`; what it sent
  // before is kept in received().
  bool ClosedWithin(std::chrono::milliseconds wait);

  const std::string& received() const { return received_; }

 private:
  // One read of what is there within `wait`; false once the connection is closed.
  bool ReadSome(std::chrono::milliseconds wait);

  int fd_ = -1;
  bool closed_ = false;
  std::string received_;
};

// The status codes of the answers in `text`, in the order they came.
std::vector<int> AnswerStatuses(const std::string& text);

}  // namespace pourly::testing
