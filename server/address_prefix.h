#pragma once
// An address or a prefix of addresses ("203.0.113.7", "198.51.100.0/24",
// "2001:db8::/32"), as the operator bans them and lists rows by them. An IPv4
// address written as IPv6 (::ffff:a.b.c.d) is matched as the IPv4 address.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pourly::server {

class AddressPrefix {
 public:
  // Empty for text that is no address, or a prefix length out of range.
  static std::optional<AddressPrefix> Parse(std::string_view text);

  // Whether `address` (a caller's address as the server saw it) lies in it.
  bool Contains(std::string_view address) const;

  // The canonical form: the first address of the prefix and its length,
  // "198.51.100.0/24"; one address is "203.0.113.7/32".
  std::string text() const;

 private:
  bool v4_ = true;
  std::array<std::uint8_t, 16> bytes_{};
  int bits_ = 0;
};

}  // namespace pourly::server
