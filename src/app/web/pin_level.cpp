// A web page runs no second program, so the browser's editor leaves the pin to the desktop's
// `pourly --pin-levels --scene N`.
#include "app/pin_level.h"

namespace pourly {

int PinLevelApart(const std::string&, const std::filesystem::path&) {
  return -1;
}

}  // namespace pourly
