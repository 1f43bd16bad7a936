#pragma once
// The flags of a game running on a web page, read from the page's address. The page's query
// names a few of the command line's flags by their short names:
//   scene=NAME  replay=FILE  frames=N  seed=N  volume=N  dev=1  backend=URL
// e.g. "?scene=1&replay=/assets/solutions/1.json". Other keys are left to the page. Every
// service address defaults to the backend, which defaults to the page's own origin, since a
// page cannot run a server of its own; the connectivity probe asks the backend too.
#include <string>
#include <string_view>
#include <vector>

namespace pourly {

// Command-line flags for ParseAppFlags (app_flags.h), which checks the values. `query` may start
// with
// "?"; its values are percent-decoded ("+" is a space).
std::vector<std::string> PageFlags(std::string_view query, std::string_view origin);

}  // namespace pourly
