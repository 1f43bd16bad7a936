// Runs the built pourly-cli with an answer on standard input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ads/vast_text.h"

namespace {

// exitCode stays -1 when the pipe cannot be opened or the shell does not exit normally, so no
// expected code matches by accident.
struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Inside single quotes the shell expands nothing. A quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (const char c : arg) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Every test works in a folder of its own, made before it and removed after it. Run keeps its
// input and error files there under fixed names, so a second Run in the same test overwrites them;
// Outcome holds copies of the text for that reason.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two random draws in the name keep test processes that run at the same time out of each
    // other's folders.
    std::random_device seed;
    dir_ = std::filesystem::temp_directory_path() /
           ("pourly-cli-test-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code passed in, a failed removal is not thrown and cannot fail a test that
    // passed.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // popen carries one direction only, here the program's standard output. Input therefore comes
  // from a file, and standard error goes to another so that the two outputs can be checked apart.
  Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
    const auto in = dir_ / "stdin";
    const auto err = dir_ / "stderr";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(in, std::ios::binary) << input;
    std::string command = Quote(std::string(POURLY_BINARY_DIR) + "/pourly-cli");
    for (const auto& a : args) command += " " + Quote(a);
    command += " <" + Quote(in.string()) + " 2>" + Quote(err.string());
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      outcome.out.append(buffer, n);
    }
    // pclose waits for the command to end, so the error file is complete when it is read below.
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream errText;
    errText << std::ifstream(err).rdbuf();
    outcome.err = errText.str();
    return outcome;
  }

  std::filesystem::path dir_;
};

// The slashes are escaped as \/ the way a server may send them; the expected tag lists show them
// unescaped.
const std::string kGameData =
    R"({"game":[{"id":29,"name":"Pourly","device":"android"}],"score":[],)"
    R"("tags_regular":[{"tag":"http:\/\/a.example\/1?ua={UA}"},{"tag":"http:\/\/a.example\/2"}],)"
    R"("tags_reward":[{"tag":"http:\/\/r.example\/1"}]})";

TEST_F(CliTest, IdentityAnswers) {
  const Outcome ip = Run({"ip-answer"}, R"({"ip":"203.0.113.7"})");
  EXPECT_EQ(ip.exitCode, 0);
  EXPECT_EQ(ip.out, "203.0.113.7\n");
  // The registration cut keeps the closing quote that the IP-lookup cut drops from the same
  // answer.
  const Outcome registry = Run({"registry-answer"}, R"({"ip":"203.0.113.7"})");
  EXPECT_EQ(registry.exitCode, 0);
  EXPECT_EQ(registry.out, "203.0.113.7\"\n");
  const Outcome broken = Run({"ip-answer"}, "no colon here");
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_EQ(broken.out, "");
  EXPECT_EQ(broken.err.rfind("error: ", 0), 0u) << broken.err;
  EXPECT_EQ(std::count(broken.err.begin(), broken.err.end(), '\n'), 1);
}

TEST_F(CliTest, TagLists) {
  const Outcome regular = Run({"tags", "regular"}, kGameData);
  EXPECT_EQ(regular.exitCode, 0);
  EXPECT_EQ(regular.out, "http://a.example/1?ua={UA}\nhttp://a.example/2\n");
  const Outcome reward = Run({"tags", "reward"}, kGameData);
  EXPECT_EQ(reward.exitCode, 0);
  EXPECT_EQ(reward.out, "http://r.example/1\n");

  // An empty list counts as no value, while a list whose one entry has no tag still exits 0 and
  // prints nothing, not even a blank line.
  const std::string emptyLists =
      R"({"game":[{"id":29}],"tags_regular":[],"tags_reward":[{"x":1}]})";
  const Outcome none = Run({"tags", "regular"}, emptyLists);
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.out, "");
  const Outcome emptyRecord = Run({"tags", "reward"}, emptyLists);
  EXPECT_EQ(emptyRecord.exitCode, 0);
  EXPECT_EQ(emptyRecord.out, "");

  // Both lists are present here, but without a game entry the answer is a failure (1), not a
  // missing value (2).
  const Outcome noGame = Run({"tags", "regular"}, R"({"tags_regular":[],"tags_reward":[]})");
  EXPECT_EQ(noGame.exitCode, 1);
  EXPECT_EQ(noGame.err.rfind("error: ", 0), 0u);
}

TEST_F(CliTest, Leaderboard) {
  const Outcome rows =
      Run({"leaderboard"}, R"([{"player":"Ann","score":42},{"player":"Bo","score":-7}])");
  EXPECT_EQ(rows.exitCode, 0);
  EXPECT_EQ(rows.out, "Ann\t42\nBo\t-7\n");
  const Outcome empty = Run({"leaderboard"}, "[]");
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(empty.out, "");
  // A single newline after the closing bracket is enough to make the parser fail, and no row is
  // printed because the whole answer is parsed first.
  const Outcome trailing = Run({"leaderboard"}, "[{\"player\":\"Ann\",\"score\":42}]\n");
  EXPECT_EQ(trailing.exitCode, 1);
  EXPECT_EQ(trailing.out, "");
}

