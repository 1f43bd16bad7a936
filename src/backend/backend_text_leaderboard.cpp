// The top-score answer: the empty-list rule and the row parser.
#include <charconv>
#include <limits>
#include <stdexcept>

#include "backend/backend_text.h"
#include "backend/text_split.h"

namespace pourly::backend_text {
namespace {

constexpr std::string_view kPlayerKey = "{\"player\":\"";  // 11 characters
// Stops before the key's closing quote, so the piece after it starts with the two characters ":
// that RowScoreText drops.
constexpr std::string_view kScoreKey = ",\"score";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Rows are counted from zero in the code and from one in the message.
std::runtime_error RowError(std::size_t row, const std::string& what) {
  return std::runtime_error("top scores, row " + std::to_string(row + 1) + ": " + what);
}

std::string RowName(std::string_view first, std::size_t row) {
  // Without the key the name starts at the eleventh character, as the cut
  // from the key's position would with "not found" counted as -1.
  const auto key = first.find(kPlayerKey);
  // In [{"player":"Ann" the key stands at position 1, so the name starts at 12 and the next quote
  // ends it, giving Ann.
  const std::size_t from =
      key == std::string_view::npos ? kPlayerKey.size() - 1 : key + kPlayerKey.size();
  // substr throws a different exception type when the start lies past the end. A start exactly at
  // the end passes and fails at the quote check below.
  if (from > first.size()) throw RowError(row, "too short for a player name");
  const std::string_view rest = first.substr(from);
  const auto quote = rest.find('"');
  if (quote == std::string_view::npos) throw RowError(row, "player name without closing quote");
  return std::string(rest.substr(0, quote));
}

// The second piece without the quote and colon that follow the word score.
std::string_view RowScoreRest(std::string_view second, std::size_t index) {
  if (second.size() < 2) throw RowError(index, "nothing after ,\"score");
  return second.substr(2);
}

// The last row's score text ends at its brace.
std::string RowScoreText(std::string_view row, std::string_view text, std::size_t index) {
  if (!row.empty() && row.back() == ']') {
    const auto brace = text.find('}');
    if (brace == std::string_view::npos) throw RowError(index, "last row without \"}\"");
    text = text.substr(0, brace);
  }
  return std::string(text);
}

}  // namespace

bool IsEmptyLeaderboardAnswer(std::string_view answer) {
  return answer.find("[]") != std::string_view::npos;
}

std::int32_t ParseInt32(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  std::string_view digits = text.substr(begin, end - begin);
  const bool negative = digits.starts_with('-');
  if (negative || digits.starts_with('+')) digits.remove_prefix(1);
  // The sign is taken here, so from_chars sees digits only: "--1" and "+-1" stay errors.
  std::int64_t value = 0;
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || digits[0] < '0' || digits[0] > '9' ||
      stop != digits.data() + digits.size()) {
    throw std::runtime_error("not an integer: \"" + std::string(text) + "\"");
  }
  if (negative) value = -value;
  if (error == std::errc::result_out_of_range || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw std::runtime_error("outside the signed 32-bit range: \"" + std::string(text) + "\"");
  }
  return static_cast<std::int32_t>(value);
}

Leaderboard ParseLeaderboard(std::string_view topscores, const TraceLine& trace) {
  Leaderboard board;
  const auto rows = SplitKeepEmpty(topscores, "},");
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const std::string_view row = rows[index];
    const auto pieces = SplitKeepEmpty(row, kScoreKey);
    if (pieces.size() < 2) throw RowError(index, "no ,\"score");
    std::string name = RowName(pieces[0], index);
    // A row too short for a score fails before its name is logged.
    const std::string_view scoreRest = RowScoreRest(pieces[1], index);
    if (trace) trace("scoressssssssssssss:player: " + name);
    const std::string scoreText = RowScoreText(row, scoreRest, index);
    if (trace) trace("EndPoint scoressssssssssssss:score: " + scoreText);
    std::int32_t score = 0;
    try {
      score = ParseInt32(scoreText);
    } catch (const std::runtime_error& e) {
      throw RowError(index, std::string("score ") + e.what());
    }
    board.scores.emplace_back(std::move(name), score);
  }
  return board;
}

}  // namespace pourly::backend_text
