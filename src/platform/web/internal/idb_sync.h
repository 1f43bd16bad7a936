#pragma once
// Keeps a folder of the page's file system in the browser's IndexedDB, so the store survives a
// reload. The page mounts it and reads it back before the game starts (web/pre.js); this writes
// it back whenever a file in it changed, one write at a time.
#include <cstdint>
#include <filesystem>
#include <string>

namespace pourly {

class IdbSync {
 public:
  explicit IdbSync(std::filesystem::path folder);
  // Starts a write when something changed since the last one and none is under way.
  void AfterFrame();
  // Starts a write even when nothing seems changed (the page is being hidden or closed).
  void Now();

 private:
  std::string Signature() const;

  std::filesystem::path folder_;
  std::string written_;
};

}  // namespace pourly
