#pragma once
// The plain text rules of the audio ads, free of the engine so that pourly-cli runs the very
// same code: finding the MP3 in a VAST document, telling an empty VAST reply from an ad, and
// filling the placeholders of an ad-tag URL.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pourly::ad_text {

// Cuts the document into pieces that each end with ".mp3" and returns the first piece's text
// after its last "[" when that text starts with "http" or " http" (the space is kept). Each
// rejected piece, and finally the rest after the last ".mp3", goes to `invalid`. Empty when no
// piece qualifies. A plain, case-sensitive text search: no XML is parsed.
std::string FindMp3Url(std::string_view xml, const std::function<void(std::string_view)>& invalid);

// How a fetched VAST reply is judged: the position of its first ">" and of its first
// "</VAST>" (characters from 0, -1 when absent). A reply without "</VAST>", or whose closing
// tag begins exactly four characters after the first ">" (an empty <VAST ...></VAST>-style
// answer), holds no ad.
struct VastReplyCheck {
  long firstGreater = -1;
  long vastClose = -1;
  bool accepted = false;
};
VastReplyCheck CheckVastReply(std::string_view text);

// The device's values for an ad tag. An unset value fills in nothing; cacheBuster is asked
// only when the URL holds "{CB}", once per fill.
struct AdTagValues {
  std::optional<std::string> userAgent;  // already URL-escaped by the user-agent rule
  std::optional<std::string> ip;
  std::optional<std::string> advertiserId;
  std::function<std::string()> cacheBuster;
};

// Replaces every "{UA}", "{IP}", "{CB}" and "{ADVERTISERID}", in that order. The IP and the
// advertising identifier come from outside the game (an IP lookup answer may keep a quote), so
// they are percent-encoded; ordinary addresses and identifiers pass unchanged.
std::string FillAdTag(std::string url, const AdTagValues& values);

}  // namespace pourly::ad_text
