#pragma once
// Writes of concurrent callers committed together: a thread of its own runs
// every write queued so far in one transaction, and while it commits the
// next ones queue up. Each caller hears of its write (its `done`) only once
// the commit that holds it is done, so an answered write is stored exactly as
// with a commit of its own, a busy store pays one commit for many writes, and
// no caller's thread waits for the store meanwhile.
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace pourly::server {

template <class Write, class Result>
class GroupCommit {
 public:
  // Called on the committing thread, after the commit: the write's result, or
  // its failure (its own, or its batch's).
  using Done = std::function<void(Result result, std::exception_ptr error)>;
  struct Pending {
    Write write;
    Done done;
    Result result{};
    std::exception_ptr error;
  };
  // Runs the batch, in the order queued, in one commit: sets each one's result or error.
  using RunBatch = std::function<void(std::vector<Pending>& batch)>;

  explicit GroupCommit(RunBatch run) : run_(std::move(run)), thread_([this] { Run(); }) {}
  // Commits what is queued, then stops.
  ~GroupCommit() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    queued_.notify_one();
    thread_.join();
  }
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  void Submit(Write write, Done done) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(Pending{std::move(write), std::move(done), Result{}, nullptr});
    }
    queued_.notify_one();
  }

  // Submits and waits for the commit.
  Result Commit(Write write) {
    std::promise<Result> promise;
    Submit(std::move(write), [&promise](Result result, std::exception_ptr error) {
      if (error) {
        promise.set_exception(error);
      } else {
        promise.set_value(std::move(result));
      }
    });
    return promise.get_future().get();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      queued_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing is left
      std::vector<Pending> batch;
      batch.swap(queue_);
      lock.unlock();
      try {
        run_(batch);
      } catch (...) {
        for (Pending& p : batch) p.error = std::current_exception();
      }
      for (Pending& p : batch) {
        try {
          p.done(std::move(p.result), p.error);
        } catch (...) {
          // A caller's own failure to take its answer is that caller's; the others still get
          // theirs.
        }
      }
      lock.lock();
    }
  }

  const RunBatch run_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::vector<Pending> queue_;
  bool stop_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace pourly::server