TEST_F(CliTest, UserAgentAndForm) {
  // The two encoders differ on a space: the user agent turns it into +, the form body below into
  // %20. Both write escapes with lowercase digits.
  const Outcome ua = Run({"user-agent", "1.0.3", "11"});
  EXPECT_EQ(ua.exitCode, 0);
  EXPECT_EQ(ua.out, "Pourly%2f1.0.3+%28Linux%3b+Android+11%29+ExoPlayerLib%2fF2.11\n");
  const Outcome form = Run({"form", "video_game_id=29", "player=Ann Lee", "ip=", "q=a=b&c"});
  EXPECT_EQ(form.exitCode, 0);
  EXPECT_EQ(form.out, "video_game_id=29&player=Ann%20Lee&ip=&q=a%3db%26c\n");
}

// The command runs the game's own search: the same URL, or no value, and the same pieces
// logged as invalid, on every VAST sample the tests hold.
TEST_F(CliTest, VastUrlAgreesWithTheAdPlayer) {
  std::vector<std::string> samples = {"", "<VAST>[http://a.example/x.mp3</VAST>"};
  for (const auto& file :
       std::filesystem::directory_iterator(std::string(POURLY_FIXTURES_DIR) + "/ads/vast")) {
    std::stringstream text;
    text << std::ifstream(file.path(), std::ios::binary).rdbuf();
    samples.push_back(text.str());
  }
  // Two samples are built in, so the folder must supply at least six; a thinned-out or wrong
  // folder fails here.
  ASSERT_GE(samples.size(), 8u);
  int found = 0;
  for (const std::string& xml : samples) {
    SCOPED_TRACE(xml);
    std::string invalid;
    // The callback builds the same line that the command writes to standard error, so the two can
    // be compared byte for byte, order included.
    const std::string url = pourly::ad_text::FindMp3Url(xml, [&](std::string_view piece) {
      invalid += "zu: invalid _xml: " + std::string(piece) + "\n";
    });
    const Outcome o = Run({"vast-url"}, xml);
    EXPECT_EQ(o.exitCode, url.empty() ? 2 : 0);
    EXPECT_EQ(o.out, url.empty() ? "" : url + "\n");
    EXPECT_EQ(o.err, invalid);
    found += !url.empty();
  }
  // Agreement would also hold if neither side ever found a URL, so at least three samples must
  // give one.
  EXPECT_GE(found, 3) << "the samples hold found and missing URLs alike";
}

TEST_F(CliTest, VastAcceptAndFillTag) {
  struct Case {
    std::string reply;
    int exitCode;
  };
  // Three spaces between the tags get a reply turned down and no spaces let it pass. The spaced
  // pair passes after an XML prolog, where the first > is the prolog's own, at index 20 instead of
  // 5.
  for (const Case& c : std::vector<Case>{{"<VAST>   </VAST>", 2},
                                         {"<VAST></VAST>", 0},
                                         {"<VAST version=\"3.0\">", 2},
                                         {"<?xml version=\"1.0\"?><VAST>   </VAST>", 0}}) {
    SCOPED_TRACE(c.reply);
    const Outcome regular = Run({"vast-accept", "regular"}, c.reply);
    const Outcome reward = Run({"vast-accept", "reward"}, c.reply);
    EXPECT_EQ(regular.exitCode, c.exitCode);
    EXPECT_EQ(reward.exitCode, c.exitCode);
    // The kind changes only the log: reward writes the index line even for an accepted reply,
    // regular writes nothing.
    EXPECT_EQ(regular.err, "");
    EXPECT_EQ(reward.err.rfind("index of first >: ", 0), 0u) << reward.err;
  }
  // The user agent is already encoded and goes in untouched, while the quote after the address
  // becomes %22 and the space in the id %20. Both {CB} places get the same number.
  const Outcome filled =
      Run({"fill-tag", "http://a.example/v?ua={UA}&ip={IP}&cb={CB}&id={ADVERTISERID}&again={CB}",
           "Pourly%2f1.0", "203.0.113.7\"", "-42", "ab cd"});
  EXPECT_EQ(filled.exitCode, 0);
  EXPECT_EQ(filled.out,
            "http://a.example/v?ua=Pourly%2f1.0&ip=203.0.113.7%22&cb=-42&id=ab%20cd&again=-42\n");
}

TEST_F(CliTest, BadArgumentsPrintUsageAndExit2) {
  // Covers missing, surplus and unknown arguments; the last case lacks one of the five values
  // fill-tag needs. Exit code 2 also means no value, so the usage text is what proves the
  // arguments were refused.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"bogus"},
      {"tags"},
      {"tags", "other"},
      {"ip-answer", "x"},
      {"user-agent", "1.0"},
      {"form", "novalue"},
      {"vast-url", "x"},
      {"vast-accept"},
      {"vast-accept", "bonus"},
      {"fill-tag", "http://a.example/{IP}", "ua", "1.2.3.4", "7"},
  };
  for (const auto& args : cases) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.exitCode, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(o.err.find("usage: pourly-cli"), std::string::npos);
  }
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: pourly-cli"), std::string::npos);
}

}  // namespace
