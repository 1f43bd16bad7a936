/*
 * Handles ad text by plain, case-sensitive search without an XML parser: it fills a tag URL's
 * placeholders, checks a reply for its closing tag and picks out the MP3 address.
 */
#include "ads/vast_text.h"

#include "platform/net/form_encoding.h"

namespace pourly::ad_text {
namespace {

constexpr std::string_view kMp3 = ".mp3";

bool FollowedBy(std::string_view piece, size_t bracket, std::string_view start) {
  return piece.size() - bracket - 1 >= start.size() &&
         piece.substr(bracket + 1, start.size()) == start;
}

// The search resumes behind the inserted value, so a value that contains the placeholder cannot
// keep the loop going.
void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
}

long Position(size_t at) {
  return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

}  // namespace

std::string FindMp3Url(std::string_view xml, const std::function<void(std::string_view)>& invalid) {
  std::string_view rest = xml;
  while (!rest.empty() && rest.find(kMp3) != std::string_view::npos) {
    const size_t end = rest.find(kMp3) + kMp3.size();
    const std::string_view piece = rest.substr(0, end);
    rest.remove_prefix(end);
    // The last bracket counts, so a CDATA opening, which has two, is cut after its second; a space
    // before http stays in the result.
    const size_t bracket = piece.rfind('[');
    if (bracket != std::string_view::npos &&
        (FollowedBy(piece, bracket, "http") || FollowedBy(piece, bracket, " http")))
      return std::string(piece.substr(bracket + 1));
    invalid(piece);
  }
  invalid(rest);
  return {};
}

VastReplyCheck CheckVastReply(std::string_view text) {
  VastReplyCheck check;
  check.firstGreater = Position(text.find('>'));
  check.vastClose = Position(text.find("</VAST>"));
  // With the first '>' at 20, a closing tag at 24 is refused and one at 25 accepted; a missing tag
  // gives -1 and is refused.
  check.accepted = check.vastClose >= 0 && check.vastClose != check.firstGreater + 4;
  return check;
}

std::string FillAdTag(std::string url, const AdTagValues& values) {
  // A value is asked for only when its placeholder occurs, so cacheBuster runs at most once and
  // its one result fills every occurrence.
  auto fill = [&](std::string_view placeholder, auto&& value) {
    if (url.find(placeholder) != std::string::npos) ReplaceAll(url, placeholder, value());
  };
  fill("{UA}", [&] { return values.userAgent.value_or(""); });
  fill("{IP}", [&] { return PercentEncode(values.ip.value_or("")); });
  fill("{CB}", [&] { return values.cacheBuster ? values.cacheBuster() : std::string{}; });
  fill("{ADVERTISERID}", [&] { return PercentEncode(values.advertiserId.value_or("")); });
  return url;
}

}  // namespace pourly::ad_text
