#pragma once
// A database file that SQLite calls damaged is set aside under a dated name, never over an
// older copy, so whatever it held can still be recovered by hand.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace pourly {

// Copies kept of one file: the first, which most likely holds the player's real data, and the
// newest ones. A file that keeps going bad cannot fill the disk.
inline constexpr size_t kKeptDamagedCopies = 5;

// SQLite's verdict when it calls `file` damaged or not a database. Empty when the file is
// sound, missing, or cannot be read now (a lock, a closed folder): nothing to set aside.
std::optional<std::string> DamageOf(const std::filesystem::path& file);

// Renames `file` (with its write-ahead log) to "<file>.corrupt-<UTC time>" and returns that
// name, first removing the second-oldest copies beyond the bound. Throws
// std::filesystem::filesystem_error when the file cannot be renamed.
std::filesystem::path SetAside(
    const std::filesystem::path& file,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace pourly
