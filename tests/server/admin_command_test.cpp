// The operator's tools on a running server's store: rows listed by name,
// address and time, rows removed (and gone from the served list at once),
// addresses and prefixes banned from posting.
#include "server/admin_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server_fixture.h"

namespace pourly::server {
namespace {

// The result of one RunAdmin call. The tests expect status 0 for work done, 1 when there is
// nothing to act on and 2 for a command line that is refused.
struct AdminRun {
  int status;
  std::string out;
  std::string err;
};

// The admin command runs inside the test process on the store the server is using. Its changes
// reach the server only by way of that store, so checks on the server's answers may have to wait.
class AdminCommandTest : public StoreServerTest {
 protected:
  // Puts the --db option ahead of the given words, so {"ban", x} runs as {"--db", dbPath_, "ban",
  // x}. An empty list still names the store and lacks only the command.
  AdminRun Admin(std::vector<std::string> args) {
    args.insert(args.begin(), {"--db", dbPath_});
    std::ostringstream out, err;
    const int status = RunAdmin(args, out, err);
    return {status, out.str(), err.str()};
  }
  int Upload(const std::string& player, int score, const std::string& from = "127.0.0.1") {
    httplib::Client client("127.0.0.1", port_);
    // Binds the client's end to this loopback address, which the server then sees as the caller's.
    // That is how one machine plays several players.
    client.set_interface(from.c_str());
    const auto res = client.Post("/video_games/score/save", ScoreUploadForm(player, score),
                                 "application/x-www-form-urlencoded");
    // No reply gives -1, which equals no HTTP status, so a lost connection cannot pass for an
    // answer.
    return res ? res->status : -1;
  }
  // Asks until `done` holds: a shared store tells the servers by notification, which may
  // take a moment to arrive; the deadline only keeps a broken build from hanging.
  template <class Done>
  static bool Eventually(Done done) {
    // The steady clock keeps the deadline right even if the system time is changed during the
    // wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  // A registration without an id stores nothing: it shows whether a ban holds.
  int Probe(const std::string& from) {
    httplib::Client client("127.0.0.1", port_);
    client.set_interface(from.c_str());
    const auto res = client.Post("/store-device-id",
                                 "radio_id=9999&device_id=", "application/x-www-form-urlencoded");
    // 200 means the address may post, 403 that it is banned. Nothing is stored either way, so
    // polling with it leaves the row counts alone.
    return res ? res->status : -1;
  }
  // Reads the list as the server serves it, not the table, so it shows whether the server has
  // noticed a change in the store.
  std::string Top() {
    const auto res = client_->Get("/video_games/topscore/29");
    return res ? res->body : "(no answer)";
  }
  // The players of an admin listing, one per line, in order.
  static std::vector<std::string> Players(const std::string& listing) {
    std::vector<std::string> players;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
      // The remove command prints a closing count among the rows; it is not a row and has no
      // player.
      if (line.starts_with("removed ")) continue;
      std::istringstream fields(line);
      // Fields are separated by tabs and the player is the third: "4\t29\tAnn\t5" yields Ann. The
      // rest of the line is left unread.
      std::string id, game, player;
      std::getline(fields, id, '\t');
      std::getline(fields, game, '\t');
      std::getline(fields, player, '\t');
      players.push_back(player);
    }
    return players;
  }
};

POURLY_ON_EVERY_STORE(AdminCommandTest);

TEST_P(AdminCommandTest, ListsRowsByNameAddressAndTime) {
  ASSERT_EQ(Upload("Ann", 5), 200);
  ASSERT_EQ(Upload("Bo", 7, "127.0.0.2"), 200);
  ASSERT_EQ(Upload("Cy", 9, "127.0.0.3"), 200);
  // Puts Ann's row one hour before the day named in the --until and --since cases, so it falls on
  // the early side of that bound.
  Sql("UPDATE scores SET created_at = '2026-12-31T23:00:00.000Z' WHERE player = 'Ann'");
  // Names match exactly, case included. A /31 leaves one bit free, so it takes in the addresses
  // ending in 2 and 3, Bo and Cy but not Ann. The mapped IPv6 form with /120 leaves eight bits
  // free and covers all three. Filters given together must all hold.
  const struct {
    std::vector<std::string> filters;
    std::vector<std::string> players;
  } cases[] = {
      {{}, {"Ann", "Bo", "Cy"}},
      {{"--name", "Bo"}, {"Bo"}},
      {{"--name", "bo"}, {}},
      {{"--address", "127.0.0.3"}, {"Cy"}},
      {{"--address", "127.0.0.2/31"}, {"Bo", "Cy"}},
      {{"--address", "::ffff:127.0.0.0/120"}, {"Ann", "Bo", "Cy"}},
      {{"--until", "2027-01-01"}, {"Ann"}},
      {{"--since", "2027-01-01"}, {"Bo", "Cy"}},
      {{"--since", "2027-01-01", "--address", "127.0.0.1"}, {}},
      {{"--game", "30"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"scores"};
    args.insert(args.end(), c.filters.begin(), c.filters.end());
    const AdminRun run = Admin(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Players(run.out), c.players) << ::testing::PrintToString(c.filters);
  }
  const AdminRun one = Admin({"scores", "--name", "Ann"});
  // The pattern starts at the tab after the id, as the store picks that number. The two tabs in a
  // row enclose an empty field.
  EXPECT_NE(one.out.find("\t29\tAnn\t5\t127.0.0.1\t\tandroid\t2026-12-31T23:00:00.000Z\n"),
            std::string::npos)
      << one.out;
}

TEST_P(AdminCommandTest, RemovedRowsLeaveTheServedListAtOnce) {
  ASSERT_EQ(Upload("Ann", 5), 200);
  ASSERT_EQ(Upload("Bo", 7, "127.0.0.2"), 200);
  ASSERT_EQ(Upload("Cy", 9, "127.0.0.2"), 200);
  // Has the server serve the full list before anything is removed, highest score first.
  ASSERT_EQ(Top(), R"([{"player":"Cy","score":9},{"player":"Bo","score":7},)"
                   R"({"player":"Ann","score":5}])");
  const AdminRun byAddress = Admin({"remove", "--address", "127.0.0.2"});
  EXPECT_EQ(byAddress.status, 0) << byAddress.err;
  // Removed rows are printed in upload order, Bo before Cy, unlike the served list, which puts
  // Cy's 9 first.
  EXPECT_EQ(Players(byAddress.out), (std::vector<std::string>{"Bo", "Cy"}));
  EXPECT_NE(byAddress.out.find("removed 2 rows\n"), std::string::npos) << byAddress.out;
  EXPECT_TRUE(Eventually([&] { return Top() == R"([{"player":"Ann","score":5}])"; })) << Top();

  const std::string ann = Admin({"scores", "--name", "Ann"}).out;
  // The id is whatever stands before the first tab of Ann's line.
  const std::string id = ann.substr(0, ann.find('\t'));
  EXPECT_EQ(Admin({"remove", "--id", "999"}).status, 1);  // nothing there
  EXPECT_EQ(Admin({"remove", "--id", id}).status, 0);
  // With no rows left the listing is empty, without even a heading.
  EXPECT_EQ(Admin({"scores"}).out, "");
}

TEST_P(AdminCommandTest, BannedAddressesAndPrefixesAre403) {
  ASSERT_EQ(Admin({"ban", "127.0.0.2", "--reason", "locked the board"}).status, 0);
  // The bits beyond the prefix are cleared before the ban is kept: 7 in the last byte becomes 0
  // under /24.
  ASSERT_EQ(Admin({"ban", "127.0.1.7/24"}).out, "banned 127.0.1.0/24\n");
  const AdminRun bans = Admin({"bans"});
  // A bare address is kept as a prefix of full length, /32.
  EXPECT_NE(bans.out.find("127.0.0.2/32\t"), std::string::npos) << bans.out;
  EXPECT_NE(bans.out.find("\tlocked the board\n"), std::string::npos) << bans.out;

  // The server hears of bans as it hears of removed rows.
  ASSERT_TRUE(Eventually([&] { return Probe("127.0.0.2") == 403; }));
  EXPECT_EQ(Upload("Bo", 7, "127.0.0.2"), 403);
  // A last byte of 200 lies within the banned /24, though the ban was typed with a 7 there.
  EXPECT_EQ(Upload("Cy", 7, "127.0.1.200"), 403);
  EXPECT_EQ(Upload("Ann", 5), 200);
  // Unlike Probe, this registration carries an id and would leave a row if let through. The count
  // of 0 devices below shows it was refused before anything was stored.
  httplib::Client banned("127.0.0.1", port_);
  banned.set_interface("127.0.0.2");
  const auto registration = banned.Post("/store-device-id", "radio_id=9999&device_id=x",
                                        "application/x-www-form-urlencoded");
  ASSERT_TRUE(registration);
  EXPECT_EQ(registration->status, 403);
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM devices"), (Table{{"0"}}));
  EXPECT_EQ(Sql("SELECT player FROM scores"), (Table{{"Ann"}}));

  EXPECT_EQ(Admin({"unban", "127.0.0.2"}).status, 0);
  // The ban is already gone, so the second try finds nothing and gives 1.
  EXPECT_EQ(Admin({"unban", "127.0.0.2"}).status, 1);
  ASSERT_TRUE(Eventually([&] { return Probe("127.0.0.2") == 200; }));
  EXPECT_EQ(Upload("Bo", 7, "127.0.0.2"), 200);
}

TEST_P(AdminCommandTest, BadCommandLinesAreExit2AndTouchNothing) {
  // Each is refused as a command line, such as an IPv4 prefix of 33 bits when there are only 32,
  // or --id combined with another filter.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"drop"},
      {"scores", "--address", "not-an-address"},
      {"scores", "--since", "yesterday"},
      {"scores", "--colour", "red"},
      {"remove"},  // every row takes a filter that says so
      {"remove", "--id", "1", "--name", "Ann"},
      {"remove", "--id", "x"},
      {"ban"},
      {"ban", "127.0.0.1/33"},
      {"unban", "10.0.0.1", "10.0.0.2"},
  };
  // Gives the remove cases a row they could delete, so the count of 1 at the end means something.
  ASSERT_EQ(Upload("Ann", 5), 200);
  for (const auto& args : cases) {
    const AdminRun run = Admin(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args) << run.out;
    EXPECT_NE(run.err.find("usage: pourly-server admin"), std::string::npos) << run.err;
  }
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM scores"), (Table{{"1"}}));
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM bans"), (Table{{"0"}}));
}

// Needs no server, hence no fixture. The command line is well formed, so the status is 1 and not
// the 2 of a usage error.
TEST(AdminCommandFileTest, AMissingFileIsNotMadeAnew) {
  std::ostringstream out, err;
  EXPECT_EQ(RunAdmin({"--db", "/nonexistent/pourly.db", "scores"}, out, err), 1);
  EXPECT_NE(err.str().find("no database file /nonexistent/pourly.db"), std::string::npos);
}

}  // namespace
}  // namespace pourly::server
