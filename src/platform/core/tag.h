#pragma once
// An object's tag, interned: objects hold a small number, so comparing tags where it happens
// all the time (a drop's every contact) compares numbers, not text. The names live in the
// engine's registry of tags for the life of the program.
#include <cstdint>
#include <string>
#include <string_view>

namespace pourly {

class Tag {
 public:
  Tag() = default;  // "Untagged"
  explicit Tag(std::string_view name);

  const std::string& name() const;
  bool operator==(const Tag&) const = default;

 private:
  uint32_t id_ = 0;
};

}  // namespace pourly
