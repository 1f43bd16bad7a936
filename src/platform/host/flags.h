#pragma once
// The hosts' command line. A program adds flags of its own; unknown flags and bad values throw
// FlagError with a one-line reason, which the program prints before exiting with code 2.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/host_options.h"

namespace pourly {

struct FlagError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A flag of the program's own: a switch (`takesValue` false: `set` gets an empty value) or a
// flag with a value, which `set` checks and keeps (throwing FlagError when it is bad).
struct ProgramFlag {
  std::string name;
  bool takesValue = true;
  std::function<void(const std::string& flag, const std::string& value)> set;
};

struct ParsedFlags {
  HostOptions options;
  bool help = false;
};

// Flags take "--flag value" or "--flag=value"; `programFlags` are read beside the hosts' own.
// What no flag sets keeps its value in `defaults` (the program's, e.g. its assets folder).
ParsedFlags ParseFlags(const std::vector<std::string>& args,
                       const std::vector<ProgramFlag>& programFlags = {},
                       const HostOptions& defaults = {});

// A whole number from `lo` to `hi`, or FlagError naming `flag`.
int ParseFlagInt(const std::string& flag, const std::string& value, int lo, int hi);

}  // namespace pourly
