#pragma once
// Timed routines as C++20 coroutines. A routine belongs to a component; it stops
// when that component's object is destroyed or deactivated, or when stopped
// through its handle. It waits with:
//   co_await NextFrame{};          the next frame
//   co_await Seconds{1.5};         game seconds (stand still at time scale 0)
//   co_await RealSeconds{1.5};     real seconds
//   co_await WaitUntil{[&]{...}};  a condition, checked once per frame
//   co_await OtherRoutine();       another routine, to its end
//   co_await request;              anything with `bool ready() const` (HTTP requests)
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace pourly {

struct NextFrame {};
struct Seconds {
  double seconds;
};
struct RealSeconds {
  double seconds;
};
struct WaitUntil {
  std::function<bool()> condition;
};

template <class T>
concept Waitable = requires(const T& t) {
  { t.ready() } -> std::convertible_to<bool>;
};

class Routine;

namespace detail {
// Condition the scheduler checks before resuming; built from each co_await.
using WakeCondition = std::function<bool()>;
WakeCondition wakeAfterFrame();
WakeCondition wakeAfterGameSeconds(double s);
WakeCondition wakeAfterRealSeconds(double s);
WakeCondition wakeAfterChild(Routine&& child);
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    detail::WakeCondition wake;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame) {
      wake = detail::wakeAfterFrame();
      return {};
    }
    std::suspend_always await_transform(Seconds s) {
      wake = detail::wakeAfterGameSeconds(s.seconds);
      return {};
    }
    std::suspend_always await_transform(RealSeconds s) {
      wake = detail::wakeAfterRealSeconds(s.seconds);
      return {};
    }
    std::suspend_always await_transform(WaitUntil w) {
      wake = std::move(w.condition);
      return {};
    }
    std::suspend_always await_transform(Routine&& child) {
      wake = detail::wakeAfterChild(std::move(child));
      return {};
    }
    template <Waitable T>
    std::suspend_always await_transform(const T& waitable) {
      wake = [w = waitable] { return static_cast<bool>(w.ready()); };
      return {};
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  std::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

// Refers to a started routine; it can stop it and tell whether it still runs.
class RoutineHandle {
 public:
  struct State {
    bool running = true;
    bool stopRequested = false;
  };
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
  bool running() const { return state_ && state_->running && !state_->stopRequested; }
  void Stop() {
    if (state_) state_->stopRequested = true;
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace pourly
