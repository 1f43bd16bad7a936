#pragma once
// Random 128-bit identifiers in their usual text form.
#include <string>
#include <string_view>

namespace pourly {

// A version-4 UUID from the system's random source, lowercase:
// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
std::string NewRandomUuid();

// 8-4-4-4-12 hexadecimal digits (either case) separated by "-".
bool IsUuidText(std::string_view text);

}  // namespace pourly
