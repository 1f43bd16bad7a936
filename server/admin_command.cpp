/*
 * Runs the operator's commands on the server's store: listing and removing scores, and adding,
 * lifting and listing bans. RunAdmin parses the words, checks the command and the database file,
 * and only then opens the store and hands over to Run. Run checks each command's options with
 * Allow before it reads or changes anything. Mistakes in the command line travel as UsageError
 * from wherever they are found up to RunAdmin, which turns them into exit code 2 with the usage
 * text; other failures give 1.
 */
#include "server/admin_command.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "server/address_prefix.h"
#include "server/backend_store.h"
#include "server/database_url.h"

namespace pourly::server {
namespace {

// Kept apart from other runtime errors so that RunAdmin can answer it with the usage text and exit
// code 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AdminArgs {
  std::string db = "pourly-server.db";
  std::string command;
  std::vector<std::string> words;  // the command's plain arguments
  // A multimap, because remove accepts --id many times; options meant to be single are checked by
  // One when they are read.
  std::multimap<std::string, std::string> options;
};

// Every option takes a value, as --name VALUE or --name=VALUE.
AdminArgs ParseArgs(const std::vector<std::string>& args) {
  AdminArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string word = args[i];
    if (!word.starts_with("--")) {
      if (parsed.command.empty()) {
        parsed.command = word;
      } else {
        parsed.words.push_back(word);
      }
      continue;
    }
    std::string value;
    // Split at the first "=", so --reason=a=b gives the value "a=b".
    if (const auto eq = word.find('='); eq != std::string::npos) {
      value = word.substr(eq + 1);
      word = word.substr(0, eq);
    } else if (i + 1 < args.size()) {
      // The next word is taken as the value whatever it looks like: "--name --game" looks for a
      // player called "--game".
      value = args[++i];
    } else {
      throw UsageError(word + " needs a value");
    }
    if (word == "--db") {
      if (value.empty()) throw UsageError("--db needs a file name or a postgresql:// URL");
      parsed.db = value;
    } else {
      parsed.options.emplace(word, value);
    }
  }
  if (parsed.command.empty()) throw UsageError("no command");
  return parsed;
}

// Refuses options outside `names` and any other number of plain arguments than `words`. ParseArgs
// accepts every option name, so a misspelt filter is caught here rather than ignored, which for
// remove would widen the selection.
void Allow(const AdminArgs& args, std::initializer_list<const char*> names, std::size_t words) {
  for (const auto& [name, value] : args.options) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      throw UsageError(args.command + " takes no " + name);
    }
  }
  if (args.words.size() != words) {
    throw UsageError(args.command + " takes " + std::to_string(words) + " plain argument" +
                     (words == 1 ? "" : "s"));
  }
}

// The option's value, or nothing when it is absent. A repeated option is an error, since picking
// one of its values would silently drop the other.
std::optional<std::string> One(const AdminArgs& args, const std::string& name) {
  const auto count = args.options.count(name);
  if (count == 0) return std::nullopt;
  if (count > 1) throw UsageError(name + " given more than once");
  return args.options.find(name)->second;
}

// Reads the whole text as a decimal number of at least 1. "5x", "+5", "0" and a value too large
// for 64 bits are all refused.
std::int64_t Number(const std::string& flag, const std::string& text) {
  std::int64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || n < 1) {
    throw UsageError(flag + " needs a positive number, not \"" + text + "\"");
  }
  return n;
}

// 2027-01-01, optionally with THH:MM, :SS, fractions and Z: compared as text
// with the stored times, which have every part.
std::string Time(const std::string& flag, const std::string& text) {
  const std::string shape = "dddd-dd-ddTdd:dd:dd";
  // Ten characters are the date alone. The loop compares as much of the shape as the text has, so
  // "2027-01-01T02:30" passes; from the twentieth character on, only the character set below is
  // checked.
  bool ok = text.size() >= 10;
  for (std::size_t i = 0; ok && i < text.size() && i < shape.size(); ++i) {
    ok = shape[i] == 'd' ? text[i] >= '0' && text[i] <= '9' : text[i] == shape[i];
  }
  if (!ok || text.find_first_not_of("0123456789-T:.Z") != std::string::npos) {
    throw UsageError(flag + " needs a UTC time like 2027-01-01T02:30:00Z, not \"" + text + "\"");
  }
  return text;
}

AddressPrefix Prefix(const std::string& text) {
  const auto prefix = AddressPrefix::Parse(text);
  if (!prefix) throw UsageError("not an address or ADDRESS/BITS: \"" + text + "\"");
  return *prefix;
}

struct Selection {
  ScoreFilter filter;
  std::optional<AddressPrefix> address;
  bool any = false;  // some filter was given
};

Selection Filters(const AdminArgs& args) {
  Selection s;
  if (const auto game = One(args, "--game")) {
    // Clamped before the cast, so that a huge number cannot wrap round to another game's id:
    // 4294967297 would otherwise become 1.
    s.filter.gameId = static_cast<std::int32_t>(
        std::min<std::int64_t>(Number("--game", *game), std::numeric_limits<std::int32_t>::max()));
  }
  if (const auto name = One(args, "--name")) s.filter.player = *name;
  if (const auto since = One(args, "--since")) s.filter.since = Time("--since", *since);
  if (const auto until = One(args, "--until")) s.filter.until = Time("--until", *until);
  if (const auto address = One(args, "--address")) s.address = Prefix(*address);
  s.any = !args.options.empty();
  return s;
}

