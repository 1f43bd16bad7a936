#pragma once
// Starts the social-network SDK and reports each activation of the app to it: once when the
// kept instance is created and again on every resume. Later copies go at once.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pourly {

class FB_Manager : public Behaviour {
 public:
  static Ref<FB_Manager> instance;

  void Awake() override;
  void OnApplicationPause(bool paused) override;

 private:
  void LogActivateApp();
};

}  // namespace pourly
