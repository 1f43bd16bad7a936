// The device-identity answers (IP lookup, device registration) and the user-agent text.
#include <stdexcept>

#include "backend/backend_text.h"
#include "fuzz_input.h"

using namespace pourly;

namespace {

bool IsLowerHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The escaped text goes into an ad-tag URL: only plain characters, "+" for a space and
// "%xx" escapes with lowercase digits may be left.
bool SafeInUrl(std::string_view text) {
  static constexpr std::string_view kNeverPlain = "@&;:<>=?'/\\!#$,{}|^[]\"`() ";
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      if (i + 2 >= text.size() || !IsLowerHex(text[i + 1]) || !IsLowerHex(text[i + 2])) {
        return false;
      }
      i += 2;
    } else if (c < 0x20 || c > 0x7e || kNeverPlain.find(text[i]) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  fuzz::Refusing<std::runtime_error>([&] { backend_text::CutIpLookupAnswer(text); });
  fuzz::Refusing<std::runtime_error>([&] { backend_text::CutRegistrationAnswer(text); });
  auto pieces = fuzz::Pieces(text);
  std::string_view release = pieces.size() > 1 ? pieces[1] : std::string_view();
  if (!SafeInUrl(backend_text::FormatUserAgentString(pieces[0], release))) __builtin_trap();
  return 0;
}
