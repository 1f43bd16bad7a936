// Writes that arrive while a commit runs go together into the next one, and
// each caller hears of its write only after the commit that holds it.
#include "server/group_commit.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace pourly::server {
namespace {

using Batcher = GroupCommit<int, int>;

// Records each batch; the first batch waits until it is let go.
struct Store {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::vector<int>> committed;  // the writes of each batch, once it ran
  bool firstEntered = false;
  bool letGo = false;
  std::vector<std::string> heard;  // "write:result" or "write:error", in the order heard

  void Run(std::vector<Batcher::Pending>& batch) {
    std::unique_lock lock(mutex);
    if (!firstEntered) {
      firstEntered = true;
      changed.notify_all();
      changed.wait(lock, [this] { return letGo; });
    }
    std::vector<int> writes;
    for (Batcher::Pending& p : batch) {
      writes.push_back(p.write);
      if (p.write < 0) {
        p.error = std::make_exception_ptr(std::runtime_error("refused"));
      } else {
        p.result = p.write * 10;
      }
    }
    if (writes.size() == 1 && writes[0] == 99) throw std::runtime_error("the commit failed");
    committed.push_back(writes);
  }

  Batcher::Done Hear(int write) {
    return [this, write](int result, std::exception_ptr error) {
      std::lock_guard lock(mutex);
      // Heard only after its batch is committed (or failed as a whole).
      bool inCommitted = false;
      for (const auto& b : committed) {
        for (const int w : b) inCommitted = inCommitted || w == write;
      }
      heard.push_back(std::to_string(write) + ":" + (error ? "error" : std::to_string(result)) +
                      (inCommitted || write == 99 ? "" : " before its commit"));
      changed.notify_all();
    };
  }

  void WaitHeard(std::size_t n) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return heard.size() >= n; });
  }
};

TEST(GroupCommitTest, WritesQueuedDuringACommitGoTogetherIntoTheNext) {
  Store store;
  Batcher batcher([&store](std::vector<Batcher::Pending>& batch) { store.Run(batch); });
  batcher.Submit(1, store.Hear(1));
  {
    std::unique_lock lock(store.mutex);
    store.changed.wait(lock, [&] { return store.firstEntered; });
  }
  for (int w = 2; w <= 5; ++w) batcher.Submit(w, store.Hear(w));
  batcher.Submit(-6, store.Hear(-6));
  {
    std::lock_guard lock(store.mutex);
    EXPECT_TRUE(store.heard.empty()) << "a write was answered while its commit was under way";
    store.letGo = true;
  }
  store.changed.notify_all();
  store.WaitHeard(6);
  std::lock_guard lock(store.mutex);
  EXPECT_EQ(store.committed, (std::vector<std::vector<int>>{{1}, {2, 3, 4, 5, -6}}));
  // One write's own failure is its own; the others of its batch are stored.
  EXPECT_EQ(store.heard,
            (std::vector<std::string>{"1:10", "2:20", "3:30", "4:40", "5:50", "-6:error"}));
}

TEST(GroupCommitTest, AFailedCommitFailsItsWritesAndTheNextCommitStillRuns) {
  Store store;
  store.firstEntered = true;  // no batch waits
  Batcher batcher([&store](std::vector<Batcher::Pending>& batch) { store.Run(batch); });
  EXPECT_THROW(batcher.Commit(99), std::runtime_error);
  EXPECT_EQ(batcher.Commit(7), 70);
  EXPECT_THROW(batcher.Commit(-1), std::runtime_error);
}

TEST(GroupCommitTest, WritesQueuedAtTheEndAreCommittedBeforeItStops) {
  Store store;
  {
    Batcher batcher([&store](std::vector<Batcher::Pending>& batch) { store.Run(batch); });
    batcher.Submit(1, store.Hear(1));
    {
      std::unique_lock lock(store.mutex);
      store.changed.wait(lock, [&] { return store.firstEntered; });
      store.letGo = true;
    }
    store.changed.notify_all();
    batcher.Submit(2, store.Hear(2));
  }
  EXPECT_EQ(store.heard, (std::vector<std::string>{"1:10", "2:20"}));
}

}  // namespace
}  // namespace pourly::server
