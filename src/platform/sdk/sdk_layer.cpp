/*
 * Creates the desktop SDKs and gives them Post as their way to answer. Post stamps each answer
 * with the current frame, and Deferred runs those stamped in an earlier one.
 */
#include "platform/sdk/sdk_layer.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "platform/core/log.h"
#include "platform/sdk/desktop_social_sdk.h"
#include "platform/sdk/internal/desktop_push_sdk.h"

namespace pourly {

SdkLayer::SdkLayer() {
  auto post = [this](std::function<void()> answer) { Post(std::move(answer)); };
  social_ = std::make_unique<DesktopSocialSdk>(post);
  push_ = std::make_unique<DesktopPushSdk>(post);
}

SdkLayer::~SdkLayer() = default;

SdkLayer& SdkLayer::Current() {
  return Engine::current().system<SdkLayer>();
}

void SdkLayer::SetSocial(std::unique_ptr<SocialSdk> sdk) {
  // A null is ignored, so social() always has an object to dereference.
  if (sdk) social_ = std::move(sdk);
}

void SdkLayer::SetPush(std::unique_ptr<PushSdk> sdk) {
  if (sdk) push_ = std::move(sdk);
}

void SdkLayer::Post(std::function<void()> answer) {
  if (answer) pending_.push_back({Engine::current().clock().frameCount, std::move(answer)});
}

void SdkLayer::Deferred() {
  const uint64_t frame = Engine::current().clock().frameCount;
  std::vector<Pending> due;
  // Stable, so answers run in the order they were posted; those from this frame stay queued.
  auto later = std::stable_partition(pending_.begin(), pending_.end(),
                                     [&](const Pending& p) { return p.postedInFrame < frame; });
  // Moved out before running, because an answer may call Post and change pending_.
  std::move(pending_.begin(), later, std::back_inserter(due));
  pending_.erase(pending_.begin(), later);
  for (auto& p : due) {
    // Caught one by one, so a failing answer does not stop those after it.
    try {
      p.answer();
    } catch (const std::exception& e) {
      Log::Error(std::string("sdk: an answer's handler failed: ") + e.what());
    } catch (...) {
      Log::Error("sdk: an answer's handler failed with an unknown error");
    }
  }
}

}  // namespace pourly
