#include "platform/host/flags.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

#include "platform/settings.h"

namespace pourly {

const char* const kUsage =
    "usage: pourly [--headless] [--scene NAME] [--replay FILE] [--frames N] [--data-dir DIR]\n"
    "              [--assets DIR] [--record FILE] [--screenshot FILE.png] [--check-levels]\n"
    "              [--size WIDTHxHEIGHT] [--seed N] [--backend-url URL] [--ip-lookup-url URL]\n"
    "              [--device-registry-url URL] [--volume 0-15] [--probe-url URL] [--push-app-id "
    "ID]\n"
    "              [--pin-levels] [--edit N] [--dev] [--http-timeout-ms N] [--wait-network]\n"
    "              [--continuous swept|box2d] [--audit-physics [--strokes N] [--levels A-B,C]\n"
    "              [--jobs N]] [--help]";

namespace {

int parseInt(const std::string& flag, const std::string& v, int lo, int hi) {
  int out = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (ec != std::errc() || p != v.data() + v.size() || out < lo || out > hi)
    throw FlagError(flag + ": expected a whole number from " + std::to_string(lo) + " to " +
                    std::to_string(hi) + ", got \"" + v + "\"");
  return out;
}

// The settings' own check, so that a bad address stops the run with the flag's name.
std::string parseUrl(const std::string& flag, const std::string& v) {
  try {
    return CheckBaseUrl(flag, v);
  } catch (const SettingsError& e) {
    throw FlagError(e.what());
  }
}

}  // namespace

ParsedFlags ParseFlags(const std::vector<std::string>& args) {
  ParsedFlags out;
  HostOptions& o = out.options;
  if (const char* a = std::getenv("POURLY_ASSETS"); a && *a) o.assets = a;

  using Setter = std::function<void(const std::string& flag, const std::string& value)>;
  const std::map<std::string, Setter> valued = {
      {"--scene", [&](auto&, auto& v) { o.scene = v; }},
      {"--edit",
       [&](auto& f, auto& v) {
         parseInt(f, v, 1, 99999);  // a level's number, nothing else
         o.edit = v;
       }},
      {"--replay", [&](auto&, auto& v) { o.replay = v; }},
      {"--frames", [&](auto& f, auto& v) { o.frames = parseInt(f, v, 0, 100000000); }},
      {"--data-dir", [&](auto&, auto& v) { o.dataDir = v; }},
      {"--assets", [&](auto&, auto& v) { o.assets = v; }},
      {"--record", [&](auto&, auto& v) { o.record = v; }},
      {"--screenshot", [&](auto&, auto& v) { o.screenshot = v; }},
      {"--seed",
       [&](auto& f, auto& v) {
         o.seed = static_cast<uint32_t>(parseInt(f, v, 0, 2147483647));
         o.seedGiven = true;
       }},
      {"--continuous",
       [&](auto& f, auto& v) {
         if (v != "swept" && v != "box2d")
           throw FlagError(f + ": expected swept or box2d, got \"" + v + "\"");
         o.continuous = v;
       }},
      {"--strokes", [&](auto& f, auto& v) { o.strokes = parseInt(f, v, 0, 100000); }},
      {"--jobs", [&](auto& f, auto& v) { o.jobs = parseInt(f, v, 1, 256); }},
      {"--levels",
       [&](auto& f, auto& v) {
         o.levels.clear();
         for (size_t at = 0; at <= v.size();) {
           const size_t comma = std::min(v.find(',', at), v.size());
           const std::string item = v.substr(at, comma - at);
           const auto dash = item.find('-');
           const int a = parseInt(f, item.substr(0, dash), 1, 99999);
           const int b =
               dash == std::string::npos ? a : parseInt(f, item.substr(dash + 1), 1, 99999);
           if (b < a) throw FlagError(f + ": expected A-B with A at most B, got \"" + item + "\"");
           o.levels.emplace_back(a, b);
           at = comma + 1;
         }
       }},
      {"--size",
       [&](auto& f, auto& v) {
         auto x = v.find('x');
         if (x == std::string::npos)
           throw FlagError(f + ": expected WIDTHxHEIGHT, got \"" + v + "\"");
         o.width = parseInt(f, v.substr(0, x), 90, 8192);
         o.height = parseInt(f, v.substr(x + 1), 160, 8192);
       }},
      {"--backend-url", [&](auto& f, auto& v) { o.backendUrl = parseUrl(f, v); }},
      {"--ip-lookup-url", [&](auto& f, auto& v) { o.ipLookupUrl = parseUrl(f, v); }},
      {"--device-registry-url", [&](auto& f, auto& v) { o.deviceRegistryUrl = parseUrl(f, v); }},
      {"--volume", [&](auto& f, auto& v) { o.volume = parseInt(f, v, 0, 15); }},
      // Checked with the settings: a probe address keeps its path as given.
      {"--probe-url", [&](auto&, auto& v) { o.probeUrl = v; }},
      {"--push-app-id", [&](auto&, auto& v) { o.pushAppId = v; }},
      {"--http-timeout-ms",
       [&](auto& f, auto& v) { o.httpTimeoutMs = parseInt(f, v, 1, 3600000); }},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inlineValue;
    if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    if (flag == "--headless" || flag == "--check-levels" || flag == "--pin-levels" ||
        flag == "--help" || flag == "-h" || flag == "--dev" || flag == "--wait-network" ||
        flag == "--audit-physics") {
      if (inlineValue) throw FlagError(flag + " takes no value");
      if (flag == "--headless")
        o.headless = true;
      else if (flag == "--dev")
        o.dev = true;
      else if (flag == "--wait-network")
        o.waitNetwork = true;
      else if (flag == "--check-levels")
        o.checkLevels = true;
      else if (flag == "--pin-levels")
        o.pinLevels = true;
      else if (flag == "--audit-physics")
        o.auditPhysics = true;
      else
        out.help = true;
      continue;
    }
    auto it = valued.find(flag);
    if (it == valued.end()) throw FlagError("unknown flag \"" + args[i] + "\"");
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else {
      if (i + 1 >= args.size()) throw FlagError(flag + " needs a value");
      value = args[++i];
    }
    if (value.empty()) throw FlagError(flag + " needs a value");
    it->second(flag, value);
  }
  return out;
}

}  // namespace pourly
