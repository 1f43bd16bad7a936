/*
 * Each call is noted in a shared record, and Initialize also posts an answer that marks the record
 * as started once the poster runs it.
 */
#include "platform/sdk/internal/desktop_push_sdk.h"

#include "platform/core/log.h"

namespace pourly {

DesktopPushSdk::DesktopPushSdk(Poster post) : post_(std::move(post)) {}

void DesktopPushSdk::SetLogLevel(PushLogLevel level) {
  record_->calls.push_back(std::string("SetLogLevel ") + PushLogLevelName(level));
}

void DesktopPushSdk::SetAlertLevel(PushLogLevel level) {
  record_->calls.push_back(std::string("SetAlertLevel ") + PushLogLevelName(level));
}

void DesktopPushSdk::Initialize(const std::string& appId) {
  record_->calls.push_back("Initialize " + appId);
  // Set at once, so appId() already returns the id while initialized() can still be false.
  record_->appId = appId;
  // The id is no secret (every copy of the app carries it), so it may be logged.
  Log::Info("push sdk: starting with app id " + appId);
  // The answer holds the record weakly: if this object is gone by then, the lock fails and nothing
  // happens.
  std::weak_ptr<Record> weak = record_;
  post_([weak] {
    if (auto record = weak.lock()) {
      record->initialized = true;
      record->calls.push_back("InitDone");
    }
  });
}

const std::vector<std::string>& DesktopPushSdk::calls() const {
  return record_->calls;
}

bool DesktopPushSdk::initialized() const {
  return record_->initialized;
}

const std::string& DesktopPushSdk::appId() const {
  return record_->appId;
}

}  // namespace pourly
