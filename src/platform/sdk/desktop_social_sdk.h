#pragma once
// The social-network SDK of the desktop build: nothing leaves the machine. It finishes
// starting in the frame after Init and records every call, so tests and the headless summary
// can see what the game asked of it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/social_sdk.h"

namespace pourly {

class DesktopSocialSdk : public SocialSdk {
 public:
  // Hands an answer to the frame loop (SdkLayer::Post).
  using Poster = std::function<void(std::function<void()>)>;
  explicit DesktopSocialSdk(Poster post);

  bool IsInitialized() const override;
  void Init(InitDone onInitDone, HideHandler onHide, std::string authResponse) override;
  void ActivateApp() override;

  // "Init", "InitDone" and "ActivateApp", in the order they happened.
  const std::vector<std::string>& calls() const;
  int activations() const;

 private:
  struct Record {
    bool initialized = false;
    int activations = 0;
    std::vector<std::string> calls;
  };
  Poster post_;
  // Shared with the answers in flight, which may outlive this object.
  std::shared_ptr<Record> record_ = std::make_shared<Record>();
};

}  // namespace pourly
