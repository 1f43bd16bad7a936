// The top-score answer, read as the top-score handler reads it.
#include <stdexcept>

#include "backend/backend_text.h"
#include "fuzz_input.h"

using namespace pourly;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  if (backend_text::IsEmptyLeaderboardAnswer(text)) return 0;
  fuzz::Refusing<std::runtime_error>(
      [&] { backend_text::ParseLeaderboard(text, [](const std::string&) {}); });
  fuzz::Refusing<std::runtime_error>([&] {
    std::int32_t value = backend_text::ParseInt32(text);
    // A number read back from its own decimal text must not change.
    if (backend_text::ParseInt32(std::to_string(value)) != value) __builtin_trap();
  });
  return 0;
}
