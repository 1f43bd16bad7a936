#pragma once
// The move from one row per upload to one row per name, in SQL that both
// stores speak: the connection's address gets a column (unknown, so empty,
// for older rows), and every row but each name's best (the highest, the
// earliest of equals) moves to superseded_scores, so nothing that was stored
// is lost.
#include <string>
#include <string_view>

namespace pourly::server {

// `idType` is the store's type of a row id; `setVersion` the statements that
// record that the schema is now at version 1.
inline std::string BestPerNameSql(std::string_view idType, std::string_view setVersion) {
  std::string sql = R"sql(
ALTER TABLE scores ADD COLUMN remote_addr TEXT NOT NULL DEFAULT '';
CREATE TABLE superseded_scores (
  id )sql";
  sql += idType;
  sql += R"sql( PRIMARY KEY,
  video_game_id INTEGER NOT NULL,
  player TEXT NOT NULL,
  score INTEGER NOT NULL,
  ip TEXT NOT NULL,
  ua TEXT NOT NULL,
  created_at TEXT NOT NULL,
  remote_addr TEXT NOT NULL
);
INSERT INTO superseded_scores
  SELECT id, video_game_id, player, score, ip, ua, created_at, remote_addr FROM (
    SELECT *, ROW_NUMBER() OVER (PARTITION BY video_game_id, player ORDER BY score DESC, id)
      AS place FROM scores) AS ranked
  WHERE place > 1;
DELETE FROM scores WHERE id IN (SELECT id FROM superseded_scores);
CREATE UNIQUE INDEX scores_player ON scores (video_game_id, player);
)sql";
  sql += setVersion;
  return sql;
}

}  // namespace pourly::server
