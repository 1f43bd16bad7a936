/*
 * Checks addresses against an in-memory list of banned prefixes, rereading the store under the
 * same lock when the list is stale, so concurrent callers wait for one read.
 */
#include "server/ban_list.h"

#include <algorithm>

namespace pourly::server {

bool BanList::Banned(const std::string& address) {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  // Taken before Bans() reads, so a change noticed during the read moves the count past the saved
  // one and the next call reads again.
  const std::uint64_t changes = db_.OutsideChanges();
  const auto lifetime = db_.TopListLifetime();
  if (readAtChanges_ != changes || (lifetime && now - readAt_ >= *lifetime)) {
    std::vector<AddressPrefix> prefixes;
    for (const Ban& ban : db_.Bans()) {
      // Written by our own tools in canonical form; anything else cannot match.
      if (auto prefix = AddressPrefix::Parse(ban.prefix)) prefixes.push_back(*prefix);
    }
    prefixes_ = std::move(prefixes);
    readAtChanges_ = changes;
    readAt_ = now;
  }
  return std::any_of(prefixes_.begin(), prefixes_.end(),
                     [&](const AddressPrefix& prefix) { return prefix.Contains(address); });
}

}  // namespace pourly::server
