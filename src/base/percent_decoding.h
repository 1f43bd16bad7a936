#pragma once
// Percent-decoding ("%41" -> "A"), shared by the engine and the reference backend: what the
// readers of page queries, form bodies and database addresses each need, in one place. Only
// the standard library: every layer may include it.
#include <string>
#include <string_view>

namespace pourly {

enum class PlusSign { Kept, Space };

// Decodes every "%" followed by two hexadecimal digits (either case); a "%" without them stays
// as written, as browsers and libpq leave it. With PlusSign::Space a "+" reads as a space, as
// in a query or a form body.
inline std::string PercentDecoded(std::string_view text, PlusSign plus = PlusSign::Kept) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += plus == PlusSign::Space && c == '+' ? ' ' : c;
    }
  }
  return out;
}

}  // namespace pourly
