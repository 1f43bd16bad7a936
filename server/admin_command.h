#pragma once
// `pourly-server admin`: the operator's tools on the store a server uses (a
// SQLite file or the shared PostgreSQL database), run beside the servers:
// list score rows by name, address or time, remove rows, ban addresses and
// prefixes from posting. Running servers see each change at once.
#include <iosfwd>
#include <string>
#include <vector>

namespace pourly::server {

inline constexpr const char* kAdminUsage =
    "usage: pourly-server admin [--db FILE|URL] COMMAND\n"
    "  scores [FILTERS]              the score rows, oldest first: id, game, player, score,\n"
    "                                address, claimed ip, ua, time (tab-separated)\n"
    "  remove --id N [--id N ...]    removes these rows and prints them\n"
    "  remove FILTERS                removes the rows the filters match and prints them\n"
    "  ban ADDRESS[/BITS] [--reason TEXT]\n"
    "                                refuses uploads and registrations from it with 403\n"
    "  unban ADDRESS[/BITS]\n"
    "  bans                          the bans: prefix, time, reason (tab-separated)\n"
    "FILTERS: --game ID, --name NAME (exactly as stored), --address ADDRESS[/BITS],\n"
    "         --since TIME, --until TIME (UTC, 2027-01-01 or 2027-01-01T02:30:00Z)";

// `args` are the words after "admin". Returns the exit status: 0 done, 2 a bad
// command line (with the usage on `err`), 1 the store failed or there was
// nothing to do what was asked on.
int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pourly::server
