#pragma once
// The backend client's text handling: the plain text cuts it applies to the
// backend's answers (they are read by text searches, not by a JSON parser) and
// the texts it builds for requests and ad tags. Every function is pure: it
// neither logs nor touches class-wide state; where a handler logs a text the
// function returns it (or hands it to a trace callback) and the caller logs.
// A std::runtime_error means "the handler fails here"; its message says what
// was wrong and where.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backend/records.h"

namespace pourly::backend_text {

// --- Device identity -------------------------------------------------------

// IP-lookup success handler: the second ":"-separated piece of the answer
// without its first character and its last two (the quotes and the brace of
// a compact {"ip":"..."}). Throws when there is no ":" or the piece is too short.
std::string CutIpLookupAnswer(std::string_view answer);

// Device-registration success handler: the same cut, but only the last
// character is dropped, so the closing quote of a compact {"ip":"..."} stays.
std::string CutRegistrationAnswer(std::string_view answer);

// FormatUserAgentString: "Pourly/<version> (Linux; Android <release>)
// ExoPlayerLib/F2.11", URL-escaped (EscapeUserAgent), ready for an ad-tag URL.
std::string FormatUserAgentString(std::string_view versionName, std::string_view androidRelease);

// Step 2 and 3 of FormatUserAgentString, the URL escaping: space as "+", control and non-ASCII
// bytes and the characters @&;:<>=?'/\!#%+$,{}|^[]"` as lowercase %xx, then
// "(" and ")" as %28 and %29; everything else unchanged.
std::string EscapeUserAgent(std::string_view text);

// --- Game data with the ad-tag lists (game-data handlers) -------------------

// Step 2 of both game-data handlers: the answer must hold the opening of the
// game entry, {"id". Throws otherwise. The handler runs FormatUserAgentString
// after this check and before the list is cut.
void RequireGameEntry(std::string_view answer);

// Step 4 of both game-data handlers: resolves the JSON string escapes of the whole answer: \/ \"
// \\ \n \r \t \b \f and \uXXXX (surrogate pairs joined; a lone surrogate becomes U+FFFD), written
// as UTF-8. Throws on an unknown or cut-off escape.
std::string UnescapeJson(std::string_view text);

// Step 5 of the regular game-data handler: the list's section of the unescaped answer: from the
// first "tags_regular" on, before the first "tags_reward" after it, before the last
// "]" of that. Throws when a key or the "]" is missing.
std::string CutRegularSection(std::string_view unescaped);

// Step 5 of the reward game-data handler: the list's section: from the first "tags_reward" on,
// before the last
// "]". Throws when the key or the "]" is missing.
std::string CutRewardSection(std::string_view unescaped);

// Step 7 of the game-data handlers (regular / reward): cuts a list text (starting at its first "{")
// into tags: each ","-separated piece that contains "http" gives the text from its first "http" up
// to, without, its last two characters. Pieces without "http" are skipped.
std::shared_ptr<const RegualTagsCustom> ParseTagArray(std::string_view tags_reg);
std::shared_ptr<const RewardTagsCustom> ParseTagArrayReward(std::string_view tags_reg);

// What a game-data handler delivers: a record (whose list may be empty), or no
// value together with the error-level line the handler logs first.
template <class Record>
struct TagListResult {
  std::shared_ptr<const Record> record;  // empty: the event is raised with no value
  std::string emptyLog;                  // the error-level line when record is empty

  bool hasValue() const { return record != nullptr; }
};

// Steps 2 and 4 to 7 of the regular game-data handler on the answer text.
// Throws where the handler fails (no event is raised then).
TagListResult<RegualTagsCustom> ReadRegularTags(std::string_view answer);

// The same for the reward handler.
TagListResult<RewardTagsCustom> ReadRewardTags(std::string_view answer);

// --- Top scores (top-score handler) ------------------------------------------

// Step 3 of the top-score handler, checked before parsing: an answer containing "[]" anywhere
// counts as the empty list.
bool IsEmptyLeaderboardAnswer(std::string_view answer);

// Receives each line the parser's trace logs, in order ("scoressssssssssssss:player: ..."
// and "EndPoint scoressssssssssssss:score: ..."), including those before a failure.
using TraceLine = std::function<void(const std::string&)>;

// Step 5 of the top-score handler: rows cut at "},", the name after {"player":" up to the next
// quote, the score after ,"score": (up to the first "}" in a row ending with
// "]") read as a signed 32-bit decimal. Throws on the first row that does not fit.
Leaderboard ParseLeaderboard(std::string_view topscores, const TraceLine& trace = {});

// Reads a score text as ParseLeaderboard does: white space around it and one
// leading sign allowed, decimal digits, signed 32-bit range. Throws otherwise.
std::int32_t ParseInt32(std::string_view text);

// --- Score upload --------------------------------------------------------------

// UploadScore, before the request: the score rounded to the nearest integer, a half to the even
// neighbour. Throws when the result is outside the signed 32-bit range (or the
// value is not a number), before anything is sent.
std::int32_t RoundUploadScore(double score);

// UploadScore's "score" form value: RoundUploadScore in decimal digits, "-" when negative.
std::string FormatUploadScore(double score);

// --- Cache-buster (GetRandomCB) ------------------------------------------------

// GetRandomCB, step 1: local milliseconds since the epoch as a signed 32-bit integer, saturating at
// both ends (any present-day clock gives 2147483647).
std::int32_t SaturateMs(std::int64_t milliseconds);

// GetRandomCB, steps 4 and 5: ms + r1 + r2 in signed 32-bit arithmetic with wrap-around, as decimal
// text.
std::string CacheBusterValue(std::int32_t ms, std::int32_t r1, std::int32_t r2);

}  // namespace pourly::backend_text
