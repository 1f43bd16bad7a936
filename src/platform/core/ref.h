#pragma once
// Checked references: an index and a generation into the engine's object table.
// Once the object is destroyed its slot's generation moves on and every Ref to it
// reads as empty, so a stale reference can never reach freed memory.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace pourly {

struct Handle {
  uint32_t index = 0;  // 0 is the null handle
  uint32_t generation = 0;
  friend constexpr bool operator==(Handle, Handle) = default;
  constexpr uint64_t key() const { return (uint64_t(index) << 32) | generation; }
};

class Object;
class Engine;

class ObjectTable {
 public:
  static Handle Add(Object* object);
  static void Remove(Handle handle);
  static Object* Get(Handle handle) {
    auto& s = slots();
    if (handle.index == 0 || handle.index >= s.size()) return nullptr;
    const Slot& slot = s[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  static std::vector<Slot>& slots();
  static std::vector<uint32_t>& freeList();
};

// Base of everything a Ref can point at: game objects and their components.
class Object {
 public:
  Object() : handle_(ObjectTable::Add(this)) {}
  Object(const Object&) : handle_(ObjectTable::Add(this)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { ObjectTable::Remove(handle_); }
  Handle handle() const { return handle_; }
  bool alive() const { return ObjectTable::Get(handle_) == this; }

 protected:
  friend class Engine;
  // Makes every Ref to this object read empty before its destructors run.
  void Invalidate() { ObjectTable::Remove(handle_); }

 private:
  Handle handle_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : handle_(object ? object->handle() : Handle{}) {}
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : handle_(other.handle()) {}

  static Ref FromHandle(Handle h) {
    Ref r;
    r.handle_ = h;
    return r;
  }

  T* get() const { return static_cast<T*>(ObjectTable::Get(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  Handle handle_;
};

}  // namespace pourly
