#pragma once
// The event through which the backend client hands back its results: one argument of any
// record type, or no value. Raising calls every listener at once, in the order they were added.
// A listener added on behalf of a behaviour goes away with that behaviour, so a destroyed
// object is never called back.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace pourly {

// A listener asked for another record type than the event carries.
struct EventArgTypeError : std::logic_error {
  using std::logic_error::logic_error;
};

// The argument of a raise: a shared, never-changed record, or no value.
class EventArg {
 public:
  EventArg() = default;
  EventArg(std::nullptr_t) {}
  template <class T>
  EventArg(std::shared_ptr<T> record)
      : value_(std::move(record)), type_(value_ ? &typeid(std::remove_const_t<T>) : nullptr) {}

  bool hasValue() const { return value_ != nullptr; }

  // The record, or nullptr when there is no value. Throws EventArgTypeError when the event
  // carries a record of another type.
  template <class T>
  std::shared_ptr<const T> As() const {
    if (!value_) return nullptr;
    if (*type_ != typeid(T)) ThrowTypeMismatch(typeid(T));
    return std::static_pointer_cast<const T>(value_);
  }

 private:
  [[noreturn]] void ThrowTypeMismatch(const std::type_info& wanted) const;

  std::shared_ptr<const void> value_;
  const std::type_info* type_ = nullptr;
};

class MyEvent {
 public:
  using Listener = std::function<void(const EventArg&)>;
  using ListenerId = std::uint64_t;

  // Adds a listener; with an owner, the listener is dropped once the owner is destroyed.
  ListenerId AddListener(Listener listener, Ref<Component> owner = {});

  // A listener of one record type: it receives the record, or nullptr for no value.
  template <class T>
  ListenerId AddListener(std::function<void(std::shared_ptr<const T>)> listener,
                         Ref<Component> owner = {}) {
    return AddListener(
        [listener = std::move(listener)](const EventArg& arg) { listener(arg.As<T>()); },
        std::move(owner));
  }

  // Unknown ids (already removed, or dropped with their owner) are ignored.
  void RemoveListener(ListenerId id);
  void RemoveAllListeners();

  // Calls the listeners registered when the raise begins, in order; one removed or whose owner
  // went away meanwhile is skipped. An error raised by a listener stops the raise and reaches
  // the caller.
  void Raise(const EventArg& arg = {});

  // Listeners that a raise would still call.
  std::size_t listenerCount() const;

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<Listener> call;
    bool owned;
    Ref<Component> owner;
    bool live() const { return !owned || owner; }
  };
  void DropDead();

  std::vector<Entry> entries_;
  ListenerId nextId_ = 1;
};

// Raises `event` when there is one: callers may pass no event.
inline void RaiseIfGiven(const std::shared_ptr<MyEvent>& event, const EventArg& arg = {}) {
  if (event) event->Raise(arg);
}

}  // namespace pourly
