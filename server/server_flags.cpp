#include "server/server_flags.h"

#include <optional>

namespace pourly::server {
namespace {

int ParsePort(const std::string& text) {
  if (text.empty() || text.size() > 5) throw FlagError("--port needs a number 0 to 65535");
  int port = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') throw FlagError("--port needs a number 0 to 65535, not " + text);
    port = port * 10 + (c - '0');
  }
  if (port > 65535) throw FlagError("--port needs a number 0 to 65535, not " + text);
  return port;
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
        name != "--ads-dir") {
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
      flags.options.port = ParsePort(*value);
    } else if (name == "--ads") {
      const auto mode = ParseAdsMode(*value);
      if (!mode) throw FlagError("--ads needs normal, empty or none, not \"" + *value + "\"");
      flags.options.ads = *mode;
    } else if (name == "--ads-dir") {
      if (value->empty()) throw FlagError("--ads-dir needs a folder");
      flags.options.adsDir = *value;
    } else {
      if (value->empty()) throw FlagError("--db needs a file name");
      flags.options.dbPath = *value;
    }
  }
  return flags;
}

}  // namespace pourly::server
