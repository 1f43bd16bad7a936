#pragma once
// The named layers of the build list, for game code.
#include <string_view>

namespace pourly {

class LayerMask {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unknown
};

}  // namespace pourly
