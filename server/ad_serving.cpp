/*
 * Looks ads up by exact name in the fixed table kAds, reads their MP3s from disk and keeps two
 * counters per ad. The counters sit in an array parallel to kAds and are reached through the
 * pointers FindAd returns. One mutex guards them; the mode and the folder are set only at
 * construction and are read without it.
 */
#include "server/ad_serving.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pourly::server {
namespace {

// The ad must be an element of kAds itself, not a copy: the result is its distance from the first
// element, 0 for regular and 1 for reward.
size_t IndexOf(const AdInfo& ad) {
  return static_cast<size_t>(&ad - kAds.data());
}

// The ad a route's path belongs to: /vast/<name> or /ads/<name>.mp3.
const AdInfo* AdOfPath(std::string_view path) {
  constexpr std::string_view vast = "/vast/", audio = "/ads/", mp3 = ".mp3";
  if (path.starts_with(vast)) return FindAd(path.substr(vast.size()));
  if (path.starts_with(audio) && path.ends_with(mp3)) {
    // "/ads/regular.mp3" has 16 characters, so 16 - 5 - 4 = 7 of them from position 5 give
    // "regular". The prefix and the suffix cannot overlap, so the length never drops below 0.
    return FindAd(path.substr(audio.size(), path.size() - audio.size() - mp3.size()));
  }
  return nullptr;
}

}  // namespace

std::optional<AdsMode> ParseAdsMode(std::string_view text) {
  if (text == "normal") return AdsMode::Normal;
  if (text == "empty") return AdsMode::Empty;
  if (text == "none") return AdsMode::None;
  return std::nullopt;
}

const AdInfo* FindAd(std::string_view name) {
  for (const AdInfo& ad : kAds) {
    if (ad.name == name) return &ad;
  }
  return nullptr;
}

AdServing::AdServing(AdsMode mode, std::filesystem::path audioDir)
    : mode_(mode), audioDir_(audioDir.empty() ? POURLY_SERVER_ADS_DIR : std::move(audioDir)) {}

std::string AdServing::ReadAudio(const AdInfo& ad) const {
  const auto file = audioDir_ / (std::string(ad.name) + ".mp3");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the ad audio " + file.string());
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // An empty file opens without an error, so it has to be caught here.
  if (bytes.empty()) throw std::runtime_error("the ad audio " + file.string() + " is empty");
  return bytes;
}

void AdServing::CountVastRequest(const AdInfo& ad) {
  std::lock_guard lock(mutex_);
  ++counts_[IndexOf(ad)].vast;
}

void AdServing::CountDownload(const AdInfo& ad) {
  std::lock_guard lock(mutex_);
  ++counts_[IndexOf(ad)].mp3;
}

std::string AdServing::LogNote(std::string_view path) const {
  const AdInfo* ad = AdOfPath(path);
  if (!ad) return "";
  std::lock_guard lock(mutex_);
  const Counts& c = counts_[IndexOf(*ad)];
  return "ad=" + std::string(ad->name) + " vast=" + std::to_string(c.vast) +
         " mp3=" + std::to_string(c.mp3);
}

}  // namespace pourly::server
