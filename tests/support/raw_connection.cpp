/*
 * Speaks raw bytes over one blocking loopback socket and picks the status codes out of what comes
 * back. Both waiting methods turn their wait into a deadline and call ReadSome until it passes,
 * and every byte read is appended to one buffer that is never cleared. A later wait therefore also
 * sees earlier answers.
 */
#include "support/raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pourly::testing {

RawConnection::RawConnection(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) throw std::runtime_error("cannot make a socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The destructor does not run when a constructor throws, so the socket is closed here.
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    throw std::runtime_error("cannot connect to port " + std::to_string(port));
  }
}

RawConnection::~RawConnection() {
  ::close(fd_);
}

bool RawConnection::Send(std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL makes a closed peer an error return; SIGPIPE would otherwise end the test
    // process. A send may take only part of the data, hence the loop.
    const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool RawConnection::ReadSome(std::chrono::milliseconds wait) {
  if (closed_) return false;
  pollfd ready{fd_, POLLIN, 0};
  // True here means "not known to be closed", not that bytes arrived.
  if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return true;
  char buffer[16 * 1024];
  const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
  if (n <= 0) {
    closed_ = true;
    return false;
  }
  received_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

const std::string& RawConnection::ReadUntil(std::string_view until,
                                            std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  // Only the newly received bytes (and a marker's width before them) are searched, so reading
  // a large answer stays linear.
  std::size_t from = 0;
  while (received_.find(until, from) == std::string::npos) {
    // A marker may straddle two reads: with 10 bytes held and a 4-byte marker, the next search
    // starts at 7, keeping the last 3.
    from = received_.size() >= until.size() ? received_.size() - until.size() + 1 : 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadSome(left)) break;
  }
  return received_;
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  do {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    // Clamped because poll takes a negative timeout as no limit.
    if (!ReadSome(std::max(left, std::chrono::milliseconds(0)))) return true;
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

std::vector<int> AnswerStatuses(const std::string& text) {
  std::vector<int> statuses;
  for (std::size_t at = text.find("HTTP/1."); at != std::string::npos;
       at = text.find("HTTP/1.", at + 1)) {
    // In "HTTP/1.1 200" the space is at offset 8 and the code fills 9 to 11, so 12 characters are
    // needed.
    if (at + 12 <= text.size() && text[at + 8] == ' ') {
      statuses.push_back(std::stoi(text.substr(at + 9, 3)));
    }
  }
  return statuses;
}

}  // namespace pourly::testing
