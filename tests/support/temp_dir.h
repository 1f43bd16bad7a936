#pragma once
// A fresh folder of its own under the system's temporary folder, removed with its contents,
// so tests of checkouts running at once never meet.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace pourly {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pourly-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A folder of this test process's own, made on first use and removed when the process ends.
inline const std::filesystem::path& ProcessTempDir() {
  static const TempDir dir;
  return dir.path();
}

}  // namespace pourly
