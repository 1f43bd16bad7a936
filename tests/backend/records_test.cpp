/*
 * Fixes the text forms of the score and tag records, where an absent player or tag leaves nothing
 * after its label, and the constructor order of the upload record.
 */
#include "backend/records.h"

#include <gtest/gtest.h>

namespace pourly {
namespace {

TEST(RecordsTest, ScoreTextForm) {
  EXPECT_EQ(Score("Ann", 42).ToString(), "player:Ann, score:42");
  EXPECT_EQ(Score("Bo", -3).ToString(), "player:Bo, score:-3");
  EXPECT_EQ(Score(std::nullopt, 5).ToString(), "player:, score:5");
}

TEST(RecordsTest, TagTextFormWritesAbsentTagAsNothing) {
  EXPECT_EQ(TagsRegular("http://a.example/v").ToString(), "tag: http://a.example/v");
  EXPECT_EQ(TagsReward("http://b.example/v").ToString(), "tag: http://b.example/v");
  EXPECT_EQ(TagsRegular(std::nullopt).ToString(), "tag: ");
  EXPECT_EQ(TagsReward(std::nullopt).ToString(), "tag: ");
}

TEST(RecordsTest, UploadScoreDataKeepsTheOrderOfItsConstructor) {
  // Distinct values expose swapped arguments, which would still compile among the three strings.
  // The score stays 41.5 here, unrounded.
  const UploadScoreData data(29, "Ann", 41.5, "203.0.113.7", "android");
  EXPECT_EQ(data.video_game_id, 29);
  EXPECT_EQ(data.player, "Ann");
  EXPECT_EQ(data.score, 41.5);
  EXPECT_EQ(data.ip, "203.0.113.7");
  EXPECT_EQ(data.ua, "android");
}

}  // namespace
}  // namespace pourly
