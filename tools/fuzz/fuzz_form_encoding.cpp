// The form bodies the client sends: whatever the fields hold, the body must read back as them.
#include <string>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "platform/net/form_encoding.h"

using namespace pourly;

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // upper-case digits are not what we send
}

// Decodes one encoded key or value; false when it holds a byte that should have been escaped.
bool Decode(std::string_view encoded, std::string& out) {
  for (size_t i = 0; i < encoded.size(); ++i) {
    char c = encoded[i];
    if (c == '%') {
      if (i + 2 >= encoded.size()) return false;
      int high = HexValue(encoded[i + 1]);
      int low = HexValue(encoded[i + 2]);
      if (high < 0 || low < 0) return false;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto pieces = fuzz::Pieces(fuzz::AsText(data, size));
  std::vector<std::pair<std::string, std::string>> fields;
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    fields.emplace_back(std::string(pieces[i]), std::string(pieces[i + 1]));
  }
  std::string body = EncodeForm(fields);
  size_t start = 0;
  for (const auto& [key, value] : fields) {
    size_t end = body.find('&', start);
    std::string_view pair = std::string_view(body).substr(start, end - start);
    size_t equals = pair.find('=');
    std::string readKey, readValue;
    if (equals == std::string_view::npos || !Decode(pair.substr(0, equals), readKey) ||
        !Decode(pair.substr(equals + 1), readValue) || readKey != key || readValue != value) {
      __builtin_trap();
    }
    start = end == std::string::npos ? body.size() : end + 1;
  }
  if (start < body.size()) __builtin_trap();
  return 0;
}
