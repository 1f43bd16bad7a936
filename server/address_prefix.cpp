/*
 * Reads addresses and prefixes into 16 masked bytes and tests whether a caller's address falls
 * among them. Parse masks the prefix once, Contains masks the caller's address to the same length,
 * and the two arrays are then compared whole. Both go through ParseAddress, so a mapped IPv4
 * address takes the same form on either side.
 */
#include "server/address_prefix.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace pourly::server {
namespace {

// An address in 16 bytes (IPv4 in the first 4), and whether it is IPv4.
bool ParseAddress(const std::string& text, std::array<std::uint8_t, 16>* bytes, bool* v4) {
  // IPv4 fills four bytes; the other twelve must be zero for the whole-array comparison in
  // Contains.
  bytes->fill(0);
  if (inet_pton(AF_INET, text.c_str(), bytes->data()) == 1) {
    *v4 = true;
    return true;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return false;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    std::memcpy(bytes->data(), v6.s6_addr + 12, 4);
    *v4 = true;
  } else {
    std::memcpy(bytes->data(), v6.s6_addr, 16);
    *v4 = false;
  }
  return true;
}

// Keeps the first `bits` bits.
void Mask(std::array<std::uint8_t, 16>* bytes, int bits) {
  for (int i = 0; i < 16; ++i) {
    // For /20, byte 2 keeps 20 - 16 = 4 bits: 0xFF00 >> 4 is 0x0FF0, cut to 0xF0. Byte 3 keeps
    // none and becomes 0.
    const int keep = std::max(0, std::min(8, bits - i * 8));
    (*bytes)[static_cast<std::size_t>(i)] &= static_cast<std::uint8_t>(0xFF00 >> keep);
  }
}

}  // namespace

std::optional<AddressPrefix> AddressPrefix::Parse(std::string_view text) {
  AddressPrefix prefix;
  const auto slash = text.find('/');
  const std::string address(text.substr(0, slash));
  if (!ParseAddress(address, &prefix.bytes_, &prefix.v4_)) return std::nullopt;
  // A mapped IPv4 address is written as IPv6, but its prefix counts IPv4 bits.
  const bool mapped = prefix.v4_ && address.find(':') != std::string::npos;
  const int max = prefix.v4_ ? 32 : 128;
  prefix.bits_ = max;
  if (slash != std::string_view::npos) {
    const std::string_view length = text.substr(slash + 1);
    int bits = -1;
    const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), bits);
    // from_chars stops at the first character it cannot use, so "24x" is refused by the end check.
    if (length.empty() || error != std::errc() || end != length.data() + length.size()) {
      return std::nullopt;
    }
    if (mapped) bits -= 96;
    if (bits < 0 || bits > max) return std::nullopt;
    prefix.bits_ = bits;
  }
  Mask(&prefix.bytes_, prefix.bits_);
  return prefix;
}

bool AddressPrefix::Contains(std::string_view address) const {
  std::array<std::uint8_t, 16> bytes{};
  bool v4 = false;
  // The families never mix: an IPv4 caller is outside even ::/0.
  if (!ParseAddress(std::string(address), &bytes, &v4) || v4 != v4_) return false;
  Mask(&bytes, bits_);
  return bytes == bytes_;
}

std::string AddressPrefix::text() const {
  char out[INET6_ADDRSTRLEN];
  inet_ntop(v4_ ? AF_INET : AF_INET6, bytes_.data(), out, sizeof out);
  return std::string(out) + "/" + std::to_string(bits_);
}

}  // namespace pourly::server
