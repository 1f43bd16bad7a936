#pragma once
// The host's operating-system release, which the desktop build reports where an Android
// device reports its Android release.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pourly {

// The VERSION_ID of an os-release text ("12" for VERSION_ID="12"), quotes and a backslash
// escape resolved as the os-release format allows; none when the line is missing or empty.
std::optional<std::string> OsReleaseVersionId(std::string_view osRelease);

// VERSION_ID of the first readable file of `files`, else the kernel release (uname), else "".
std::string HostOsRelease(const std::vector<std::filesystem::path>& files);

// The kernel release, as uname reports it ("6.1.0-18-amd64"); "" when unknown.
std::string KernelRelease();

}  // namespace pourly
