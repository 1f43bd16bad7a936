#pragma once
// URLs in log lines and error traces: ad and backend URLs carry device identifiers in their
// query, and a URL may carry a user name and password; neither belongs in a log.
#include <string>
#include <string_view>

namespace pourly {

// The URL without user information, query and fragment.
std::string UrlForLogs(std::string_view url);

}  // namespace pourly
