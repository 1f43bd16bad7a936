#include "platform/sdk/sdk_layer.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/sdk/desktop_push_sdk.h"
#include "platform/sdk/desktop_social_sdk.h"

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
  if (sdk) social_ = std::move(sdk);
}

void SdkLayer::SetPush(std::unique_ptr<PushSdk> sdk) {
  if (sdk) push_ = std::move(sdk);
}

void SdkLayer::Post(std::function<void()> answer) {
  if (answer) arrived_.push_back(std::move(answer));
}

void SdkLayer::BeforeUpdate() {
  for (auto& a : arrived_) due_.push_back(std::move(a));
  arrived_.clear();
}

void SdkLayer::Deferred() {
  auto due = std::move(due_);
  due_.clear();
  for (auto& answer : due) {
    try {
      answer();
    } catch (const std::exception& e) {
      Log::Error(std::string("sdk: an answer's handler failed: ") + e.what());
    } catch (...) {
      Log::Error("sdk: an answer's handler failed with an unknown error");
    }
  }
}

}  // namespace pourly
