/*
 * Fills one leaderboard row through the label references that Describe exposes as fields: init
 * writes name and score, SetRank the place.
 */
#include "leaderboard/leaderboard_entry.h"

#include <array>
#include <charconv>
#include <stdexcept>

#include "platform/core/describe.h"

namespace pourly {

void LeaderboardEntry::Describe(Describer<LeaderboardEntry>& d) {
  d.field("pname", &LeaderboardEntry::pname)
      .field("pscore", &LeaderboardEntry::pscore)
      .field("prank", &LeaderboardEntry::prank);
}

std::string LeaderboardEntry::ScoreText(double score) {
  // Fixed notation: a million is 1000000 on a leaderboard, not 1e+06.
  std::array<char, 400> buffer{};
  // Without a precision, to_chars writes the fewest digits that read back as the same double, so
  // 42.0 gives "42". Even the longest such text fits in 400 characters.
  auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), score, std::chars_format::fixed);
  return std::string(buffer.data(), result.ptr);
}

void LeaderboardEntry::init(const std::string& name, double score) {
  Text* nameLabel = pname.get();
  Text* scoreLabel = pscore.get();
  // Both labels are checked before either is written, so a throw leaves the row unchanged.
  if (!nameLabel || !scoreLabel)
    throw std::logic_error("LeaderboardEntry on " + gameObject().path() +
                           ": pname and pscore need their text labels");
  nameLabel->text = name;
  scoreLabel->text = ScoreText(score);
}

void LeaderboardEntry::SetRank(int place) {
  if (Text* label = prank.get()) label->text = std::to_string(place);
}

}  // namespace pourly
