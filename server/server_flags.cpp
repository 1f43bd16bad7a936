/*
 * Walks the argument list once and fills a ServerFlags, throwing FlagError at the first argument
 * it cannot accept. Most numeric flags live in two tables that pair a name with a range and a way
 * to reach the field, so one lookup and one ParseNumber call handle them; the remaining flags have
 * branches of their own in ParseServerFlags. Values start from the defaults in
 * BackendServer::Options, and a flag given twice keeps the later value.
 */
#include "server/server_flags.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "server/database_url.h"

namespace pourly::server {
namespace {

// Decimal digits only, no longer than `max` written out, `min` to `max`.
int ParseNumber(const std::string& flag, const std::string& text, int min, int max) {
  const std::string need =
      flag + " needs a number " + std::to_string(min) + " to " + std::to_string(max);
  if (text.empty()) throw FlagError(need);
  // Bounding the length also bounds leading zeros: with a max of 65535, "00080" reads as 80 but
  // "000080" is refused.
  if (text.size() > std::to_string(max).size()) throw FlagError(need + ", not " + text);
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops at the first character that is no digit, so "80x" is caught by `end` falling
  // short. The test for '-' is there for "-0", which parses to 0 and would pass a min of 0.
  if (error != std::errc() || end != text.data() + text.size() || text[0] == '-' || n < min ||
      n > max) {
    throw FlagError(need + ", not " + text);
  }
  return n;
}

// The connection limits, all plain numbers.
struct LimitFlag {
  const char* name;
  int min;
  int max;
  int HttpLimits::*field;
};
constexpr LimitFlag kLimitFlags[] = {
    {"--request-timeout", 1, 3600, &HttpLimits::requestTimeoutSeconds},
    {"--max-header-bytes", 1024, 1024 * 1024, &HttpLimits::maxHeaderBytes},
    {"--max-headers", 1, 10000, &HttpLimits::maxHeaders},
    {"--connections-per-address", 0, 100000, &HttpLimits::connectionsPerAddress},
    {"--max-connections", 1, 100000, &HttpLimits::maxConnections},
    {"--listen-backlog", 1, 65535, &HttpLimits::listenBacklog},
};

const LimitFlag* FindLimitFlag(const std::string& name) {
  for (const auto& flag : kLimitFlags) {
    if (name == flag.name) return &flag;
  }
  return nullptr;
}

// The limits on writes and ads, plain numbers too.
struct WriteFlag {
  const char* name;
  int min;
  int max;
  // A function rather than a pointer to member, because some targets sit one struct deeper, as
  // registrationLimit.burst does, and a member pointer of Options cannot name those.
  int& (*field)(BackendServer::Options&);
};
constexpr WriteFlag kWriteFlags[] = {
    {"--registrations-per-minute", 0, 100000,
     [](BackendServer::Options& o) -> int& { return o.registrationLimit.perMinute; }},
    {"--registration-burst", 1, 100000,
     [](BackendServer::Options& o) -> int& { return o.registrationLimit.burst; }},
    {"--devices-per-address", 1, 1000000,
     [](BackendServer::Options& o) -> int& { return o.devicesPerAddress; }},
    {"--name-cooldown", 0, 86400,
     [](BackendServer::Options& o) -> int& { return o.nameCooldownSeconds; }},
    {"--ad-free-wins", 0, 1000000,
     [](BackendServer::Options& o) -> int& { return o.adCap.freeRequests; }},
    {"--ad-interval", 0, 86400,
     [](BackendServer::Options& o) -> int& { return o.adCap.intervalSeconds; }},
};

const WriteFlag* FindWriteFlag(const std::string& name) {
  for (const auto& flag : kWriteFlags) {
    if (name == flag.name) return &flag;
  }
  return nullptr;
}

}  // namespace

ServerFlags ParseServerFlags(const std::vector<std::string>& args) {
  ServerFlags flags;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--db=a=b" gives the value "a=b". A single-dash argument is
    // not split, which leaves "-h=1" an unknown flag.
    if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "--help" || name == "-h") {
      if (value) throw FlagError("--help takes no value");
      // Parsing goes on after help, so a bad flag later in the list still throws.
      flags.help = true;
      continue;
    }
    const LimitFlag* limit = FindLimitFlag(name);
    const WriteFlag* write = FindWriteFlag(name);
    // Checked before a value is fetched, so an unknown flag at the end of the list is reported as
    // unknown, not as lacking a value. A new flag outside the tables needs its name here and a
    // branch below; without the branch its value would be stored as --db.
    if (!limit && !write && name != "--host" && name != "--port" && name != "--db" &&
        name != "--ads" && name != "--ads-dir" && name != "--uploads-per-minute" &&
        name != "--upload-burst" && name != "--web") {
      throw FlagError("unknown flag " + name);
    }
    // "--host=" counts as having a value, an empty one, and so does not swallow the next argument.
    if (!value) {
      if (i + 1 >= args.size()) throw FlagError(name + " needs a value");
      value = args[++i];
    }
    if (limit) {
      flags.options.limits.*limit->field = ParseNumber(name, *value, limit->min, limit->max);
    } else if (write) {
      write->field(flags.options) = ParseNumber(name, *value, write->min, write->max);
    } else if (name == "--host") {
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
      if (value->empty()) throw FlagError("--db needs a file name or a postgresql:// URL");
      if (IsPostgresUrl(*value)) {
        try {
          CheckPostgresUrl(*value);
        } catch (const std::invalid_argument& e) {
          // Turned into FlagError so that a bad URL reaches the caller as the same exception type
          // as other bad flags.
          throw FlagError(std::string("--db: ") + e.what());
        }
      } else if (const auto scheme = value->find("://"); scheme != std::string::npos) {
        // Some other scheme, or a misspelt one: not a file anybody means. Only
        // the scheme is repeated, since the rest may hold a password.
        throw FlagError("--db takes a file name or a postgresql:// URL, not a " +
                        value->substr(0, std::min<std::size_t>(scheme, 20)) + ":// URL");
      }
      flags.options.dbPath = *value;
    }
  }
  return flags;
}

}  // namespace pourly::server
