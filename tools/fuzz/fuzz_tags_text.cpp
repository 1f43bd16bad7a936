// The game-data answer with its two ad-tag lists, read as both game-data handlers read it.
#include <stdexcept>

#include "backend/backend_text.h"
#include "fuzz_input.h"

using namespace pourly;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  fuzz::Refusing<std::runtime_error>([&] { backend_text::RequireGameEntry(text); });
  fuzz::Refusing<std::runtime_error>([&] { backend_text::ReadRegularTags(text); });
  fuzz::Refusing<std::runtime_error>([&] { backend_text::ReadRewardTags(text); });
  // Unescaping output that holds no backslash must give it back unchanged.
  fuzz::Refusing<std::runtime_error>([&] {
    std::string once = backend_text::UnescapeJson(text);
    if (once.find('\\') == std::string::npos && backend_text::UnescapeJson(once) != once) {
      __builtin_trap();
    }
  });
  return 0;
}
