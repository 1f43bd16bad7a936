#pragma once
// pourly-cli: runs the game's own answer parsers and request encoders, so that
// what a real server answers can be checked against what the game would make
// of it.
#include <iosfwd>
#include <string>
#include <vector>

namespace pourly::cli {

// Exit codes: the handler would deliver a value (possibly an empty list), it
// would deliver no value, or it would fail. Bad arguments exit as kNoValue.
inline constexpr int kValue = 0;
inline constexpr int kFailed = 1;
inline constexpr int kNoValue = 2;

// Runs one command; `args` excludes the program name.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

}  // namespace pourly::cli
