#pragma once
// Calls into components that a build may not carry yet (the ad controller). The operation is
// looked up by name on the component's type, so once a type gains the operation it is reached
// with no change at the call site; until then the call does nothing, and says so in the log
// once per run.
#include <string_view>

#include "platform/core/component.h"

namespace pourly {

// Logs "<call>: <what>; the call does nothing" the first time in the running engine, for a
// call whose component is missing.
void ReportMissingOnce(std::string_view call, std::string_view what);

// Runs `operation` of `target` if its type declares one of that name; true when it ran.
bool CallOperation(Component& target, std::string_view operation);

// The first live component, in creation order, of the type registered as `typeName`.
Component* FindComponentOfTypeName(std::string_view typeName);

// CallOperation on FindComponentOfTypeName(typeName); false when either is missing, which is
// logged the first time in the running engine.
bool CallOperationOf(std::string_view typeName, std::string_view operation);

}  // namespace pourly
