/*
 * Gives each push log level a fixed text, which the desktop push SDK puts into its call records.
 */
#include "platform/sdk/push_sdk.h"

namespace pourly {

const char* PushLogLevelName(PushLogLevel level) {
  switch (level) {
    case PushLogLevel::None:
      return "None";
    case PushLogLevel::Fatal:
      return "Fatal";
    case PushLogLevel::Error:
      return "Error";
    case PushLogLevel::Warn:
      return "Warn";
    case PushLogLevel::Info:
      return "Info";
    case PushLogLevel::Debug:
      return "Debug";
    case PushLogLevel::Verbose:
      return "Verbose";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "?";
}

}  // namespace pourly
