/*
 * Turns argument strings into HostOptions through two tables of setters, one for flags with a
 * value and one for switches. ParseFlags starts from a copy of the defaults, adds the program's
 * own flags to the tables and walks the arguments in order, so a repeated host flag keeps its last
 * value. An unknown flag or bad value throws, and no partly filled result is returned.
 */
#include "platform/host/flags.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

namespace pourly {

int ParseFlagInt(const std::string& flag, const std::string& v, int lo, int hi) {
  int out = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // from_chars stops at the first character that does not fit, so "12px" parses as 12 and fails
  // the end check; overflow arrives in ec.
  if (ec != std::errc() || p != v.data() + v.size() || out < lo || out > hi)
    throw FlagError(flag + ": expected a whole number from " + std::to_string(lo) + " to " +
                    std::to_string(hi) + ", got \"" + v + "\"");
  return out;
}

namespace {

using Setter = std::function<void(const std::string& flag, const std::string& value)>;

// The setters hold references into o, so it must outlive the map.
std::map<std::string, Setter> HostFlags(HostOptions& o) {
  return {
      {"--scene", [&](auto&, auto& v) { o.scene = v; }},
      {"--replay", [&](auto&, auto& v) { o.replay = v; }},
      {"--frames", [&](auto& f, auto& v) { o.frames = ParseFlagInt(f, v, 0, 100000000); }},
      {"--data-dir", [&](auto&, auto& v) { o.dataDir = v; }},
      {"--assets", [&](auto&, auto& v) { o.assets = v; }},
      {"--record", [&](auto&, auto& v) { o.record = v; }},
      {"--screenshot", [&](auto&, auto& v) { o.screenshot = v; }},
      {"--seed",
       [&](auto& f, auto& v) {
         o.seed = static_cast<uint32_t>(ParseFlagInt(f, v, 0, 2147483647));
         o.seedGiven = true;
       }},
      {"--continuous",
       [&](auto& f, auto& v) {
         if (v != "swept" && v != "box2d")
           throw FlagError(f + ": expected swept or box2d, got \"" + v + "\"");
         o.continuous = v;
       }},
      {"--size",
       [&](auto& f, auto& v) {
         auto x = v.find('x');
         if (x == std::string::npos)
           throw FlagError(f + ": expected WIDTHxHEIGHT, got \"" + v + "\"");
         // "720x1280" gives 720 and 1280; in "720x12x3" the rest, "12x3", is refused as a number.
         o.width = ParseFlagInt(f, v.substr(0, x), 90, 8192);
         o.height = ParseFlagInt(f, v.substr(x + 1), 160, 8192);
       }},
      {"--volume", [&](auto& f, auto& v) { o.volume = ParseFlagInt(f, v, 0, 15); }},
      {"--http-timeout-ms",
       [&](auto& f, auto& v) { o.httpTimeoutMs = ParseFlagInt(f, v, 1, 3600000); }},
  };
}

}  // namespace

ParsedFlags ParseFlags(const std::vector<std::string>& args,
                       const std::vector<ProgramFlag>& programFlags, const HostOptions& defaults) {
  ParsedFlags out{defaults};
  HostOptions& o = out.options;

  std::map<std::string, Setter> valued = HostFlags(o);
  std::map<std::string, Setter> switches = {
      {"--headless", [&](auto&, auto&) { o.headless = true; }},
      {"--wait-network", [&](auto&, auto&) { o.waitNetwork = true; }},
      {"--help", [&](auto&, auto&) { out.help = true; }},
      {"-h", [&](auto&, auto&) { out.help = true; }},
  };
  // A program flag named like a host flag of the same kind replaces its setter.
  for (const ProgramFlag& p : programFlags) (p.takesValue ? valued : switches)[p.name] = p.set;

  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inlineValue;
    // Only the first "=" splits, so "--scene=a=b" carries the value "a=b".
    if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    if (auto sw = switches.find(flag); sw != switches.end()) {
      if (inlineValue) throw FlagError(flag + " takes no value");
      sw->second(flag, "");
      continue;
    }
    auto it = valued.find(flag);
    if (it == valued.end()) throw FlagError("unknown flag \"" + args[i] + "\"");
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else {
      if (i + 1 >= args.size()) throw FlagError(flag + " needs a value");
      // Steps past the value so the loop does not read it as a flag.
      value = args[++i];
    }
    // Catches "--scene=" as well as an empty separate argument.
    if (value.empty()) throw FlagError(flag + " needs a value");
    it->second(flag, value);
  }
  return out;
}

}  // namespace pourly
