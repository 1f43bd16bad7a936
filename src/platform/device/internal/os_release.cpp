#include "platform/device/internal/os_release.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

namespace pourly {
namespace {

std::string_view Trim(std::string_view s) {
  const auto space = " \t\r\n";
  const auto first = s.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// A shell-style value: either bare, or in single or double quotes with backslash escapes in
// the double-quoted form.
std::string Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
    return std::string(value.substr(1, value.size() - 2));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    std::string out;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
      if (value[i] == '\\' && i + 2 < value.size()) ++i;
      out += value[i];
    }
    return out;
  }
  return std::string(value);
}

}  // namespace

std::optional<std::string> OsReleaseVersionId(std::string_view osRelease) {
  std::optional<std::string> found;
  std::size_t start = 0;
  while (start <= osRelease.size()) {
    std::size_t end = osRelease.find('\n', start);
    if (end == std::string_view::npos) end = osRelease.size();
    std::string_view line = Trim(osRelease.substr(start, end - start));
    constexpr std::string_view kKey = "VERSION_ID=";
    if (line.substr(0, kKey.size()) == kKey) {
      std::string value = Unquote(Trim(line.substr(kKey.size())));
      // A later assignment wins, as when the file is sourced by a shell.
      found = value.empty() ? std::nullopt : std::optional<std::string>(value);
    }
    start = end + 1;
  }
  return found;
}

std::string KernelRelease() {
  utsname names{};
  if (uname(&names) != 0) return "";
  return names.release;
}

std::string HostOsRelease(const std::vector<std::filesystem::path>& files) {
  for (const auto& file : files) {
    std::ifstream in(file);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    if (auto version = OsReleaseVersionId(text.str())) return *version;
    // A rolling release (no VERSION_ID) is described by its kernel below.
    break;
  }
  return KernelRelease();
}

}  // namespace pourly
