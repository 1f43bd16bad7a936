#pragma once
// What every fuzz target starts from: the input as text, cut into pieces where a reader takes
// more than one text, or read as a JSON document for the file readers.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace pourly::fuzz {

// Runs a reader whose refusal of bad input is an Error: only other failures count as findings.
template <class Error, class Reader>
void Refusing(Reader&& reader) {
  try {
    reader();
  } catch (const Error&) {
  }
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input split at each NUL byte; NUL is rare in real text, so the fuzzer can still put
// any byte inside a piece.
inline std::vector<std::string_view> Pieces(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\0', start);
    out.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// Files the readers get have already been parsed; inputs that are not JSON tell us nothing.
inline std::optional<nlohmann::json> AsJson(std::string_view text) {
  auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

}  // namespace pourly::fuzz
