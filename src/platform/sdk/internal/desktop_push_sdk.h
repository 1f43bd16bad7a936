#pragma once
// The push-notification SDK of the desktop build: no notifications, no network. It finishes
// starting in the frame after Initialize and records every call.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/push_sdk.h"

namespace pourly {

class DesktopPushSdk : public PushSdk {
 public:
  using Poster = std::function<void(std::function<void()>)>;
  explicit DesktopPushSdk(Poster post);

  void SetLogLevel(PushLogLevel level) override;
  void SetAlertLevel(PushLogLevel level) override;
  void Initialize(const std::string& appId) override;

  // "SetLogLevel Info", "SetAlertLevel Fatal", "Initialize <app id>", "InitDone".
  const std::vector<std::string>& calls() const;
  bool initialized() const;
  // The id of the last Initialize; empty before.
  const std::string& appId() const;

 private:
  struct Record {
    bool initialized = false;
    std::string appId;
    std::vector<std::string> calls;
  };
  Poster post_;
  std::shared_ptr<Record> record_ = std::make_shared<Record>();
};

}  // namespace pourly
