#include "platform/core/tag.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace pourly {
namespace {

// Tags are made while scenes load, and named when objects are described; a lock keeps the
// server's and tests' threads apart. A deque keeps each name where it is as more are added.
struct TagNames {
  std::mutex lock;
  std::deque<std::string> names{"Untagged"};
  std::unordered_map<std::string_view, uint32_t> ids{{names.front(), 0}};
};

TagNames& Names() {
  static TagNames names;
  return names;
}

}  // namespace

Tag::Tag(std::string_view name) {
  TagNames& n = Names();
  std::lock_guard hold(n.lock);
  if (auto it = n.ids.find(name); it != n.ids.end()) {
    id_ = it->second;
    return;
  }
  id_ = static_cast<uint32_t>(n.names.size());
  n.ids.emplace(n.names.emplace_back(name), id_);
}

const std::string& Tag::name() const {
  TagNames& n = Names();
  std::lock_guard hold(n.lock);
  return n.names[id_];
}

}  // namespace pourly
