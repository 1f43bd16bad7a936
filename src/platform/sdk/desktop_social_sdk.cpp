/*
 * Records calls and activations, and finishes Init through the poster, so readiness and the
 * caller's callback arrive together when the posted answer runs.
 */
#include "platform/sdk/desktop_social_sdk.h"

#include "platform/core/log.h"

namespace pourly {

DesktopSocialSdk::DesktopSocialSdk(Poster post) : post_(std::move(post)) {}

bool DesktopSocialSdk::IsInitialized() const {
  return record_->initialized;
}

void DesktopSocialSdk::Init(InitDone onInitDone, HideHandler /*onHide*/,
                            std::string /*authResponse*/) {
  record_->calls.push_back("Init");
  Log::Info("social sdk: starting");
  std::weak_ptr<Record> weak = record_;
  post_([weak, onInitDone = std::move(onInitDone)] {
    auto record = weak.lock();
    // If the SDK is gone by now, the caller's callback is dropped too.
    if (!record) return;
    // Set before the callback, so a handler that asks IsInitialized gets true.
    record->initialized = true;
    record->calls.push_back("InitDone");
    if (onInitDone) onInitDone();
  });
}

void DesktopSocialSdk::ActivateApp() {
  record_->calls.push_back("ActivateApp");
  ++record_->activations;
  Log::Info("social sdk: app activation event");
}

const std::vector<std::string>& DesktopSocialSdk::calls() const {
  return record_->calls;
}

int DesktopSocialSdk::activations() const {
  return record_->activations;
}

}  // namespace pourly
