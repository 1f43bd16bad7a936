// Log lines made of server text: the escape of control bytes and the cut of long answers.
#include <algorithm>

#include "fuzz_input.h"
#include "platform/core/log.h"

using namespace pourly;

namespace {

bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7f;
  });
}

bool HasC1RangeByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c >= 0x80 && c <= 0x9f;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  std::string escaped = Log::Escape(text);
  if (HasControlByte(escaped)) __builtin_trap();
  // C1 controls are escaped too; their bytes also occur inside other characters, so a text
  // holding any of them is only held to the rule above.
  if (!HasControlByte(text) && !HasC1RangeByte(text) && escaped != text) __builtin_trap();
  // Inputs are short; repeat them past the cut so both sides of it are tried.
  std::string longer(text);
  while (!text.empty() && longer.size() <= Log::kExcerptBytes) longer += text;
  for (const std::string& whole : {std::string(text), longer}) {
    std::string excerpt = Log::Excerpt(whole);
    if (whole.size() <= Log::kExcerptBytes) {
      if (excerpt != whole) __builtin_trap();
      continue;
    }
    std::string note = "... [cut, " + std::to_string(whole.size()) + " bytes in all]";
    if (!excerpt.ends_with(note)) __builtin_trap();
    std::string kept = excerpt.substr(0, excerpt.size() - note.size());
    if (kept.size() > Log::kExcerptBytes || kept.size() + 3 < Log::kExcerptBytes) __builtin_trap();
    if (!whole.starts_with(kept)) __builtin_trap();
  }
  return 0;
}
