#pragma once
// The social-network SDK as the game uses it: whether it is ready, its start-up and the
// app-activation event. The desktop build records the calls (desktop_social_sdk.h); a phone
// build puts the vendor's SDK behind the same interface.
#include <functional>
#include <string>

namespace pourly {

class SocialSdk {
 public:
  // Runs on the main thread once the SDK has finished starting.
  using InitDone = std::function<void()>;
  // Told whether the game is shown again after the SDK covered it; may be empty.
  using HideHandler = std::function<void(bool gameShown)>;

  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // Returns at once; `onInitDone` runs later, never inside this call. An empty
  // `authResponse` asks for no login answer.
  virtual void Init(InitDone onInitDone, HideHandler onHide, std::string authResponse) = 0;
  virtual void ActivateApp() = 0;
};

}  // namespace pourly
