#pragma once
// FNV-1a: a small hash with fixed arithmetic, the same number on every platform and library,
// for seeds and state fingerprints (not for tables keyed by outside input).
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pourly {

template <typename Word>
struct FnvParameters;
template <>
struct FnvParameters<uint32_t> {
  static constexpr uint32_t kOffset = 2166136261u;
  static constexpr uint32_t kPrime = 16777619u;
};
template <>
struct FnvParameters<uint64_t> {
  static constexpr uint64_t kOffset = 14695981039346656037ull;
  static constexpr uint64_t kPrime = 1099511628211ull;
};

// Word is uint32_t or uint64_t, the two standard widths.
template <typename Word>
class Fnv1a {
 public:
  void AddByte(uint8_t byte) { value_ = (value_ ^ byte) * FnvParameters<Word>::kPrime; }
  // Lowest byte first, whatever the machine's byte order.
  void Add(uint32_t word) {
    for (int i = 0; i < 4; ++i) AddByte(static_cast<uint8_t>(word >> (8 * i)));
  }
  void Add(float f) {
    // memcpy rather than std::bit_cast, which the web build's standard library lacks.
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Add(bits);
  }
  void Add(std::string_view text) {
    for (unsigned char c : text) AddByte(c);
  }
  Word value() const { return value_; }

 private:
  Word value_ = FnvParameters<Word>::kOffset;
};

}  // namespace pourly
