// pourly-server processes on one PostgreSQL database: one list for all of
// them, a schema made once when they start together, and a clear exit when
// the database cannot be had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/form_encoding.h"
#include "server/backend_server.h"
#include "server_fixture.h"
#include "support/temp_dir.h"

namespace pourly::server {
namespace {

const std::string kServer = std::string(POURLY_BINARY_DIR) + "/pourly-server";

// A pourly-server program of this build on a free port, stopped with SIGTERM.
class ServerProcess {
 public:
  explicit ServerProcess(const std::string& db) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 2);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      execl(kServer.c_str(), "pourly-server", "--port", "0", "--db", db.c_str(), "--name-cooldown",
            "0", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    err_ = out[0];
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (err_ >= 0) close(err_);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Waits for the "serving on" line; 0 when the program ended first. The
  // bound only stops a broken build from hanging the test.
  int WaitForPort() {
    const std::string marker = "serving on http://127.0.0.1:";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < until) {
      if (const auto at = text_.find(marker); at != std::string::npos) {
        const auto end = text_.find('\n', at);
        if (end != std::string::npos) return std::stoi(text_.substr(at + marker.size()));
      }
      pollfd fd{err_, POLLIN, 0};
      if (poll(&fd, 1, 1000) <= 0) continue;
      char buf[512];
      const ssize_t n = read(err_, buf, sizeof buf);
      if (n <= 0) return 0;
      text_.append(buf, static_cast<std::size_t>(n));
    }
    return 0;
  }
  const std::string& output() const { return text_; }

 private:
  pid_t pid_ = -1;
  int err_ = -1;
  std::string text_;
};

std::string Top(int port) {
  httplib::Client client("127.0.0.1", port);
  const auto res = client.Get("/video_games/topscore/29");
  return res && res->status == 200 ? res->body : "(no answer)";
}

int Upload(int port, const std::string& player, int score) {
  httplib::Client client("127.0.0.1", port);
  const auto res = client.Post("/video_games/score/save",
                               EncodeForm({{"video_game_id", "29"},
                                           {"player", player},
                                           {"score", std::to_string(score)},
                                           {"ip", ""},
                                           {"ua", "android"}}),
                               "application/x-www-form-urlencoded");
  return res ? res->status : -1;
}

// Asks until `port` lists `expected`; how long that took. A list cached
// before the change must give way within the second the servers promise;
// the wait allows for a loaded machine beyond that.
std::chrono::milliseconds TimeUntilListed(int port, const std::string& expected) {
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  };
  while (Top(port) != expected && elapsed() < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return elapsed();
}

class SharedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { NewStore(StoreKind::Postgres, dir_.path(), &url_); }
  TempDir dir_;
  std::string url_;
};

TEST_F(SharedStoreTest, TwoServersServeOneList) {
  ServerProcess a(url_), b(url_);
  const int portA = a.WaitForPort();
  const int portB = b.WaitForPort();
  ASSERT_GT(portA, 0) << a.output();
  ASSERT_GT(portB, 0) << b.output();

  // Both cache their empty list first.
  ASSERT_EQ(Top(portA), "[]");
  ASSERT_EQ(Top(portB), "[]");

  ASSERT_EQ(Upload(portA, "Ann", 5), 200);
  const std::string one = R"([{"player":"Ann","score":5}])";
  EXPECT_EQ(Top(portA), one);
  const auto first = TimeUntilListed(portB, one);
  EXPECT_LT(first, std::chrono::seconds(5)) << Top(portB);
  RecordProperty("other_server_listed_after_ms", std::to_string(first.count()));

  ASSERT_EQ(Upload(portB, "Bo", 7), 200);
  ASSERT_EQ(Upload(portB, "Ann", 3), 200);  // lower: changes nothing anywhere
  const std::string two = R"([{"player":"Bo","score":7},{"player":"Ann","score":5}])";
  const auto second = TimeUntilListed(portA, two);
  EXPECT_LT(second, std::chrono::seconds(5)) << Top(portA);
  RecordProperty("back_listed_after_ms", std::to_string(second.count()));
  EXPECT_EQ(Top(portB), two);
}

TEST_F(SharedStoreTest, ServersStartingTogetherMakeTheTablesOnce) {
  std::vector<std::unique_ptr<ServerProcess>> servers;
  for (int i = 0; i < 4; ++i) servers.push_back(std::make_unique<ServerProcess>(url_));
  for (auto& server : servers) {
    const int port = server->WaitForPort();
    ASSERT_GT(port, 0) << server->output();
    EXPECT_EQ(Top(port), "[]");
  }
  EXPECT_EQ(testing::PostgresQuery(url_, "SELECT version FROM schema_version"), (Table{{"2"}}));
}

