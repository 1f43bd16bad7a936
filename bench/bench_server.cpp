// The reference backend's top-score answer over loopback HTTP with 10,000
// stored scores: the cached answer that repeated requests get, and the query
// behind it.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "server/backend_server.h"
#include "server/database.h"

namespace {

constexpr int kStoredScores = 10'000;

struct Backend {
  std::filesystem::path dir;
  std::unique_ptr<pourly::server::BackendServer> server;
  int port = 0;

  // Builds everything the benchmarks need: a folder with a random name, so that runs side by side
  // don't collide, and a database filled from a fixed generator seed, so that the scores are the
  // same on every run. The filling store lives in a block of its own and is closed before the
  // server opens the same file.
  Backend() {
    std::random_device seed;
    dir = std::filesystem::temp_directory_path() / ("pourly-bench-" + std::to_string(seed()));
    std::filesystem::create_directories(dir);
    const std::string db = (dir / "backend.db").string();
    {
      pourly::server::Database store(db);
      std::mt19937 random(29);
      std::uniform_int_distribution<int> score(0, 100'000);
      for (int i = 0; i < kStoredScores; ++i) {
        store.SaveBest({29, "Player " + std::to_string(i), score(random), "127.0.0.1", "android",
                        "127.0.0.1"});
      }
    }
    pourly::server::BackendServer::Options options;
    // Port 0 lets the system pick a free port; Start() hands back the one to connect to.
    options.port = 0;
    options.dbPath = db;
    options.log = [](const std::string&) {};
    server = std::make_unique<pourly::server::BackendServer>(options);
    port = server->Start();
  }
  ~Backend() {
    // The server goes first, since it works on a file in the folder removed next. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// Built on first use and kept until exit, so the 10,000 rows are written once for all benchmarks
// and threads.
Backend& Shared() {
  static Backend backend;
  return backend;
}

void BM_TopScoresOverHttp(benchmark::State& state) {
  httplib::Client client("127.0.0.1", Shared().port);
  client.set_keep_alive(true);
  for (auto _ : state) {
    auto res = client.Get("/video_games/topscore/29");
    if (!res || res->status != 200) state.SkipWithError("request failed");
    benchmark::DoNotOptimize(res->body.data());
  }
  state.SetItemsProcessed(state.iterations());
}
// Wall time, because the client's thread mostly waits on its socket and its CPU time would leave
// out the server's work.
BENCHMARK(BM_TopScoresOverHttp)->Threads(1)->Threads(4)->UseRealTime();

void BM_TopScoresQuery(benchmark::State& state) {
  pourly::server::Database store((Shared().dir / "backend.db").string());
  for (auto _ : state) {
    auto rows = store.TopScores(29, 20);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TopScoresQuery);

}  // namespace

BENCHMARK_MAIN();
