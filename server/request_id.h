#pragma once
// An id for one request's write, so that a statement run again after its reply
// was lost can tell that it has already done its work.
#include <string>

namespace pourly::server {

// 128 random bits in hex.
std::string NewRequestId();

}  // namespace pourly::server
