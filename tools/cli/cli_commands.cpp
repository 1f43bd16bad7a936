/*
 * Turns one command line into one call of the game's parsers or encoders, prints the result and
 * answers with an exit code. Run deals with help and an empty command line, then Dispatch picks
 * the command by its first word and checks the argument count or leaves that to the command's
 * function. Standard input is read only by commands that need an answer, after their arguments
 * have passed. Errors travel as exceptions up to Run, which alone turns them into messages and
 * codes.
 */
#include "cli_commands.h"

#include <iostream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "ads/vast_text.h"
#include "backend/backend_text.h"
#include "platform/net/form_encoding.h"

namespace pourly::cli {
namespace {

namespace text = pourly::backend_text;

constexpr const char* kUsage =
    "usage: pourly-cli COMMAND [ARGS]  (answers are read from standard input)\n"
    "  ip-answer                   the address the IP-lookup handler stores\n"
    "  registry-answer             the address the device-registration handler stores\n"
    "  tags regular|reward         the tags of the list the game-data handler delivers\n"
    "  leaderboard                 the rows of a top-score answer: player TAB score\n"
    "  user-agent VERSION RELEASE  the user-agent text for a version name and Android release\n"
    "  form KEY=VALUE ...          the encoded form body\n"
    "  vast-url                    the media URL the ad player finds in a VAST document\n"
    "  vast-accept regular|reward  whether the ad controller passes a VAST reply on (exit 0)\n"
    "  fill-tag URL UA IP CB ADVERTISERID  the ad-tag URL with its placeholders filled\n"
    "exit status: 0 a value, 2 no value or bad arguments, 1 the handler fails\n";

// A type of its own lets Run tell bad arguments, which print the usage and exit 2, from an
// exception out of a parser, which exits 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Stream-buffer iterators skip no whitespace, so the parsers see the answer byte for byte; a
// trailing newline can decide whether one fails.
std::string ReadAll(std::istream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// count includes the command word: "tags regular" is 2, and the message then speaks of 1 argument.
// args must not be empty, which Run makes sure of before Dispatch.
void ExpectArgs(const std::vector<std::string>& args, std::size_t count) {
  if (args.size() != count) {
    throw UsageError(args[0] + " takes " + std::to_string(count - 1) + " argument(s)");
  }
}

// The two record types keep their tags in differently named fields, so the caller passes a pointer
// to the member to print. The record is read only once hasValue() has held; otherwise the reason
// goes to the error stream and the output stays empty.
template <class Record, class List>
int PrintTags(const text::TagListResult<Record>& result, List Record::*list, std::ostream& out,
              std::ostream& err) {
  if (!result.hasValue()) {
    err << "no value: " << result.emptyLog << "\n";
    return kNoValue;
  }
  for (const auto& tag : (*result.record).*list) out << tag.tag.value_or("") << "\n";
  return kValue;
}

int Tags(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
         std::ostream& err) {
  ExpectArgs(args, 2);
  if (args[1] == "regular") {
    return PrintTags(text::ReadRegularTags(ReadAll(in)), &RegualTagsCustom::tags_regular, out, err);
  }
  if (args[1] == "reward") {
    return PrintTags(text::ReadRewardTags(ReadAll(in)), &RewardTagsCustom::tags_reward, out, err);
  }
  throw UsageError("tags takes regular or reward, not " + args[1]);
}

int Leaderboard(std::istream& in, std::ostream& out) {
  const std::string answer = ReadAll(in);
  // An empty leaderboard is still a value: it exits 0 without rows and never reaches the parser.
  if (text::IsEmptyLeaderboardAnswer(answer)) return kValue;
  for (const Score& row : text::ParseLeaderboard(answer).scores) {
    out << row.player.value_or("") << "\t" << row.score << "\n";
  }
  return kValue;
}

int Form(const std::vector<std::string>& args, std::ostream& out) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // Only the first = splits, so "q=a=b&c" gives the key q and the value a=b&c, and "ip=" gives
    // an empty value. A field without = is refused before anything is printed.
    const auto eq = args[i].find('=');
    if (eq == std::string::npos) throw UsageError("form field without \"=\": " + args[i]);
    fields.emplace_back(args[i].substr(0, eq), args[i].substr(eq + 1));
  }
  out << EncodeForm(fields) << "\n";
  return kValue;
}

// Rejected pieces are logged while the search runs, so they can appear whether or not a URL is
// found in the end.
int VastUrl(std::istream& in, std::ostream& out, std::ostream& err) {
  const std::string url = pourly::ad_text::FindMp3Url(
      ReadAll(in), [&](std::string_view piece) { err << "zu: invalid _xml: " << piece << "\n"; });
  if (url.empty()) return kNoValue;
  out << url << "\n";
  return kValue;
}

// The exit code is the whole answer; nothing goes to standard output. For reward the two indexes
// are logged before the verdict, for accepted and refused replies alike.
int VastAccept(const std::vector<std::string>& args, std::istream& in, std::ostream& err) {
  ExpectArgs(args, 2);
  if (args[1] != "regular" && args[1] != "reward")
    throw UsageError("vast-accept takes regular or reward, not " + args[1]);
  const auto check = pourly::ad_text::CheckVastReply(ReadAll(in));
  if (args[1] == "reward")
    err << "index of first >: " << check.firstGreater
        << "; index of vast closing tag: " << check.vastClose << "\n";
  return check.accepted ? kValue : kNoValue;
}

int FillTag(const std::vector<std::string>& args, std::ostream& out) {
  ExpectArgs(args, 6);
  // The number is passed as a function returning a copy of the text, so every {CB} in the URL is
  // filled with the same value.
  const std::string cb = args[4];
  pourly::ad_text::AdTagValues values{args[2], args[3], args[5], [cb] { return cb; }};
  out << pourly::ad_text::FillAdTag(args[1], values) << "\n";
  return kValue;
}

int Dispatch(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err) {
  const std::string& command = args[0];
  if (command == "ip-answer" || command == "registry-answer") {
    ExpectArgs(args, 1);
    const std::string answer = ReadAll(in);
    out << (command == "ip-answer" ? text::CutIpLookupAnswer(answer)
                                   : text::CutRegistrationAnswer(answer))
        << "\n";
    return kValue;
  }
  if (command == "tags") return Tags(args, in, out, err);
  if (command == "leaderboard") {
    ExpectArgs(args, 1);
    return Leaderboard(in, out);
  }
  if (command == "user-agent") {
    ExpectArgs(args, 3);
    out << text::FormatUserAgentString(args[1], args[2]) << "\n";
    return kValue;
  }
  if (command == "form") return Form(args, out);
  if (command == "vast-url") {
    ExpectArgs(args, 1);
    return VastUrl(in, out, err);
  }
  if (command == "vast-accept") return VastAccept(args, in, err);
  if (command == "fill-tag") return FillTag(args, out);
  throw UsageError("unknown command " + command);
}

}  // namespace

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  // Help is looked for before anything else, so further arguments after it are ignored and
  // standard input is left unread.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return kValue;
  }
  // UsageError is itself a std::exception, so its handler has to come first; in the other order
  // bad arguments would exit 1 without the usage text.
  try {
    if (args.empty()) throw UsageError("no command");
    return Dispatch(args, in, out, err);
  } catch (const UsageError& e) {
    err << "pourly-cli: " << e.what() << "\n" << kUsage;
    return kNoValue;
  } catch (const std::exception& e) {
    err << "error: " << e.what() << "\n";
    return kFailed;
  }
}

}  // namespace pourly::cli
