#include "platform/core/class_wide.h"

#include <vector>

namespace pourly {
namespace {

// Made on first use, so registrations from other files' constants find it whatever the order
// in which those files start.
std::vector<ClassWideState::Reset>& resets() {
  static std::vector<ClassWideState::Reset> list;
  return list;
}

}  // namespace

bool ClassWideState::Register(Reset reset) {
  resets().push_back(reset);
  return true;
}

void ClassWideState::ResetAll() {
  for (Reset reset : resets()) reset();
}

}  // namespace pourly
