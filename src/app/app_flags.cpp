/*
 * Turns the command line into one AppOptions. The program's own flags form a table of name,
 * whether a value follows, and a handler that checks the value and stores it; ParseFlags is given
 * that table together with the host defaults. The handlers write through references into the
 * options object, so it has to stay in place until the parse is over.
 */
#include "app/app_flags.h"

#include <algorithm>
#include <cstdlib>

#include "settings/settings.h"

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

// The settings' own check, so that a bad address stops the run with the flag's name.
std::string ParseUrl(const std::string& flag, const std::string& v) {
  try {
    return CheckBaseUrl(flag, v);
  } catch (const SettingsError& e) {
    // ParseAppFlags promises FlagError to its callers, so the settings' exception is passed on as
    // one, with its text unchanged.
    throw FlagError(e.what());
  }
}

std::vector<std::pair<int, int>> ParseLevelRanges(const std::string& f, const std::string& v) {
  std::vector<std::pair<int, int>> levels;
  // The test is <= so that the empty item after a trailing comma still reaches ParseFlagInt: "3,"
  // gives "3" at 0 and "" at 2. When no comma is left, npos is cut to the size and `at` ends one
  // past it, which stops the loop.
  for (size_t at = 0; at <= v.size();) {
    const size_t comma = std::min(v.find(',', at), v.size());
    const std::string item = v.substr(at, comma - at);
    const auto dash = item.find('-');
    const int a = ParseFlagInt(f, item.substr(0, dash), 1, 99999);
    // A lone number is a range of itself: "1-5,9" gives {1, 5} and {9, 9}.
    const int b = dash == std::string::npos ? a : ParseFlagInt(f, item.substr(dash + 1), 1, 99999);
    if (b < a) throw FlagError(f + ": expected A-B with A at most B, got \"" + item + "\"");
    levels.emplace_back(a, b);
    at = comma + 1;
  }
  return levels;
}

std::vector<ProgramFlag> ProgramFlags(AppOptions& o) {
  auto on = [](bool& field) { return [&field](auto&, auto&) { field = true; }; };
  return {
      {"--check-levels", false, on(o.checkLevels)},
      {"--pin-levels", false, on(o.pinLevels)},
      {"--audit-physics", false, on(o.auditPhysics)},
      {"--dev", false, on(o.dev)},
      {"--edit", true,
       [&](auto& f, auto& v) {
         ParseFlagInt(f, v, 1, 99999);  // a level's number, nothing else
         o.edit = v;
       }},
      {"--strokes", true, [&](auto& f, auto& v) { o.strokes = ParseFlagInt(f, v, 0, 100000); }},
      {"--jobs", true, [&](auto& f, auto& v) { o.jobs = ParseFlagInt(f, v, 1, 256); }},
      {"--levels", true, [&](auto& f, auto& v) { o.levels = ParseLevelRanges(f, v); }},
      {"--backend-url", true, [&](auto& f, auto& v) { o.backendUrl = ParseUrl(f, v); }},
      {"--ip-lookup-url", true, [&](auto& f, auto& v) { o.ipLookupUrl = ParseUrl(f, v); }},
      {"--device-registry-url", true,
       [&](auto& f, auto& v) { o.deviceRegistryUrl = ParseUrl(f, v); }},
      // Checked with the settings: a probe address keeps its path as given.
      {"--probe-url", true, [&](auto&, auto& v) { o.probeUrl = v; }},
      {"--push-app-id", true, [&](auto&, auto& v) { o.pushAppId = v; }},
  };
}

}  // namespace

ParsedAppFlags ParseAppFlags(const std::vector<std::string>& args) {
  ParsedAppFlags out;
  HostOptions defaults;
  // The variable changes a default and nothing more, and an empty one counts as unset.
  if (const char* a = std::getenv("POURLY_ASSETS"); a && *a) defaults.assets = a;
  ParsedFlags host = ParseFlags(args, ProgramFlags(out.options), defaults);
  // The handlers have already filled the program's fields, so just the HostOptions part is
  // replaced here.
  static_cast<HostOptions&>(out.options) = host.options;
  out.help = host.help;
  return out;
}

}  // namespace pourly
