// Device identity texts and the numbers the backend client sends.
#include "backend/backend_text.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "backend/text_split.h"

namespace pourly::backend_text {
namespace {

// Both identity answers are cut the same way; only the number of characters
// dropped at the end differs.
std::string CutSecondPiece(std::string_view answer, std::size_t dropAtEnd, const char* what) {
  // For {"ip":"abcd"} the second piece is "abcd"} with its quotes and brace. Dropping one
  // character in front and two at the end gives abcd; dropping only one at the end gives abcd
  // followed by the quote.
  const auto pieces = SplitKeepEmpty(answer, ":");
  if (pieces.size() < 2) {
    throw std::runtime_error(std::string(what) + ": no \":\" in the answer");
  }
  const std::string_view piece = pieces[1];
  // Keeps the unsigned subtraction below from wrapping. A piece of exactly 1 + dropAtEnd
  // characters passes and gives an empty text.
  if (piece.size() < 1 + dropAtEnd) {
    throw std::runtime_error(std::string(what) + ": the text after the first \":\" has " +
                             std::to_string(piece.size()) + " characters, too short to cut " +
                             std::to_string(1 + dropAtEnd));
  }
  return std::string(piece.substr(1, piece.size() - 1 - dropAtEnd));
}

// Takes an unsigned char so that bytes from 0x80 up compare as greater than 0x7E and not as
// negative numbers. A space is not reported here; EscapeUserAgent handles it first.
bool EscapedInUserAgent(unsigned char c) {
  if (c < 0x20 || c > 0x7E) return true;
  static constexpr std::string_view kReserved = "@&;:<>=?'/\\!#%+$,{}|^[]\"`";
  return kReserved.find(static_cast<char>(c)) != std::string_view::npos;
}

// Writes the high four bits first: "/" is 0x2F and becomes %2f.
void AppendPercent(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

}  // namespace

std::string CutIpLookupAnswer(std::string_view answer) {
  return CutSecondPiece(answer, 2, "IP-lookup answer");
}

std::string CutRegistrationAnswer(std::string_view answer) {
  return CutSecondPiece(answer, 1, "device-registration answer");
}

std::string EscapeUserAgent(std::string_view text) {
  std::string out;
  // In the worst case each byte becomes three characters, so the text never has to grow again.
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // One pass over the input means that a "+" or "%" written here is not escaped again, while a
    // "+" already in the text becomes %2b.
    if (c == ' ') {
      out += '+';
    } else if (c == '(') {
      out += "%28";
    } else if (c == ')') {
      out += "%29";
    } else if (EscapedInUserAgent(c)) {
      AppendPercent(out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

std::string FormatUserAgentString(std::string_view versionName, std::string_view androidRelease) {
  std::string u = "Pourly/";
  u += versionName;
  u += " (Linux; Android ";
  u += androidRelease;
  u += ") ExoPlayerLib/F2.11";
  // Version 1.0 on release 11 gives Pourly%2f1.0+%28Linux%3b+Android+11%29+ExoPlayerLib%2fF2.11.
  return EscapeUserAgent(u);
}

std::int32_t RoundUploadScore(double score) {
  // NaN would slip through the range check below, since comparisons with it are false, and
  // converting it to an integer is undefined.
  if (!std::isfinite(score)) {
    throw std::runtime_error("upload score: " + std::to_string(score) + " is not a finite number");
  }
  // Explicit half-to-even, independent of the floating-point rounding mode.
  const double below = std::floor(score);
  const double rest = score - below;
  double rounded = below;
  // 2.5 stays at 2 and 3.5 goes to 4. For -2.5 the floor is -3 with a rest of 0.5, and since -3 is
  // odd the result is -2.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  // Checked after rounding: 2147483647.4 still fits, but 2147483647.5 rounds up to 2147483648 and
  // throws.
  if (rounded < kMin || rounded > kMax) {
    throw std::runtime_error("upload score: " + std::to_string(score) +
                             " is outside the signed 32-bit range after rounding");
  }
  return static_cast<std::int32_t>(rounded);
}

std::string FormatUploadScore(double score) {
  return std::to_string(RoundUploadScore(score));
}

std::int32_t SaturateMs(std::int64_t milliseconds) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  // Both comparisons are made in 64 bits, before the narrowing that would otherwise lose the high
  // bits.
  if (milliseconds > kMax) return static_cast<std::int32_t>(kMax);
  if (milliseconds < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(milliseconds);
}

std::string CacheBusterValue(std::int32_t ms, std::int32_t r1, std::int32_t r2) {
  // Unsigned arithmetic wraps by definition; the conversion back is modular (C++20).
  const std::uint32_t sum = static_cast<std::uint32_t>(ms) + static_cast<std::uint32_t>(r1) +
                            static_cast<std::uint32_t>(r2);
  // With ms at 2147483647, r1 at 1 and r2 at 0 the text is -2147483648.
  return std::to_string(static_cast<std::int32_t>(sum));
}

}  // namespace pourly::backend_text
