#pragma once
// The operator's bans, as the routes that write check them: read from the
// store once and again whenever the store hears of a change (the operator's
// tools announce theirs), or, on a shared store, once a second at most.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/address_prefix.h"
#include "server/backend_store.h"

namespace pourly::server {

class BanList {
 public:
  explicit BanList(BackendStore& db) : db_(db) {}

  // Whether a ban covers the caller's address.
  bool Banned(const std::string& address);

 private:
  BackendStore& db_;
  std::mutex mutex_;
  std::vector<AddressPrefix> prefixes_;
  std::optional<std::uint64_t> readAtChanges_;  // unset: never read
  std::chrono::steady_clock::time_point readAt_;
};

}  // namespace pourly::server
