#include "platform/store/damaged_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/store/internal/store_database.h"

namespace pourly {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWal = "-wal";

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path out = file;
  out += std::string(suffix);
  return out;
}

// The copies of `file` set aside so far, oldest first (their names sort by time).
std::vector<fs::path> CopiesOf(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".corrupt";
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::vector<fs::path> copies;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && !name.ends_with(kWal)) copies.push_back(entry.path());
  }
  std::sort(copies.begin(), copies.end());
  return copies;
}

// "<file>.corrupt-20270101T021605Z"; more within the same second get "-002", "-003" and so on,
// numbered on from the highest, so the names still sort by time.
fs::path DatedName(const fs::path& file, std::chrono::system_clock::time_point now,
                   const std::vector<fs::path>& copies) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const fs::path base = WithSuffix(file, std::string(".corrupt-") + stamp);
  const std::string first = base.filename().string();
  int highest = 0;
  for (const auto& copy : copies) {
    const std::string name = copy.filename().string();
    if (name == first) highest = std::max(highest, 1);
    if (name.starts_with(first + "-"))
      highest = std::max(highest, std::atoi(name.c_str() + first.size() + 1));
  }
  if (highest == 0) return base;
  char counter[16];
  std::snprintf(counter, sizeof counter, "-%03d", highest + 1);
  return WithSuffix(base, counter);
}

}  // namespace

std::optional<std::string> DamageOf(const fs::path& file) {
  StoreFailure failure;
  if (FileIsSound(file.string(), failure) || !failure.fileIsBad()) return std::nullopt;
  return failure.message;
}

fs::path SetAside(const fs::path& file, std::chrono::system_clock::time_point now) {
  std::error_code ec;
  auto copies = CopiesOf(file);
  const fs::path aside = DatedName(file, now, copies);
  for (; copies.size() >= kKeptDamagedCopies; copies.erase(copies.begin() + 1)) {
    fs::remove(copies[1], ec);
    fs::remove(WithSuffix(copies[1], kWal), ec);
  }
  fs::rename(file, aside);
  // The log belongs to the file it was written for; the shared-memory index is rebuilt.
  if (fs::exists(WithSuffix(file, kWal), ec))
    fs::rename(WithSuffix(file, kWal), WithSuffix(aside, kWal), ec);
  fs::remove(WithSuffix(file, "-shm"), ec);
  return aside;
}

}  // namespace pourly
