#include "server/server_flags.h"

#include <optional>

namespace pourly::server {
namespace {

// Decimal digits only, no longer than `max` written out, `min` to `max`.
int ParseNumber(const std::string& flag, const std::string& text, int min, int max) {
  const std::string need =
      flag + " needs a number " + std::to_string(min) + " to " + std::to_string(max);
  if (text.empty()) throw FlagError(need);
  if (text.size() > std::to_string(max).size()) throw FlagError(need + ", not " + text);
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') throw FlagError(need + ", not " + text);
    n = n * 10 + (c - '0');
  }
  if (n < min || n > max) throw FlagError(need + ", not " + text);
  return n;
}

}  // namespace

ServerFlags ParseServerFlags(const std::vector<std::string>& args) {
  ServerFlags flags;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "--help" || name == "-h") {
      if (value) throw FlagError("--help takes no value");
      flags.help = true;
      continue;
    }
    if (name != "--host" && name != "--port" && name != "--db" && name != "--ads" &&
        name != "--ads-dir" && name != "--uploads-per-minute" && name != "--upload-burst" &&
        name != "--web") {
      throw FlagError("unknown flag " + name);
    }
    if (!value) {
      if (i + 1 >= args.size()) throw FlagError(name + " needs a value");
      value = args[++i];
    }
    if (name == "--host") {
      if (value->empty()) throw FlagError("--host needs an address");
      flags.options.host = *value;
    } else if (name == "--port") {
      flags.options.port = ParseNumber(name, *value, 0, 65535);
    } else if (name == "--ads") {
      const auto mode = ParseAdsMode(*value);
      if (!mode) throw FlagError("--ads needs normal, empty or none, not \"" + *value + "\"");
      flags.options.ads = *mode;
    } else if (name == "--ads-dir") {
      if (value->empty()) throw FlagError("--ads-dir needs a folder");
      flags.options.adsDir = *value;
    } else if (name == "--web") {
      if (value->empty()) throw FlagError("--web needs a folder");
      flags.options.webDir = *value;
    } else if (name == "--uploads-per-minute") {
      flags.options.uploadLimit.perMinute = ParseNumber(name, *value, 0, 100000);
    } else if (name == "--upload-burst") {
      flags.options.uploadLimit.burst = ParseNumber(name, *value, 1, 100000);
    } else {
      if (value->empty()) throw FlagError("--db needs a file name");
      flags.options.dbPath = *value;
    }
  }
  return flags;
}

}  // namespace pourly::server
