// The key-value store's cost per call, on a real file (WAL, every write committed) and in
// memory. The game writes a handful of keys per won level and reads a few per scene load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/key_value_store.h"

namespace {

// The process id keeps two runs apart. The file has a folder to itself, so removing the folder
// also takes the files SQLite puts beside the database.
std::filesystem::path ScratchFile() {
  return std::filesystem::temp_directory_path() /
         ("pourly-bench-store-" + std::to_string(::getpid())) / "store.db";
}

// On disk, what an earlier run left is removed first, so a benchmark starts from an empty store.
std::unique_ptr<pourly::KeyValueStore> OpenStore(bool onDisk) {
  if (!onDisk) return pourly::KeyValueStore::OpenInMemory();
  std::filesystem::remove_all(ScratchFile().parent_path());
  return pourly::KeyValueStore::Open(ScratchFile());
}

void Cleanup() {
  std::filesystem::remove_all(ScratchFile().parent_path());
}

void BM_SetInt(benchmark::State& state) {
  auto store = OpenStore(state.range(0) != 0);
  int i = 0;
  for (auto _ : state) {
    // Only 64 keys are used, so after the first round each write replaces a row with a new value:
    // Star0 gets 0, then 64, then 128.
    store->SetInt("Star" + std::to_string(i % 64), i);
    ++i;
  }
  // Close the store before its folder is deleted.
  store.reset();
  Cleanup();
}
BENCHMARK(BM_SetInt)->ArgName("disk")->Arg(0)->Arg(1);

void BM_GetInt(benchmark::State& state) {
  auto store = OpenStore(state.range(0) != 0);
  // Fill in all 64 keys first, so that the timed reads find a value.
  for (int i = 0; i < 64; ++i) store->SetInt(std::to_string(i), i);
  int i = 0, sum = 0;
  for (auto _ : state) sum += store->GetInt(std::to_string(i++ % 64));
  benchmark::DoNotOptimize(sum);
  store.reset();
  Cleanup();
}
BENCHMARK(BM_GetInt)->ArgName("disk")->Arg(0)->Arg(1);

void BM_SetString(benchmark::State& state) {
  auto store = OpenStore(true);
  const std::string name(24, 'n');
  for (auto _ : state) store->SetString("savedname", name);
  store.reset();
  Cleanup();
}
BENCHMARK(BM_SetString);

// The inner block closes the filled store, leaving a file of 200 keys for the loop. The store
// opened in each iteration is a temporary, so its closing is timed too.
void BM_OpenExisting(benchmark::State& state) {
  {
    auto store = OpenStore(true);
    for (int i = 0; i < 200; ++i) store->SetInt(std::to_string(i), i);
  }
  for (auto _ : state) benchmark::DoNotOptimize(pourly::KeyValueStore::Open(ScratchFile()));
  Cleanup();
}
BENCHMARK(BM_OpenExisting);

}  // namespace

BENCHMARK_MAIN();
