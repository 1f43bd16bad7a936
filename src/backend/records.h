#pragma once
// The plain records the backend client hands to the rest of the game. A parser
// builds them, shares them with listeners (as std::shared_ptr<const ...>) and
// never changes them again. Field names match the key names of the backend's
// JSON documents and of the score-upload form, so they stay as the backend
// spells them. An absent text is an empty std::optional.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pourly {

// One row of the top-score list.
struct Score {
  std::optional<std::string> player;
  std::int32_t score = 0;

  Score() = default;
  Score(std::optional<std::string> player, std::int32_t score);

  // "player:Ann, score:42" (for log lines).
  std::string ToString() const;
};

// All rows of one top-score answer, in answer order. Listeners receive the row
// sequence itself (ScoreRows), not this record.
using ScoreRows = std::vector<Score>;
struct Leaderboard {
  ScoreRows scores;
};

// One regular ad tag: the URL template of a VAST request, placeholders included.
struct TagsRegular {
  std::optional<std::string> tag;

  TagsRegular() = default;
  explicit TagsRegular(std::optional<std::string> url);

  std::string ToString() const;  // "tag: <url>"
};

// One reward ad tag, same form as a regular one.
struct TagsReward {
  std::optional<std::string> tag;

  TagsReward() = default;
  explicit TagsReward(std::optional<std::string> url);

  std::string ToString() const;  // "tag: <url>"
};

// The regular tags of one game-data answer, in answer order (possibly none).
struct RegualTagsCustom {
  std::vector<TagsRegular> tags_regular;
};

// The reward tags of one game-data answer, in answer order (possibly none).
struct RewardTagsCustom {
  std::vector<TagsReward> tags_reward;
};

// The backend's game entry. Only describes the document; the client never builds one.
struct Game {
  std::int32_t id = 0;
  std::optional<std::string> name;
  std::optional<std::string> device;
};

// The whole game-data document as the backend lays it out.
struct GlobalGameData {
  std::vector<Game> game;
  std::vector<Score> score;
  std::vector<TagsRegular> tags_regular;
  std::vector<TagsReward> tags_reward;
};

// The score-upload form as a record; the client sends the fields directly.
struct UploadScoreData {
  std::int32_t video_game_id = 0;
  std::optional<std::string> player;
  double score = 0;
  std::optional<std::string> ip;
  std::optional<std::string> ua;

  UploadScoreData(std::int32_t video_game_id, std::optional<std::string> player, double score,
                  std::optional<std::string> ip, std::optional<std::string> ua);
};

}  // namespace pourly
