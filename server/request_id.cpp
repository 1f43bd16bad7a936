/*
 * Joins two 64-bit draws from a per-thread generator, each zero-padded to 16 hex digits, so
 * threads share no state.
 */
#include "server/request_id.h"

#include <cstdio>
#include <random>

namespace pourly::server {

std::string NewRequestId() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                static_cast<unsigned long long>(random()));
  return text;
}

}  // namespace pourly::server
