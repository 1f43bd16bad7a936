/*
 * Turns a raw form body into checked values, or throws FormError at the first thing wrong. The
 * body is first split and decoded into a multimap that keeps repeats; the two form checks then
 * fetch each field by name, which refuses missing and repeated ones, and pass its text to a check
 * for its kind. Since decoding comes first, the length and character rules apply to decoded bytes,
 * not to the text as sent. Unknown extra fields are ignored.
 */
#include "server/form_checks.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/percent_decoding.h"
#include "server/games.h"

namespace pourly::server {
namespace {

constexpr std::size_t kMaxIpLength = 64;
constexpr std::size_t kMaxUaLength = 64;
constexpr std::size_t kMaxDeviceIdLength = 128;

// Bytes above 0x7F are refused whether char is signed (they are negative, so below 0x20) or
// unsigned (above 0x7E). Tabs and line breaks fail as well.
bool IsPrintableAscii(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

// A short printable text; `allowEmpty` for values the client may not have yet.
std::string CheckText(std::string_view text, const char* field, std::size_t maxLength,
                      bool allowEmpty) {
  if (!allowEmpty && text.empty()) throw FormError(std::string(field) + " is empty");
  if (text.size() > maxLength) {
    throw FormError(std::string(field) + " is longer than " + std::to_string(maxLength) +
                    " characters");
  }
  if (!IsPrintableAscii(text)) {
    throw FormError(std::string(field) + " holds characters other than printable ASCII");
  }
  return std::string(text);
}

}  // namespace

// Splits before decoding, so an encoded %26 or %3D stays part of its name or value. The body
// a=1&&b gives a with 1 and b with an empty value.
FormFields ParseFormBody(std::string_view body) {
  FormFields fields;
  while (!body.empty()) {
    const std::string_view pair = body.substr(0, body.find('&'));
    // The last pair has no '&' after it, so removing its size plus one would run past the end
    // without the min.
    body.remove_prefix(std::min(body.size(), pair.size() + 1));
    if (pair.empty()) continue;
    const auto equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    fields.emplace(PercentDecoded(name, PlusSign::Space), PercentDecoded(value, PlusSign::Space));
  }
  return fields;
}

// The reference points into `fields`, so the map must outlive its use.
const std::string& RequireField(const FormFields& fields, const std::string& name) {
  const auto count = fields.count(name);
  if (count == 0) throw FormError("missing field " + name);
  if (count > 1) throw FormError("field " + name + " given more than once");
  return fields.find(name)->second;
}

// The sign is taken off first and put back in 64 bits, so -2147483648 passes while 2147483648
// parses well and then fails the range test.
std::int32_t CheckInt32(std::string_view text, const char* field) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  // Ten digits are enough for any 32-bit value, and at most 9,999,999,999 fits in 64 bits, so the
  // parse below cannot overflow. A lone "-" leaves no digits and fails here.
  if (digits.empty() || digits.size() > 10) {
    throw FormError(std::string(field) + " is not a 32-bit integer");
  }
  // One way to write each number, so that no two texts stand for one value.
  if (digits.size() > 1 && digits[0] == '0') {
    throw FormError(std::string(field) + " has a leading zero");
  }
  if (negative && digits == "0") throw FormError(std::string(field) + " is a negative zero");
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops quietly at the first character it cannot use, so 12a is caught by `end`. It
  // also reads a minus itself: without the last test, --5 would come out as 5.
  if (error != std::errc() || end != digits.data() + digits.size() || digits[0] == '-') {
    throw FormError(std::string(field) + " is not an integer");
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw FormError(std::string(field) + " is outside the signed 32-bit range");
  }
  return static_cast<std::int32_t>(value);
}

// The size is in bytes, but any accepted name is ASCII, so bytes and characters agree.
std::string CheckPlayer(std::string_view text) {
  if (text.size() < 2 || text.size() > 20) throw FormError("player must be 2 to 20 characters");
  for (const char c : text) {
    if (!IsNameCharacter(c)) throw FormError("player may hold only letters, digits and spaces");
  }
  return std::string(text);
}

// The game comes first because its range decides which scores are allowed, both ends included. The
// form does not supply remoteAddr, which is left unset here.
NewScore CheckScoreUpload(const FormFields& fields) {
  NewScore score;
  const auto game = FindGame(RequireField(fields, "video_game_id"));
  if (!game) throw FormError("unknown video_game_id");
  score.gameId = game->id;
  score.player = CheckPlayer(RequireField(fields, "player"));
  score.score = CheckInt32(RequireField(fields, "score"), "score");
  if (score.score < game->lowestScore() || score.score > game->highestScore()) {
    throw FormError("score must be " + std::to_string(game->lowestScore()) + " to " +
                    std::to_string(game->highestScore()) + " for this game");
  }
  // The client sends an empty ip until it has learned its address, and the
  // address it learns may carry stray characters from its own text cut.
  score.ip = CheckText(RequireField(fields, "ip"), "ip", kMaxIpLength, true);
  score.ua = CheckText(RequireField(fields, "ua"), "ua", kMaxUaLength, false);
  return score;
}

// Both fields must be present, though either may be empty: a missing field is an error, an empty
// one is not.
DeviceRegistration CheckDeviceRegistration(const FormFields& fields) {
  DeviceRegistration registration;
  registration.radioId = CheckText(RequireField(fields, "radio_id"), "radio_id", 16, true);
  registration.deviceId =
      CheckText(RequireField(fields, "device_id"), "device_id", kMaxDeviceIdLength, true);
  return registration;
}

}  // namespace pourly::server
