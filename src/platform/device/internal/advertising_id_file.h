#pragma once
// The desktop build's advertising identifier: a random UUID made once and kept in the data
// directory, so the device registry sees the same device on every run.
#include <filesystem>
#include <string>

namespace pourly {

// The identifier in `dir`/advertising_id. A missing file is created with a new identifier; a
// file that holds anything else than one UUID is reported (error line naming the file) and
// replaced. When the file cannot be written, the error is logged and the new identifier is
// returned anyway, for this run only.
std::string LoadOrCreateAdvertisingId(const std::filesystem::path& dir);

}  // namespace pourly
