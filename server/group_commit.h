#pragma once
// Writes of concurrent callers committed together: the first caller to find
// no batch under way runs every write queued so far in one transaction, while
// the others wait; each caller returns once the commit that holds its write
// is done, so an answered write is stored exactly as with a commit of its
// own, and a busy store pays one commit for many writes.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace pourly::server {

template <class Write, class Result>
class GroupCommit {
 public:
  struct Pending {
    const Write* write = nullptr;
    Result result{};
    std::exception_ptr error;  // the write's own failure, or its batch's
    bool done = false;
  };
  // Runs the batch, in the order queued: sets each one's result or error.
  using RunBatch = std::function<void(std::vector<Pending*>& batch)>;

  explicit GroupCommit(RunBatch run) : run_(std::move(run)) {}

  Result Commit(const Write& write) {
    Pending mine;
    mine.write = &write;
    std::unique_lock lock(mutex_);
    queue_.push_back(&mine);
    while (!mine.done) {
      if (running_) {
        committed_.wait(lock);
        continue;
      }
      running_ = true;
      std::vector<Pending*> batch;
      batch.swap(queue_);
      lock.unlock();
      try {
        run_(batch);
      } catch (...) {
        for (Pending* p : batch) p->error = std::current_exception();
      }
      lock.lock();
      for (Pending* p : batch) p->done = true;
      running_ = false;
      // The writes queued meanwhile wait for one of their own to run them.
      committed_.notify_all();
    }
    if (mine.error) std::rethrow_exception(mine.error);
    return mine.result;
  }

 private:
  const RunBatch run_;
  std::mutex mutex_;
  std::condition_variable committed_;
  std::vector<Pending*> queue_;
  bool running_ = false;
};

}  // namespace pourly::server