// The store applies the filter's own fields; the address prefix is matched here, row by row,
// against the caller's address. A row whose address cannot be parsed does not match.
std::vector<StoredScore> Find(BackendStore& store, const Selection& s) {
  auto rows = store.FindScores(s.filter);
  if (s.address) {
    std::erase_if(rows, [&](const StoredScore& r) { return !s.address->Contains(r.remoteAddr); });
  }
  return rows;
}

void Print(std::ostream& out, const StoredScore& r) {
  out << r.id << '\t' << r.gameId << '\t' << r.player << '\t' << r.score << '\t' << r.remoteAddr
      << '\t' << r.ip << '\t' << r.ua << '\t' << r.createdAt << '\n';
}

// Gathers the rows first, by id or by filters, because they are printed after they are gone from
// the store. Returns 1 when nothing was removed, so a script can tell.
int Remove(BackendStore& store, const AdminArgs& args, std::ostream& out) {
  std::vector<StoredScore> rows;
  if (args.options.count("--id") > 0) {
    // size() counts repeated options too: two --id and one --game give 3 against 2, and are
    // refused.
    if (args.options.size() != args.options.count("--id")) {
      throw UsageError("remove takes either --id or filters, not both");
    }
    std::vector<std::int64_t> ids;
    for (auto [at, end] = args.options.equal_range("--id"); at != end; ++at) {
      ids.push_back(Number("--id", at->second));
    }
    // Looks through all rows for the wanted ids; an id that no row has is passed over without a
    // message.
    for (const StoredScore& r : store.FindScores({})) {
      if (std::find(ids.begin(), ids.end(), r.id) != ids.end()) rows.push_back(r);
    }
  } else {
    const Selection selection = Filters(args);
    // Removing every row takes a filter that says so, not a forgotten one.
    if (!selection.any) throw UsageError("remove needs --id or at least one filter");
    rows = Find(store, selection);
  }
  std::vector<std::int64_t> ids;
  for (const StoredScore& r : rows) ids.push_back(r.id);
  const std::int64_t removed = ids.empty() ? 0 : store.RemoveScores(ids);
  for (const StoredScore& r : rows) Print(out, r);
  out << "removed " << removed << (removed == 1 ? " row" : " rows") << '\n';
  return removed > 0 ? 0 : 1;
}

int Run(BackendStore& store, const AdminArgs& args, std::ostream& out, std::ostream& err) {
  const std::string& command = args.command;
  if (command == "scores") {
    Allow(args, {"--game", "--name", "--address", "--since", "--until"}, 0);
    for (const StoredScore& r : Find(store, Filters(args))) Print(out, r);
    return 0;
  }
  if (command == "remove") {
    Allow(args, {"--id", "--game", "--name", "--address", "--since", "--until"}, 0);
    return Remove(store, args, out);
  }
  if (command == "ban") {
    Allow(args, {"--reason"}, 1);
    const std::string prefix = Prefix(args.words[0]).text();
    store.AddBan({prefix, One(args, "--reason").value_or(""), ""});
    out << "banned " << prefix << '\n';
    return 0;
  }
  if (command == "unban") {
    Allow(args, {}, 1);
    const std::string prefix = Prefix(args.words[0]).text();
    if (!store.RemoveBan(prefix)) {
      err << "pourly-server admin: no ban of " << prefix << '\n';
      return 1;
    }
    out << "unbanned " << prefix << '\n';
    return 0;
  }
  if (command == "bans") {
    Allow(args, {}, 0);
    for (const Ban& ban : store.Bans()) {
      out << ban.prefix << '\t' << ban.createdAt << '\t' << ban.reason << '\n';
    }
    return 0;
  }
  // RunAdmin has its own list of command names and refuses others before coming here, so a new
  // command must be added in both places.
  throw UsageError("unknown command " + command);
}

}  // namespace

// Returns 0 on success, 1 when the work failed or found nothing to remove or unban, and 2 for a
// wrong command line. --help anywhere among the words wins over everything else.
int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    out << kAdminUsage << '\n';
    return 0;
  }
  AdminArgs parsed;
  try {
    parsed = ParseArgs(args);
    // Checked before the database is touched, so a misspelt command neither opens a store nor
    // complains about a missing file.
    if (parsed.command != "scores" && parsed.command != "remove" && parsed.command != "ban" &&
        parsed.command != "unban" && parsed.command != "bans") {
      throw UsageError("unknown command " + parsed.command);
    }
  } catch (const UsageError& e) {
    err << "pourly-server admin: " << e.what() << '\n' << kAdminUsage << '\n';
    return 2;
  }
  // The tools work on a server's store; a misspelt file name must not become a new, empty one.
  if (!IsPostgresUrl(parsed.db) && !std::filesystem::exists(parsed.db)) {
    err << "pourly-server admin: no database file " << parsed.db << '\n';
    return 1;
  }
  try {
    const auto store =
        OpenBackendStore(parsed.db, [&err](const std::string& line) { err << line << '\n'; });
    // Option errors can still surface here, after the store is open, because Allow and the value
    // checks run inside Run.
    return Run(*store, parsed, out, err);
  } catch (const UsageError& e) {
    err << "pourly-server admin: " << e.what() << '\n' << kAdminUsage << '\n';
    return 2;
  } catch (const std::exception& e) {
    // A database error may quote the connection URL, so the message goes through
    // HideDatabasePasswords before it is printed.
    err << "pourly-server admin: " << HideDatabasePasswords(e.what(), parsed.db) << '\n';
    return 1;
  }
}

}  // namespace pourly::server
