#pragma once
// The engine's door to the outside SDKs: holds the social-network SDK and the push SDK's
// default instance, and hands their answers to the frame loop, like HTTP answers.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/sdk/push_sdk.h"
#include "platform/sdk/social_sdk.h"

namespace pourly {

class SdkLayer : public Subsystem {
 public:
  // The desktop SDKs until a platform hands in its own.
  SdkLayer();
  ~SdkLayer() override;

  // The running engine's layer.
  static SdkLayer& Current();

  SocialSdk& social() { return *social_; }
  // The push SDK's default instance.
  PushSdk& push() { return *push_; }
  void SetSocial(std::unique_ptr<SocialSdk> sdk);
  void SetPush(std::unique_ptr<PushSdk> sdk);

  // Runs `answer` in the deferred work of a later frame: what arrives before a frame's
  // updates runs in that frame, what arrives during or after them in the next. An error
  // it raises is logged.
  void Post(std::function<void()> answer);

  void BeforeUpdate() override;
  void Deferred() override;

 private:
  std::unique_ptr<SocialSdk> social_;
  std::unique_ptr<PushSdk> push_;
  std::vector<std::function<void()>> arrived_;
  std::vector<std::function<void()>> due_;
};

}  // namespace pourly
