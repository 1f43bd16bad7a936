// A writer process storing progress, stars and a name is killed at random points; each time the
// reopened store must be whole and hold every write the writer saw committed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

using Value = std::variant<int, std::string>;

struct Write {
  std::string key;
  Value value;
};

// Write number k of one endless, fixed sequence: the highest level, the stars of a level, the
// player's name, in turn.
Write WriteNumber(long k) {
  long round = k / 3;
  switch (k % 3) {
    case 0:
      return {"mu", static_cast<int>(round + 1)};
    case 1:
      return {"Star" + std::to_string(round % 30 + 1), static_cast<int>(round % 4)};
    default:
      return {"savedname", "Player " + std::to_string(round)};
  }
}

// The store's keys and values after the first n writes.
std::map<std::string, Value> AfterWrites(long n) {
  std::map<std::string, Value> state;
  for (long k = 0; k < n; ++k) {
    Write w = WriteNumber(k);
    state[w.key] = w.value;
  }
  return state;
}

std::map<std::string, Value> ReadBack(const KeyValueStore& store) {
  std::map<std::string, Value> state;
  for (int level = 1; level <= 30; ++level) {
    std::string key = "Star" + std::to_string(level);
    if (store.HasKey(key)) state[key] = store.GetInt(key);
  }
  if (store.HasKey("mu")) state["mu"] = store.GetInt("mu");
  if (store.HasKey("savedname")) state["savedname"] = store.GetString("savedname");
  return state;
}

// The writer: stores writes from `first` on and, once a store call has returned, reports the
// write's number on `report`. Runs until it is killed.
[[noreturn]] void RunWriter(const std::filesystem::path& file, long first, int report) {
  auto store = KeyValueStore::Open(file);
  for (long k = first;; ++k) {
    Write w = WriteNumber(k);
    if (auto* number = std::get_if<int>(&w.value)) {
      store->SetInt(w.key, *number);
    } else {
      store->SetString(w.key, std::get<std::string>(w.value));
    }
    std::string line = std::to_string(k) + "\n";
    if (::write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(1);
  }
}

// Reads reported write numbers until `enough` have come or the pipe ends, keeping the highest.
void ReadReports(int fd, int enough, std::string& pending, long& highest) {
  int seen = 0;
  char buffer[256];
  while (seen < enough) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    pending.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      highest = std::max(highest, std::stol(pending.substr(0, end)));
      pending.erase(0, end + 1);
      ++seen;
    }
  }
}

TEST(StoreKillTest, EveryCommittedWriteSurvivesAKillAtAnyPoint) {
  TempDir dir;
  const auto file = dir.path() / "store.db";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  Log::SetEcho(false);
  LogCapture log;

  long applied = 0;  // writes known to be in the store
  for (int kill = 0; kill < 200; ++kill) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(pipeFds[0]);
      RunWriter(file, applied, pipeFds[1]);
    }
    ::close(pipeFds[1]);

    // Most kills fall among the writes, some while the writer is still opening the store.
    std::string pending;
    long reported = applied - 1;
    ReadReports(pipeFds[0], std::uniform_int_distribution<int>(0, 12)(random), pending, reported);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400)(random)));
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    // What the writer reported before it died is still in the pipe.
    ReadReports(pipeFds[0], 1 << 30, pending, reported);
    ::close(pipeFds[0]);

    auto store = KeyValueStore::Open(file);
    ASSERT_FALSE(std::filesystem::exists(file.string() + ".corrupt")) << "kill " << kill;
    auto state = ReadBack(*store);
    // The write in flight at the kill may or may not have landed; none after it can have.
    long committed = reported + 1;
    if (state == AfterWrites(committed)) {
      applied = committed;
    } else {
      ASSERT_EQ(state, AfterWrites(committed + 1))
          << "kill " << kill << ", after write " << reported;
      applied = committed + 1;
    }
  }
  for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
  EXPECT_GT(applied, 200) << "the kills should fall among the writes";
}

}  // namespace
}  // namespace pourly
