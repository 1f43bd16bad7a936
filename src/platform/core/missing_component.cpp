#include "platform/core/missing_component.h"

#include <set>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pourly {
namespace {

// The calls already reported as going nowhere in this run.
struct MissingCalls {
  std::set<std::string, std::less<>> reported;
};

}  // namespace

void ReportMissingOnce(std::string_view call, std::string_view what) {
  if (!Engine::exists()) return;
  if (!Engine::current().data<MissingCalls>().reported.emplace(call).second) return;
  Log::Info(std::string(call) + ": " + std::string(what) + "; the call does nothing");
}

}  // namespace pourly
