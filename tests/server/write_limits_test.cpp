// The limits on what callers may write: who counts as one caller, the device
// registry's rate and rows per caller, the cooldown of one player name, and
// limits that several servers on one PostgreSQL database hold together.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/form_encoding.h"
#include "server/limit_key.h"
#include "server_fixture.h"
#include "support/temp_dir.h"

namespace pourly::server {
namespace {

TEST(LimitKeyTest, AnIpv6SlashSixtyFourIsOneCaller) {
  const struct {
    const char* address;
    const char* key;
  } cases[] = {
      {"203.0.113.7", "203.0.113.7"},
      {"2001:db8:1:2:a:b:c:d", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},  // the next /64 is another caller
      {"2001:DB8:0:0:ffff::", "2001:db8::/64"},
      {"::1", "::/64"},
      {"::ffff:198.51.100.4", "198.51.100.4"},  // IPv4 written as IPv6 counts as itself
      {"not an address", "not an address"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LimitKey(c.address), c.key) << c.address;
}

class WriteLimitsTest : public StoreServerTest {
 protected:
  httplib::Result Register(httplib::Client& client, const std::string& id) {
    return client.Post("/store-device-id", EncodeForm({{"radio_id", "9999"}, {"device_id", id}}),
                       "application/x-www-form-urlencoded");
  }
  httplib::Result Upload(httplib::Client& client, const std::string& player, int score) {
    return client.Post("/video_games/score/save", ScoreUploadForm(player, score),
                       "application/x-www-form-urlencoded");
  }
  static int Status(const httplib::Result& res) { return res ? res->status : -1; }
  Table Devices() { return Sql("SELECT device_id, remote_addr FROM devices ORDER BY device_id"); }
};

POURLY_ON_EVERY_STORE(WriteLimitsTest);

TEST_P(WriteLimitsTest, RegistrationsBeyondTheBurstAre429AndStoreNothing) {
  registrationLimit_ = {1, 2};
  RestartServer();
  EXPECT_EQ(Status(Register(*client_, "a")), 200);
  EXPECT_EQ(Status(Register(*client_, "")), 200);  // counts too, though nothing is stored
  const auto refused = Register(*client_, "b");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  EXPECT_EQ(refused->get_header_value("Retry-After"), "60");
  EXPECT_EQ(Devices(), (Table{{"a", "127.0.0.1"}}));

  httplib::Client other("127.0.0.1", port_);
  other.set_interface("127.0.0.2");
  EXPECT_EQ(Status(Register(other, "b")), 200);
  EXPECT_EQ(Devices(), (Table{{"a", "127.0.0.1"}, {"b", "127.0.0.2"}}));
}

TEST_P(WriteLimitsTest, EachAddressKeepsItsNewestDeviceRowsOnly) {
  devicesPerAddress_ = 2;
  RestartServer();
  httplib::Client other("127.0.0.1", port_);
  other.set_interface("127.0.0.2");
  ASSERT_EQ(Status(Register(other, "theirs")), 200);
  for (const char* id : {"a", "b", "a", "c"}) ASSERT_EQ(Status(Register(*client_, id)), 200) << id;
  // "b" was seen longest ago; the other address's row is not this address's to push out.
  EXPECT_EQ(Devices(), (Table{{"a", "127.0.0.1"}, {"c", "127.0.0.1"}, {"theirs", "127.0.0.2"}}));
}

TEST_P(WriteLimitsTest, TheDeviceRegisteringNowIsNeverTheOnePushedOut) {
  devicesPerAddress_ = 2;
  RestartServer();
  for (const char* id : {"a", "b"}) ASSERT_EQ(Status(Register(*client_, id)), 200) << id;
  // Rows the clock puts after this moment, as registrations inside one millisecond tie.
  Sql("UPDATE devices SET last_seen = '2999-01-01T00:00:00.000Z'");
  ASSERT_EQ(Status(Register(*client_, "c")), 200);
  EXPECT_EQ(Devices(), (Table{{"a", "127.0.0.1"}, {"c", "127.0.0.1"}}));
}

TEST_P(WriteLimitsTest, OneNameWaitsOutItsCooldownFromAnyAddress) {
  nameCooldown_ = 30;
  RestartServer();
  ASSERT_EQ(Status(Upload(*client_, "Ann", 5)), 200);
  httplib::Client other("127.0.0.1", port_);
  other.set_interface("127.0.0.2");
  const auto again = Upload(other, "Ann", 9);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 429);
  EXPECT_EQ(again->get_header_value("Retry-After"), "30");
  EXPECT_EQ(Status(Upload(*client_, "ann", 9)), 200);  // another name
  EXPECT_EQ(Sql("SELECT player, score FROM scores ORDER BY player"),
            (Table{{"Ann", "5"}, {"ann", "9"}}));
  // A refused form is no post of a name and starts no cooldown.
  EXPECT_EQ(Status(Upload(*client_, "Bo", 99)), 400);
  EXPECT_EQ(Status(Upload(*client_, "Bo", 7)), 200);
}

// Two servers on one PostgreSQL database hold one limit of each kind.
TEST(SharedLimitsTest, TwoServersOnOneDatabaseHoldOneLimit) {
  TempDir dir;
  std::string url;
  NewStore(StoreKind::Postgres, dir.path(), &url);
  if (url.empty()) return;
  std::vector<std::unique_ptr<BackendServer>> servers;
  std::vector<std::unique_ptr<httplib::Client>> clients;
  for (int i = 0; i < 2; ++i) {
    BackendServer::Options options;
    options.port = 0;
    options.dbPath = url;
    options.uploadLimit = {1, 2};
    options.registrationLimit = {1, 2};
    options.nameCooldownSeconds = 60;
    options.log = [](const std::string&) {};
    servers.push_back(std::make_unique<BackendServer>(options));
    clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", servers.back()->Start()));
  }
  const auto post = [&](int server, const std::string& path, const std::string& form) {
    const auto res = clients[server]->Post(path, form, "application/x-www-form-urlencoded");
    return res ? res->status : -1;
  };
  const auto upload = [&](int server, const std::string& player) {
    return post(server, "/video_games/score/save", ScoreUploadForm(player, 5));
  };
  const auto registration = [&](int server, const std::string& id) {
    return post(server, "/store-device-id", EncodeForm({{"radio_id", "9999"}, {"device_id", id}}));
  };
  EXPECT_EQ(upload(0, "Ann"), 200);
  EXPECT_EQ(upload(1, "Ann"), 429);  // the name's cooldown, held by the other server
  EXPECT_EQ(upload(0, "Bo"), 429);   // the address's burst of 2 was spent on both servers
  EXPECT_EQ(registration(1, "a"), 200);
  EXPECT_EQ(registration(0, "b"), 200);
  EXPECT_EQ(registration(1, "c"), 429);
  EXPECT_EQ(testing::PostgresQuery(url, "SELECT player FROM scores"), (Table{{"Ann"}}));
}

}  // namespace
}  // namespace pourly::server
