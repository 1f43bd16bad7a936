#pragma once
// The pourly command line. Unknown flags and bad values throw FlagError with a
// one-line reason; the program prints it and exits with code 2.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/host_options.h"

namespace pourly {

struct FlagError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ParsedFlags {
  HostOptions options;
  bool help = false;
};

// Flags take "--flag value" or "--flag=value". POURLY_ASSETS sets the assets
// folder when --assets is not given.
ParsedFlags ParseFlags(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace pourly
