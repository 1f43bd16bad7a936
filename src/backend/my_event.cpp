/*
 * Holds listeners under growing ids and calls them in the order they were added when the event is
 * raised. Entries that are no longer live are dropped when a listener is added and before and
 * after a raise.
 */
#include "backend/my_event.h"

#include <algorithm>

namespace pourly {

void EventArg::ThrowTypeMismatch(const std::type_info& wanted) const {
  throw EventArgTypeError(std::string("event argument: the listener expects a record of type ") +
                          wanted.name() + " but the event carries " + type_->name());
}

MyEvent::ListenerId MyEvent::AddListener(Listener listener, Ref<Component> owner) {
  DropDead();
  const bool owned = owner.handle() != Handle{};
  ListenerId id = nextId_++;
  // The listener sits behind a shared pointer, so the snapshot in Raise copies pointers, not the
  // callables.
  entries_.push_back({id, std::make_shared<Listener>(std::move(listener)), owned, owner});
  return id;
}

void MyEvent::RemoveListener(ListenerId id) {
  // An id that is unknown or already removed changes nothing.
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void MyEvent::RemoveAllListeners() {
  entries_.clear();
}

void MyEvent::Raise(const EventArg& arg) {
  DropDead();
  // A listener may add or remove listeners, so the raise walks a snapshot.
  const std::vector<Entry> snapshot = entries_;
  for (const Entry& entry : snapshot) {
    // Looked up again by id, so a listener removed earlier in this raise is skipped. One added
    // during the raise is not in the snapshot and waits for the next.
    auto still = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& e) { return e.id == entry.id; });
    if (still == entries_.end() || !still->live()) continue;
    // The copy keeps the listener alive even if it removes itself while running.
    std::shared_ptr<Listener> call = entry.call;
    if (*call) (*call)(arg);
  }
  DropDead();
}

std::size_t MyEvent::listenerCount() const {
  return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live(); });
}

void MyEvent::DropDead() {
  std::erase_if(entries_, [](const Entry& e) { return !e.live(); });
}

}  // namespace pourly
