#pragma once
// Which of the 32 layers collide with which. Everything collides unless the build
// list's "collision" member names the pair:
//   "collision": [["Gas", "Water"], ["UI", "Default"]]
// each entry a pair of layer names (or numbers 0..31) that never touch.
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace pourly {

struct BuildConfig;

class CollisionMatrix {
 public:
  CollisionMatrix() { rows_.fill(~0u); }

  bool Collides(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (rows_[a] >> b) & 1u;
  }
  void SetIgnore(int a, int b, bool ignore);

  // Reads the "collision" member of a build list (absent: all collide). Throws
  // std::runtime_error naming `where` and the entry at fault.
  static CollisionMatrix FromBuild(const BuildConfig& build, const std::string& where);

 private:
  std::array<uint32_t, 32> rows_;
};

}  // namespace pourly
