#pragma once
// Form bodies ("application/x-www-form-urlencoded") as the backend reads them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pourly {

// Every byte but A-Z a-z 0-9 - . _ ~ becomes "%xx" with lowercase hex digits; a space is "%20".
std::string PercentEncode(std::string_view text);

// key=value pairs, both percent-encoded, joined by "&" in the given order.
std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace pourly
