#pragma once
// The engine's door to the outside SDKs: holds the social-network SDK and the push SDK's
// default instance, and hands their answers to the frame loop, like HTTP answers.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/frame_ranks.h"
#include "platform/sdk/push_sdk.h"
#include "platform/sdk/social_sdk.h"

namespace pourly {

class SdkLayer : public Subsystem {
 public:
  static constexpr FramePlace kFrame{kDeferred, frame_rank::kSdk};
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

  // Runs `answer` in the deferred work of the next frame, as an SDK on a phone answers a
  // frame or more later, never inside the call. An error it raises is logged.
  void Post(std::function<void()> answer);

  void Deferred() override;

 private:
  std::unique_ptr<SocialSdk> social_;
  std::unique_ptr<PushSdk> push_;
  struct Pending {
    uint64_t postedInFrame;
    std::function<void()> answer;
  };
  std::vector<Pending> pending_;
};

}  // namespace pourly
