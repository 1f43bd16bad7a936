/*
 * Linear lookups and edits over the name-value lists of requests and answers, where SameHeaderName
 * decides which header entries count as one.
 */
#include "server/http_message.h"

#include <algorithm>

namespace pourly::server {

bool SameHeaderName(std::string_view a, std::string_view b) {
  // Folds ASCII letters only, whatever the locale: 'A' (65) becomes 'a' (97).
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

std::string HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (SameHeaderName(key, name)) return value;
  }
  return {};
}

std::string HttpRequest::QueryValue(std::string_view name) const {
  for (const auto& [key, value] : query) {
    if (key == name) return value;
  }
  return {};
}

void HttpAnswer::SetContent(std::string content, std::string_view type) {
  body = std::move(content);
  SetHeader("Content-Type", std::string(type));
}

void HttpAnswer::SetHeader(std::string_view name, std::string value) {
  // Erasing before appending means a second SetContent swaps the Content-Type instead of sending
  // two.
  std::erase_if(headers, [&](const auto& header) { return SameHeaderName(header.first, name); });
  headers.emplace_back(std::string(name), std::move(value));
}

}  // namespace pourly::server
