#pragma once
// The push-notification SDK as the game uses it: the levels of its own log and of the alerts
// it shows, and its start-up with the game's application id. The desktop build records the
// calls (desktop_push_sdk.h).
#include <string>

namespace pourly {

// The SDK's own scale, quietest first.
enum class PushLogLevel { None, Fatal, Error, Warn, Info, Debug, Verbose };

const char* PushLogLevelName(PushLogLevel level);

class PushSdk {
 public:
  virtual ~PushSdk() = default;
  virtual void SetLogLevel(PushLogLevel level) = 0;
  virtual void SetAlertLevel(PushLogLevel level) = 0;
  virtual void Initialize(const std::string& appId) = 0;
};

}  // namespace pourly
