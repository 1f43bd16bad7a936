#pragma once
// Command-line flags of pourly-server.
#include <stdexcept>
#include <string>
#include <vector>

#include "server/backend_server.h"

namespace pourly::server {

class FlagError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ServerFlags {
  BackendServer::Options options;
  bool help = false;
};

// --host ADDR, --port N, --db FILE|URL, --ads normal|empty|none, --ads-dir DIR,
// --uploads-per-minute N, --upload-burst N, --registrations-per-minute N,
// --registration-burst N, --devices-per-address N, --name-cooldown S,
// --ad-free-wins N, --ad-interval S, the connection limits
// (--request-timeout S, --max-header-bytes N, --max-headers N,
// --connections-per-address N, --max-connections N, --listen-backlog N), --web DIR,
// also as --flag=value, and --help.
// Throws FlagError with a one-line reason.
ServerFlags ParseServerFlags(const std::vector<std::string>& args);

inline constexpr const char* kServerUsage =
    "usage: pourly-server [--host ADDR] [--port N] [--db FILE|URL] [--ads normal|empty|none]\n"
    "                     [--ads-dir DIR] [--uploads-per-minute N] [--upload-burst N]\n"
    "                     [--registrations-per-minute N] [--registration-burst N]\n"
    "                     [--devices-per-address N] [--name-cooldown S]\n"
    "                     [--ad-free-wins N] [--ad-interval S]\n"
    "                     [--request-timeout S] [--max-header-bytes N] [--max-headers N]\n"
    "                     [--connections-per-address N] [--max-connections N]\n"
    "                     [--listen-backlog N] [--web DIR] [--help]\n"
    "       pourly-server admin [--db FILE|URL] COMMAND (pourly-server admin --help)";

}  // namespace pourly::server
