/*
 * Keeps the table behind every Ref. Add hands out a slot and Remove frees it for reuse, advancing
 * its generation so that older handles no longer match.
 */
#include "platform/core/ref.h"

namespace pourly {

std::vector<ObjectTable::Slot>& ObjectTable::slots() {
  // Slot 0 stays empty so that a zero handle is always null.
  static std::vector<Slot> s(1);
  return s;
}

std::vector<uint32_t>& ObjectTable::freeList() {
  static std::vector<uint32_t> f;
  return f;
}

Handle ObjectTable::Add(Object* object) {
  auto& s = slots();
  auto& f = freeList();
  uint32_t index;
  if (!f.empty()) {
    index = f.back();
    f.pop_back();
  } else {
    index = static_cast<uint32_t>(s.size());
    s.push_back({});
  }
  s[index].object = object;
  // A reused slot already carries the generation Remove advanced, so handles to its former object
  // stay empty.
  return {index, s[index].generation};
}

void ObjectTable::Remove(Handle handle) {
  auto& s = slots();
  if (handle.index == 0 || handle.index >= s.size()) return;
  Slot& slot = s[handle.index];
  // Makes a second Remove harmless, even after the slot has a new owner.
  if (slot.generation != handle.generation) return;
  slot.object = nullptr;
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;
  freeList().push_back(handle.index);
}

}  // namespace pourly
