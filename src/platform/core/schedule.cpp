/*
 * Runs work that is put off to later frames, in two separate queues. Delayed calls sit in a heap
 * ordered by due game time, and RunDueCalls takes out those that are due and looks up the
 * operation by name on the owner's type. Routines are coroutines that run at once up to their
 * first wait, then stay in a list where ResumeRoutines tests their wake condition on each pass.
 * Both queues hold owners through Ref, so work whose owner is gone is dropped when its turn comes.
 */
#include "platform/core/schedule.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pourly {
namespace {

// Sums of frame times drift by a few ulps; a wait of exactly 30 frames must not take 31.
constexpr double kTimeSlack = 1e-7;

// The standard heap functions keep the greatest element in front, so ordering by "later" puts the
// earliest there. Of two calls due at 2.0 with seq 3 and 5, the one with 3 runs first.
bool later(const auto& a, const auto& b) {
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

// Rethrowing is the way to look inside an exception_ptr. The pointer must not be null.
std::string describeError(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

namespace detail {

WakeCondition wakeAfterFrame() {
  uint64_t frame = Engine::current().clock().frameCount;
  return [frame] { return Engine::current().clock().frameCount > frame; };
}

// With due at 0.5, a clock reading 0.49999995 already counts as there, since the slack brings it
// to 0.50000005.
WakeCondition wakeAfterGameSeconds(double s) {
  double due = Engine::current().clock().time + s;
  return [due] { return Engine::current().clock().time + kTimeSlack >= due; };
}

// Real time moves on during a pause or at a time scale of 0, so this wait still ends then.
WakeCondition wakeAfterRealSeconds(double s) {
  double due = Engine::current().clock().realTime + s;
  return [due] { return Engine::current().clock().realTime + kTimeSlack >= due; };
}

// The child runs under the owner of the routine that is waiting for it, and already up to its
// first wait before the condition is returned. Outside a routine there is no owner: the child is
// not started and the wait ends at once.
WakeCondition wakeAfterChild(Routine&& child) {
  Scheduler& scheduler = Engine::current().scheduler();
  Component* owner = scheduler.currentOwner();
  if (!owner) return [] { return true; };
  RoutineHandle h = scheduler.StartRoutine(*owner, std::move(child));
  return [h] { return !h.running(); };
}

}  // namespace detail

Scheduler::~Scheduler() {
  for (auto& e : routines_)
    if (e.handle) e.handle.destroy();
}

void Scheduler::Invoke(Component& owner, std::string name, double delay) {
  calls_.push_back({Ref<Component>(&owner), std::move(name), clock_.time + delay, nextSeq_++});
  std::push_heap(calls_.begin(), calls_.end(), [](auto& a, auto& b) { return later(a, b); });
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
  // Removed at once: a call that is cancelled and scheduled again on every
  // particle must not pile up until its old due time.
  const Handle h = owner.handle();
  auto gone = std::remove_if(calls_.begin(), calls_.end(), [&](const Call& c) {
    return c.owner.handle() == h && (name.empty() || c.name == name);
  });
  if (gone == calls_.end()) return;
  calls_.erase(gone, calls_.end());
  // Removing from the middle breaks the heap order, which push_heap and pop_heap rely on, so the
  // heap is rebuilt.
  std::make_heap(calls_.begin(), calls_.end(), [](auto& a, auto& b) { return later(a, b); });
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.owner.get() == &owner && (name.empty() || c.name == name);
  });
}

size_t Scheduler::pendingCalls() const {
  return std::count_if(calls_.begin(), calls_.end(),
                       [](const Call& c) { return !c.cancelled && c.owner; });
}

void Scheduler::RunDueCalls() {
  auto cmp = [](auto& a, auto& b) { return later(a, b); };
  // Calls scheduled while running wait for the next frame, even with no delay.
  const uint64_t horizon = nextSeq_;
  std::vector<Call> deferred;
  while (!calls_.empty() && calls_.front().due <= clock_.time + kTimeSlack) {
    std::pop_heap(calls_.begin(), calls_.end(), cmp);
    // Taken out of the heap before it runs, because the operation may schedule or cancel calls and
    // so change calls_.
    Call call = std::move(calls_.back());
    calls_.pop_back();
    // Putting it straight back would bring it to the front again and the loop would never end.
    // With a horizon of 7, calls numbered 7 and up were made during this run.
    if (call.seq >= horizon) {
      deferred.push_back(std::move(call));
      continue;
    }
    Component* owner = call.owner.get();
    if (call.cancelled || !owner) continue;
    const auto* op = owner->type().operation(call.name);
    if (!op) {
      Log::Error("delayed call of unknown operation " + owner->type().name + "." + call.name);
      continue;
    }
    try {
      (*op)(*owner);
    } catch (const std::exception& e) {
      Log::Error("error in delayed call " + call.name + ": " + e.what());
    }
  }
  for (auto& c : deferred) {
    calls_.push_back(std::move(c));
    std::push_heap(calls_.begin(), calls_.end(), cmp);
  }
}

RoutineHandle Scheduler::StartRoutine(Component& owner, Routine routine) {
  auto state = std::make_shared<RoutineHandle::State>();
  Entry e{Ref<Component>(&owner), &owner.gameObject(), routine.release(), state};
  // An empty routine gives a handle that already reports it has ended.
  if (!e.handle) {
    state->running = false;
    return RoutineHandle(state);
  }
  // Runs at once up to its first wait, as callers expect.
  if (Step(e)) {
    routines_.push_back(std::move(e));
  } else {
    Finish(e);
  }
  return RoutineHandle(state);
}

// Steps can nest, as a routine that waits for a child starts it from inside its own step, so the
// previous owner is restored afterwards.
bool Scheduler::Step(Entry& e) {
  Component* saved = currentOwner_;
  currentOwner_ = e.owner.get();
  // Cleared so that the old condition cannot be tested again if the next suspension sets none. An
  // empty condition means the routine goes on at the next pass.
  e.handle.promise().wake = nullptr;
  e.handle.resume();
  currentOwner_ = saved;
  if (auto err = e.handle.promise().error) {
    Log::Error("routine error: " + describeError(err));
    return false;
  }
  return !e.handle.done();
}

// The state is shared with the handles given out, so they can still see that the routine has ended
// after its coroutine frame is destroyed.
void Scheduler::Finish(Entry& e) {
  if (e.handle) e.handle.destroy();
  e.handle = {};
  e.state->running = false;
}

void Scheduler::ResumeRoutines() {
  // Routines started during this pass have already run to their first wait, so they are left for
  // the next one.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // Copy out: resuming may start routines, which grows the vector.
    Entry e = routines_[i];
    if (!e.handle) continue;
    Component* owner = e.owner.get();
    // Deactivating the object ends its routines for good; they do not go on when it becomes active
    // again.
    bool stop = e.state->stopRequested || !owner || !owner->gameObject().activeInHierarchy();
    if (!stop) {
      auto& wake = e.handle.promise().wake;
      if (wake && !wake()) continue;
      stop = !Step(e);
    }
    if (stop) {
      Finish(e);
      // Finish cleared only the copy. Left in the list, this handle would be destroyed a second
      // time.
      routines_[i].handle = {};
    }
  }
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(), [](const Entry& e) { return !e.handle; }),
      routines_.end());
}

// Only sets a flag, since a routine may call this from its own step and a running coroutine must
// not be destroyed. The next ResumeRoutines cleans up.
void Scheduler::StopRoutines(const Component& owner) {
  for (auto& e : routines_)
    if (e.handle && e.owner.get() == &owner) e.state->stopRequested = true;
}

void Scheduler::StopRoutinesOf(const GameObject& object) {
  // The object pointer is only compared, never followed.
  for (auto& e : routines_)
    if (e.handle && e.object == &object) e.state->stopRequested = true;
}

size_t Scheduler::runningRoutines() const {
  return std::count_if(routines_.begin(), routines_.end(),
                       [](const Entry& e) { return e.handle && !e.state->stopRequested; });
}

}  // namespace pourly
