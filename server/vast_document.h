#pragma once
// The VAST answers of the ad routes.
#include <string>
#include <string_view>

#include "server/ad_serving.h"

namespace pourly::server {

// A VAST 3.0 document with one InLine ad of one linear creative, whose one MediaFile
// (audio/mpeg) holds `mediaUrl` in a CDATA section, the way ad servers write it.
std::string VastInlineDocument(const AdInfo& ad, std::string_view mediaUrl);

// The answer when there is no ad to give: the VAST element and nothing in it.
inline constexpr std::string_view kEmptyVast = R"(<VAST version="3.0"></VAST>)";

}  // namespace pourly::server
