#pragma once
// Deferred work of the frame loop: delayed calls of named operations on game time,
// and the routines that wait for frames, seconds or requests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace pourly {

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Delayed calls: the operation `name` of the owner's type, `delay` game seconds from now.
  void Invoke(Component& owner, std::string name, double delay);
  // An empty name cancels every pending call of the owner.
  void CancelInvoke(const Component& owner, std::string_view name = {});
  bool IsInvoking(const Component& owner, std::string_view name = {}) const;
  size_t pendingCalls() const;
  // Runs the calls that are due, earliest first (ties in scheduling order).
  void RunDueCalls();

  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void ResumeRoutines();
  void StopRoutines(const Component& owner);
  void StopRoutinesOf(const GameObject& object);
  size_t runningRoutines() const;

  // The owner of the routine being resumed, for nested routines.
  Component* currentOwner() const { return currentOwner_; }

 private:
  struct Call {
    Ref<Component> owner;
    std::string name;
    double due;
    uint64_t seq;
    bool cancelled = false;
  };
  struct Entry {
    Ref<Component> owner;
    const GameObject* object;
    std::coroutine_handle<Routine::promise_type> handle;
    std::shared_ptr<RoutineHandle::State> state;
  };
  bool Step(Entry& e);  // resumes once; false when the routine has ended
  void Finish(Entry& e);

  const Clock& clock_;
  std::vector<Call> calls_;  // a min-heap on (due, seq)
  uint64_t nextSeq_ = 0;
  std::vector<Entry> routines_;
  Component* currentOwner_ = nullptr;
};

}  // namespace pourly
