#pragma once
// A call into a long-lived component that the scenes did not bring does nothing; it says so in
// the log once per run, so a missing component does not flood the log once per scene.
#include <string_view>

namespace pourly {

// Logs "<call>: <what>; the call does nothing" the first time in the running engine.
void ReportMissingOnce(std::string_view call, std::string_view what);

}  // namespace pourly
