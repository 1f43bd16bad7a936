#pragma once
// A BackendServer on a free loopback port with its own store, and a client
// talking to it over real HTTP. ServerTest uses a SQLite file; StoreServerTest
// runs each test on every store (a SQLite file and a fresh database of the
// test process's PostgreSQL cluster).
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/net/form_encoding.h"
#include "server/backend_server.h"
#include "server/backend_store.h"
#include "support/postgres_cluster.h"

namespace pourly::server {

enum class StoreKind { Sqlite, Postgres };

// So CTest's case names read "/SQLite", not a dump of the value's bytes.
inline void PrintTo(StoreKind kind, std::ostream* os) {
  *os << (kind == StoreKind::Sqlite ? "SQLite" : "PostgreSQL");
}

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "SQLite" : "PostgreSQL";
}

// The game's score upload for game 29, as the game sends it.
inline std::string ScoreUploadForm(const std::string& player, int score) {
  return EncodeForm({{"video_game_id", "29"},
                     {"player", player},
                     {"score", std::to_string(score)},
                     {"ip", ""},
                     {"ua", "android"}});
}

// Rows of text ("" for NULL).
using Table = std::vector<std::vector<std::string>>;

// Runs SQL on a SQLite file outside the server.
inline Table SqliteQuery(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Table rows;
  char* error = nullptr;
  const int rc = sqlite3_exec(
      db, sql.c_str(),
      [](void* out, int n, char** values, char**) {
        auto& table = *static_cast<Table*>(out);
        table.emplace_back();
        for (int i = 0; i < n; ++i) table.back().emplace_back(values[i] ? values[i] : "");
        return 0;
      },
      &rows, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
  sqlite3_free(error);
  sqlite3_close(db);
  return rows;
}

// A SQLite file name, or the URL of a new database on the process's
// PostgreSQL cluster. Skips the test when the cluster cannot be started here,
// and fails it in CI, where it must; `db` stays empty then.
inline void NewStore(StoreKind kind, const std::filesystem::path& dir, std::string* db) {
  if (kind == StoreKind::Sqlite) {
    *db = (dir / "backend.db").string();
    return;
  }
  std::string why;
  testing::PostgresCluster* cluster = testing::PostgresCluster::Shared(&why);
  if (!cluster && testing::InCi()) FAIL() << "the PostgreSQL cluster did not start: " << why;
  if (!cluster) GTEST_SKIP() << "PostgreSQL not tested: no cluster could be started here: " << why;
  *db = cluster->NewDatabase();
}

template <class Base>
class BasicServerTest : public Base {
 protected:
  virtual StoreKind store() const = 0;

  void SetUp() override {
    std::random_device seed;
    dir_ = std::filesystem::temp_directory_path() /
           ("pourly-server-test-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(dir_);
    NewStore(store(), dir_, &dbPath_);
    if (dbPath_.empty()) return;
    StartServer();
  }

  void TearDown() override {
    client_.reset();
    server_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void StartServer() {
    BackendServer::Options options;
    options.port = 0;
    options.dbPath = dbPath_;
    options.ads = adsMode_;
    options.adsDir = adsDir_;
    options.uploadLimit = uploadLimit_;
    options.registrationLimit = registrationLimit_;
    options.devicesPerAddress = devicesPerAddress_;
    options.nameCooldownSeconds = nameCooldown_;
    options.adCap = adCap_;
    options.limits = limits_;
    options.webDir = webDir_;
    options.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(line);
    };
    server_ = std::make_unique<BackendServer>(options);
    port_ = server_->Start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  }

  void RestartServer() {
    client_.reset();
    server_.reset();
    StartServer();
  }

  httplib::Result PostForm(const std::string& path, const std::string& body) {
    return client_->Post(path.c_str(), body, "application/x-www-form-urlencoded");
  }

  std::vector<std::string> LogLines() {
    std::lock_guard lock(logMutex_);
    return log_;
  }

  // The store the server uses, opened beside it.
  std::unique_ptr<BackendStore> OpenStore() {
    return OpenBackendStore(dbPath_, [](const std::string&) {});
  }

  // SQL on the store the server uses.
  Table Sql(const std::string& sql) {
    if (store() == StoreKind::Sqlite) return SqliteQuery(dbPath_, sql);
    return testing::PostgresQuery(dbPath_, sql);
  }

  std::filesystem::path dir_;
  std::string dbPath_;  // a SQLite file or a PostgreSQL URL
  std::unique_ptr<BackendServer> server_;
  std::unique_ptr<httplib::Client> client_;
  int port_ = 0;
  AdsMode adsMode_ = AdsMode::Normal;  // for the next StartServer
  std::string adsDir_;
  std::string webDir_;  // for the next StartServer
  // Unlimited, so that tests can upload as often as they need; the limit has
  // tests of its own.
  UploadRateLimit::Settings uploadLimit_{0, 1};
  UploadRateLimit::Settings registrationLimit_{0, 1};
  int devicesPerAddress_ = 100;
  int nameCooldown_ = 0;
  AdCap adCap_{0, 0};  // every regular ad served; the cap has tests of its own
  HttpLimits limits_;  // for the next StartServer
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

class ServerTest : public BasicServerTest<::testing::Test> {
 protected:
  StoreKind store() const override { return StoreKind::Sqlite; }
};

class StoreServerTest : public BasicServerTest<::testing::TestWithParam<StoreKind>> {
 protected:
  StoreKind store() const override { return GetParam(); }
};

// Runs a StoreServerTest suite on both stores.
#define POURLY_ON_EVERY_STORE(Suite)                                                 \
  INSTANTIATE_TEST_SUITE_P(Stores, Suite,                                            \
                           ::testing::Values(::pourly::server::StoreKind::Sqlite,    \
                                             ::pourly::server::StoreKind::Postgres), \
                           ::pourly::server::StoreName)

}  // namespace pourly::server
