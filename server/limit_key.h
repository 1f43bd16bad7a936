#pragma once
// What the per-address limits count a caller under. An IPv4 address is one
// caller; an IPv6 host is usually handed a whole /64 by its provider and may
// take a new address in it at will, so every address of one /64 counts as one
// caller. An IPv4 address written as IPv6 (::ffff:a.b.c.d) counts as itself.
#include <string>
#include <string_view>

namespace pourly::server {

// "203.0.113.7" stays as it is; "2001:db8:1:2:a:b:c:d" becomes
// "2001:db8:1:2::/64". Text that is no address is returned unchanged.
std::string LimitKey(std::string_view address);

}  // namespace pourly::server
