#pragma once
// Splitting at a separator the way the backend client's text cuts need it:
// every occurrence splits, empty pieces are kept.
#include <string_view>
#include <vector>

namespace pourly::backend_text {

inline std::vector<std::string_view> SplitKeepEmpty(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace pourly::backend_text
