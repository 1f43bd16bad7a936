#pragma once
// What the ad routes answer: real ads, VAST replies without an ad, or nothing at all, so that
// the game's failure paths can be tried against the same server.
#include <optional>
#include <string_view>

namespace pourly::server {

enum class AdsMode {
  Normal,  // a VAST document with one audio ad, and its MP3
  Empty,   // a VAST document without an ad; the MP3s are still served
  None,    // 404 for every ad route
};

// "normal", "empty" or "none"; none for anything else.
std::optional<AdsMode> ParseAdsMode(std::string_view text);

}  // namespace pourly::server
