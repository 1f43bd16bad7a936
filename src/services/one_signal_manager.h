#pragma once
// Starts the push-notification SDK with the game's application id, each time an instance
// starts (the launch scene places one).
#include <string>

#include "platform/core/behaviour.h"

namespace pourly {

template <class T>
class Describer;

class OneSignal_Manager : public Behaviour {
 public:
  static void Describe(Describer<OneSignal_Manager>& d);

  // A scene that names no id gets the run's setting (PUSH_APP_ID).
  void Awake() override;
  void Start() override;

  const std::string& appId() const { return APP_ID; }

 private:
  std::string APP_ID;
};

}  // namespace pourly
