#pragma once
// Checks of the form fields the backend accepts. Each returns the cleaned
// value or throws FormError with a short reason that the client gets as a 400.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "server/database.h"

namespace pourly::server {

class FormError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using FormFields = std::multimap<std::string, std::string>;

// Decodes an application/x-www-form-urlencoded body: name=value pairs split at
// '&' and at each pair's first '=' (a pair without one has an empty value;
// empty pairs are skipped), every field kept, repeats too. Only the body
// counts: fields in the query string are not form fields.
FormFields ParseFormBody(std::string_view body);

// The one value of a field; missing or repeated fields are errors.
const std::string& RequireField(const FormFields& fields, const std::string& name);

// Decimal digits only, within the signed 32-bit range ("-" allowed), without
// a leading zero (but "0" itself).
std::int32_t CheckInt32(std::string_view text, const char* field);

// 2 to 20 characters, each an ASCII letter, digit or space.
std::string CheckPlayer(std::string_view text);

// The score-upload form: video_game_id, player, score, ip, ua. The score must
// lie in the game's range (GameInfo).
NewScore CheckScoreUpload(const FormFields& fields);

// The device-registration form: radio_id and device_id.
struct DeviceRegistration {
  std::string radioId;
  std::string deviceId;  // may be empty: the platform had no id
};
DeviceRegistration CheckDeviceRegistration(const FormFields& fields);

}  // namespace pourly::server
