// The same uploads and registrations on a SQLite file and on PostgreSQL get
// the same answers, byte for byte, and leave the same rows.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/net/form_encoding.h"
#include "server/backend_server.h"
#include "server_fixture.h"
#include "support/temp_dir.h"

namespace pourly::server {
namespace {

struct Step {
  std::string path;
  std::string body;
  int status;
};

Step Upload(const std::string& player, const std::string& score,
            const std::string& ua = "android") {
  return {"/video_games/score/save",
          EncodeForm({{"video_game_id", "29"},
                      {"player", player},
                      {"score", score},
                      {"ip", "203.0.113.7"},
                      {"ua", ua}}),
          200};
}

Step Refused(Step step) {
  step.status = 400;
  return step;
}

Step Register(const std::string& deviceId) {
  return {"/store-device-id", EncodeForm({{"radio_id", "9999"}, {"device_id", deviceId}}), 200};
}

TEST(StoreParityTest, SameUploadsGiveTheSameAnswersOnBothStores) {
  TempDir dir;
  std::string url;
  NewStore(StoreKind::Postgres, dir.path(), &url);
  if (url.empty()) return;

  std::vector<std::unique_ptr<BackendServer>> servers;
  std::vector<std::unique_ptr<httplib::Client>> clients;
  for (const std::string& db : {(dir.path() / "backend.db").string(), url}) {
    BackendServer::Options options;
    options.port = 0;
    options.dbPath = db;
    options.uploadLimit = {0, 1};
    options.nameCooldownSeconds = 0;
    options.log = [](const std::string&) {};
    servers.push_back(std::make_unique<BackendServer>(options));
    clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", servers.back()->Start()));
  }

  std::vector<Step> steps = {
      Upload("Ann", "5"),
      Upload("Bo", "9"),
      Upload("Ann", "9"),
      Upload("Ann", "4"),
      Upload("Cy", "9"),
      Upload("Bo", "9"),
      Upload("ann", "31"),
      Upload("Bo", "12"),
      Upload("  ", "2"),
      Upload("DROP TABLE scores", "7", "'); DROP TABLE scores;--"),
      Upload("OR 1 1", "8", "\" OR \"\"=\""),
      Refused(Upload("Ann", "52")),
      Refused(Upload("A'B", "6")),
      Register("dev-1"),
      Register("dev-1"),
      Register("x'); DELETE FROM devices;--"),
  };
  for (int i = 0; i < 20; ++i) steps.push_back(Upload("Fill " + std::to_string(i), "3"));
  steps.push_back(Upload("Fill 7", "10"));

  const httplib::Headers host = {{"Host", "backend.example"}};
  for (const Step& step : steps) {
    std::vector<std::string> answers;
    for (auto& client : clients) {
      const auto res = client->Post(step.path, step.body, "application/x-www-form-urlencoded");
      ASSERT_TRUE(res) << step.body;
      EXPECT_EQ(res->status, step.status) << step.body;
      const auto top = client->Get("/video_games/topscore/29");
      const auto data = client->Get("/video_games/production/29", host);
      ASSERT_TRUE(top && data);
      answers.push_back(res->body + "\n" + top->body + "\n" + data->body);
    }
    EXPECT_EQ(answers[0], answers[1]) << step.body;
  }

  const auto top = clients[1]->Get("/video_games/topscore/29");
  ASSERT_TRUE(top);
  const auto list = nlohmann::json::parse(top->body);
  ASSERT_EQ(list.size(), 20u);
  const auto expectedHead = nlohmann::json::parse(
      R"([{"player":"ann","score":31},{"player":"Bo","score":12},{"player":"Fill 7","score":10},)"
      R"({"player":"Ann","score":9},{"player":"Cy","score":9},{"player":"OR 1 1","score":8}])");
  for (std::size_t i = 0; i < expectedHead.size(); ++i) EXPECT_EQ(list[i], expectedHead[i]) << i;

  const std::string rows =
      "SELECT player, score, ip, ua, remote_addr FROM scores ORDER BY score DESC, id";
  const std::string devices = "SELECT device_id, radio_id, registrations FROM devices ORDER BY 1";
  const std::string superseded = "SELECT COUNT(*) FROM superseded_scores";
  for (const std::string& sql : {rows, devices, superseded}) {
    EXPECT_EQ(SqliteQuery((dir.path() / "backend.db").string(), sql),
              testing::PostgresQuery(url, sql))
        << sql;
  }
  EXPECT_EQ(testing::PostgresQuery(url, devices),
            (Table{{"dev-1", "9999", "2"}, {"x'); DELETE FROM devices;--", "9999", "1"}}));
  EXPECT_EQ(testing::PostgresQuery(url, "SELECT ua FROM scores WHERE player = 'DROP TABLE scores'"),
            (Table{{"'); DROP TABLE scores;--"}}));
}

}  // namespace
}  // namespace pourly::server
