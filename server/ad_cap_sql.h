#pragma once
// The regular-ad frequency cap's one statement, in SQL both stores speak:
// ?1 the device's key, ?2 the requests served nothing at first, ?3 the
// interval between two ads and ?4 now, both in microseconds. Each request is
// counted; an ad is served once the first requests are past and the last ad
// is at least the interval ago, and that ad's time is kept.
#include <string>
#include <string_view>

namespace pourly::server {

inline constexpr const char* kTakeRegularAdSql = R"sql(
INSERT INTO ad_views AS a (device_key, requests, last_ad_at, served)
VALUES (?1, 1, CASE WHEN 1 > ?2 THEN ?4 ELSE 0 END, 1 > ?2)
ON CONFLICT (device_key) DO UPDATE SET
  requests = a.requests + 1,
  served = a.requests + 1 > ?2 AND ?4 - a.last_ad_at >= ?3,
  last_ad_at = CASE WHEN a.requests + 1 > ?2 AND ?4 - a.last_ad_at >= ?3 THEN ?4
                    ELSE a.last_ad_at END
RETURNING served
)sql";

// `text` with every `from` replaced by `to`.
inline std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace pourly::server
