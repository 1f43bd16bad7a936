#pragma once
// The ads this server has: their names, their audio files and how often each was asked for.
// Shared by the route handlers, which run on several worker threads at once.
#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "server/ads_mode.h"

namespace pourly::server {

struct AdInfo {
  std::string_view name;      // the ad tag's path (/vast/<name>) and the file <name>.mp3
  std::string_view title;     // the VAST AdTitle
  std::string_view duration;  // the VAST Duration, as long as the shipped audio
};

inline constexpr std::array<AdInfo, 2> kAds = {{
    {"regular", "Fizzwell sparkling water", "00:00:06"},
    {"reward", "Glassworks Kitchen tumblers", "00:00:10"},
}};

// The shipped name only; nothing else names an ad.
const AdInfo* FindAd(std::string_view name);

class AdServing {
 public:
  // `audioDir` holds <name>.mp3 for every ad; empty: the folder the build ships them in.
  AdServing(AdsMode mode, std::filesystem::path audioDir);

  AdsMode mode() const { return mode_; }
  // The bytes of the ad's MP3. Throws std::runtime_error naming the file when it cannot be read.
  std::string ReadAudio(const AdInfo& ad) const;

  void CountVastRequest(const AdInfo& ad);
  void CountDownload(const AdInfo& ad);
  // "ad=regular vast=3 mp3=2" for a path of an ad's routes, with its counts so far; "" for
  // any other path.
  std::string LogNote(std::string_view path) const;

 private:
  struct Counts {
    int vast = 0;
    int mp3 = 0;
  };
  AdsMode mode_;
  std::filesystem::path audioDir_;
  mutable std::mutex mutex_;
  std::array<Counts, kAds.size()> counts_{};
};

}  // namespace pourly::server
