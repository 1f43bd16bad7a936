#pragma once
// An answer's body that the transport sends straight from an open file (sendfile), so a file
// served to many slow readers is never copied into memory per connection.
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace pourly::server {

class FileBody {
 public:
  FileBody() = default;
  FileBody(int fd, std::uint64_t offset, std::uint64_t length)
      : fd_(fd), offset_(offset), length_(length) {}
  FileBody(FileBody&& other) noexcept { *this = std::move(other); }
  FileBody& operator=(FileBody&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
      offset_ = other.offset_;
      length_ = other.length_;
    }
    return *this;
  }
  FileBody(const FileBody&) = delete;
  FileBody& operator=(const FileBody&) = delete;
  ~FileBody() { Close(); }

  bool empty() const { return fd_ < 0; }
  std::uint64_t offset() const { return offset_; }
  std::uint64_t length() const { return length_; }
  // Hands the descriptor over to whoever closes it from now on.
  int Release() { return std::exchange(fd_, -1); }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  std::uint64_t offset_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace pourly::server
