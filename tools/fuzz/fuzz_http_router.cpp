// The backend's router on any path, against the patterns the server registers and against
// patterns from the input: a fit must spell the path back from its pattern and captures.
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "server/http_router.h"

using namespace pourly;

namespace {

// The pattern with each "{}" and the final "**" replaced by its capture.
std::string Spell(std::string_view pattern, const std::vector<std::string>& captures) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const std::string_view here = pattern.substr(i, 2);
    if (here == "{}" || here == "**") {
      if (next == captures.size()) __builtin_trap();
      const std::string& piece = captures[next++];
      if (here == "{}" && (piece.empty() || piece.find('/') != std::string::npos)) __builtin_trap();
      out += piece;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  if (next != captures.size()) __builtin_trap();
  return out;
}

void Check(std::string_view pattern, std::string_view path) {
  std::vector<std::string> captures;
  if (server::Router::Match(pattern, path, &captures) && Spell(pattern, captures) != path) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto pieces = fuzz::Pieces(fuzz::AsText(data, size));
  const std::string_view path = pieces.back();
  for (const char* pattern :
       {"/video_games/production/{}", "/video_games/topscore/{}", "/video_games/score/save",
        "/vast/{}", "/ads/{}.mp3", "/ipAddress", "/generate_204", "/**"}) {
    Check(pattern, path);
  }
  if (pieces.size() > 1) {
    server::Router router;
    try {
      router.Get(std::string(pieces[0]), [](const server::HttpRequest&, server::HttpAnswer&) {});
    } catch (const std::invalid_argument&) {
      return 0;
    }
    Check(pieces[0], path);
  }
  return 0;
}
