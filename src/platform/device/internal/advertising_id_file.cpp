/*
 * Reads a stored identifier from a directory, and makes and stores a new one when the file is
 * missing or its trimmed text is not a UUID. A failed write costs only persistence: the reason
 * goes back through a string into the log, and the caller still gets the new identifier.
 */
#include "platform/device/internal/advertising_id_file.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/log.h"
#include "platform/device/random_uuid.h"

namespace pourly {
namespace {

constexpr const char* kFileName = "advertising_id";

std::string Trimmed(std::string text) {
  const auto space = " \t\r\n";
  const auto first = text.find_first_not_of(space);
  // Blank text has no first character to keep, and substr would throw on npos.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Written beside the final name and renamed over it, so a crash never leaves half an id.
bool WriteId(const std::filesystem::path& file, const std::string& id, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  auto temp = file;
  temp += ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << id << "\n";
    // Closing flushes the buffer, so the test below also catches a write that fails only at the
    // end, as on a full disk, before the rename replaces the old file.
    out.close();
    if (!out) {
      why = "cannot write " + temp.string();
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    why = ec.message();
    // This call overwrites ec, so the reason is copied out first.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

std::string LoadOrCreateAdvertisingId(const std::filesystem::path& dir) {
  const auto file = dir / kFileName;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::ifstream in(file);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    std::string id = Trimmed(text.str());
    if (in && IsUuidText(id)) return id;
    Log::Error("device: " + file.string() +
               " does not hold an advertising identifier; a new one replaces it");
  }
  std::string id = NewRandomUuid();
  if (std::string why; !WriteId(file, id, why)) {
    Log::Error("device: cannot keep the advertising identifier in " + file.string() + ": " + why +
               "; it lasts for this run only");
  }
  return id;
}

}  // namespace pourly