TEST_F(SharedStoreTest, ServersGetOverTheirConnectionsBeingCut) {
  std::mutex mutex;
  std::vector<std::string> log;
  const auto logged = [&](const std::string& what) {
    std::lock_guard lock(mutex);
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
      return line.find(what) != std::string::npos;
    });
  };
  std::vector<std::unique_ptr<BackendServer>> servers;
  std::vector<int> ports;
  for (int i = 0; i < 2; ++i) {
    BackendServer::Options options;
    options.port = 0;
    options.dbPath = url_;
    options.uploadLimit = {0, 1};
    options.nameCooldownSeconds = 0;
    options.log = [&, i](const std::string& line) {
      std::lock_guard lock(mutex);
      if (i == 1) log.push_back(line);
    };
    servers.push_back(std::make_unique<BackendServer>(options));
    ports.push_back(servers.back()->Start());
  }
  // Several uploads at once leave the first server several connections.
  std::vector<std::thread> uploads;
  for (int i = 0; i < 6; ++i) {
    uploads.emplace_back([&, i] { EXPECT_EQ(Upload(ports[0], "P" + std::to_string(i), 2), 200); });
  }
  for (auto& t : uploads) t.join();
  const std::string six = Top(ports[1]);

  // As when the database restarts: every connection of both servers ends.
  testing::PostgresQuery(url_,
                         "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                         "WHERE application_name = 'pourly-server'");
  ASSERT_EQ(Upload(ports[0], "Ann", 5), 200);
  const std::string seven = R"([{"player":"Ann","score":5},)" + six.substr(1);
  EXPECT_EQ(Top(ports[0]), seven);
  EXPECT_LT(TimeUntilListed(ports[1], seven), std::chrono::seconds(5)) << Top(ports[1]);

  // The second server says its notifications stopped, and then that they are back.
  const std::string back = "score notifications from postgresql://postgres:***@127.0.0.1:";
  for (int i = 0; i < 500 && !logged(back); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(logged("score notifications lost"));
  ASSERT_TRUE(logged(back));
  EXPECT_TRUE(logged(" are back"));
  EXPECT_FALSE(logged(testing::PostgresCluster::Shared(nullptr)->password()));

  // And they carry changes again.
  ASSERT_EQ(Top(ports[1]), seven);
  ASSERT_EQ(Upload(ports[0], "Ann", 9), 200);
  const std::string raised = R"([{"player":"Ann","score":9},)" + six.substr(1);
  EXPECT_LT(TimeUntilListed(ports[1], raised), std::chrono::seconds(5)) << Top(ports[1]);
}

// The program's exit status and standard error for `--db <db>`.
std::pair<int, std::string> RunWithDb(const TempDir& dir, const std::string& db) {
  const std::string err = (dir.path() / "stderr.txt").string();
  std::string quoted = "'";
  for (const char c : db) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  const int status = std::system(
      ("'" + kServer + "' --port 0 --db " + quoted + " >/dev/null 2>'" + err + "'").c_str());
  std::stringstream text;
  text << std::ifstream(err).rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(SharedStoreStartTest, BadOrUnreachableDatabaseIsExit2WithTheReason) {
  TempDir dir;
  struct Case {
    std::string db;
    std::string says;
  };
  std::vector<Case> cases = {
      {"postgresql://pourly:hunter2@127.0.0.1:" + std::to_string(testing::FreeLoopbackPort()) +
           "/scores",
       "cannot reach database postgresql://pourly:***@127.0.0.1:"},
      {"postgresql://pourly:hunter2@[::1/scores", "bad database URL"},
      {"postgres://pourly:hunter2@127.0.0.1/scores?nosuch=1", "nosuch"},
  };
  std::string why;
  if (auto* cluster = testing::PostgresCluster::Shared(&why)) {
    const std::string at = "@127.0.0.1:" + std::to_string(cluster->port());
    cases.push_back({"postgresql://postgres:hunter2" + at + "/postgres", "password"});
    cases.push_back(
        {"postgresql://postgres:" + cluster->password() + at + "/missing", "does not exist"});
  }
  for (const Case& c : cases) {
    const auto [code, err] = RunWithDb(dir, c.db);
    EXPECT_EQ(code, 2) << c.db << ": " << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(err.find("hunter2"), std::string::npos) << err;
    if (auto* cluster = testing::PostgresCluster::Shared(nullptr)) {
      EXPECT_EQ(err.find(cluster->password()), std::string::npos) << err;
    }
  }
}

}  // namespace
}  // namespace pourly::server
