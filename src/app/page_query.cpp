/*
 * Turns a page's query string into command-line flags, pair by pair in the order written, and
 * appends the service addresses last because a backend key anywhere in the query changes them.
 */
#include "app/page_query.h"

#include <map>

#include "base/percent_decoding.h"

namespace pourly {
namespace {

// A malformed escape stays as it was written, as browsers leave it.
std::string Decode(std::string_view text) {
  return PercentDecoded(text, PlusSign::Space);
}

const std::map<std::string, std::string, std::less<>>& FlagOfKey() {
  static const std::map<std::string, std::string, std::less<>> flags = {
      {"scene", "--scene"}, {"replay", "--replay"}, {"frames", "--frames"},
      {"seed", "--seed"},   {"volume", "--volume"}, {"backend", "--backend-url"}};
  return flags;
}

}  // namespace

std::vector<std::string> PageFlags(std::string_view query, std::string_view origin) {
  if (query.starts_with('?')) query.remove_prefix(1);
  std::vector<std::string> flags;
  std::string backend(origin);
  while (!query.empty()) {
    size_t end = query.find('&');
    std::string_view pair = query.substr(0, end);
    // At the last pair `end` is npos, and npos + 1 wraps to 0, which would keep the same query and
    // loop forever.
    query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
    size_t eq = pair.find('=');
    // Decoding waits until the pair is split, so "replay=a%26b" yields the value "a&b".
    std::string key = Decode(pair.substr(0, eq));
    std::string value = eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1));
    if (key == "dev") {
      // A bare "dev" has an empty value and so turns the flag on.
      if (value != "0" && value != "false") flags.push_back("--dev");
      continue;
    }
    auto it = FlagOfKey().find(key);
    if (it == FlagOfKey().end()) continue;
    if (key == "backend") {
      // A later backend replaces an earlier one.
      backend = value;
      continue;
    }
    flags.push_back(it->second + "=" + value);
  }
  while (backend.ends_with('/')) backend.pop_back();
  for (const char* flag : {"--backend-url=", "--ip-lookup-url=", "--device-registry-url="})
    flags.push_back(flag + backend);
  flags.push_back("--probe-url=" + backend + "/generate_204");
  return flags;
}

}  // namespace pourly
