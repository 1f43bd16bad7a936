/*
 * Builds the backend records and turns three of them into one line of text. Constructors take
 * their texts by value and move them in, so a temporary is not copied; an absent text stays absent
 * in the record and only prints as empty.
 */
#include "backend/records.h"

#include <utility>

namespace pourly {

Score::Score(std::optional<std::string> player, std::int32_t score)
    : player(std::move(player)), score(score) {}

std::string Score::ToString() const {
  // An absent player with score 0 gives "player:, score:0".
  return "player:" + player.value_or("") + ", score:" + std::to_string(score);
}

TagsRegular::TagsRegular(std::optional<std::string> url) : tag(std::move(url)) {}

std::string TagsRegular::ToString() const {
  return "tag: " + tag.value_or("");
}

TagsReward::TagsReward(std::optional<std::string> url) : tag(std::move(url)) {}

std::string TagsReward::ToString() const {
  return "tag: " + tag.value_or("");
}

UploadScoreData::UploadScoreData(std::int32_t video_game_id, std::optional<std::string> player,
                                 double score, std::optional<std::string> ip,
                                 std::optional<std::string> ua)
    : video_game_id(video_game_id),
      player(std::move(player)),
      score(score),
      ip(std::move(ip)),
      ua(std::move(ua)) {}

}  // namespace pourly
