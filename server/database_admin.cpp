// The operator's tools and the regular ad's cap on the SQLite file.
#include <chrono>

#include "server/ad_cap_sql.h"
#include "server/database.h"
#include "server/sqlite_statement.h"

namespace pourly::server {

using sqlite::Statement;
using sqlite::Transaction;

// Decides and records in a single statement under the lock, so two requests of one device cannot
// both be judged on the same old row.
bool Database::TakeRegularAd(const std::string& deviceKey, const AdCap& cap) {
  // Wall-clock microseconds since the epoch: a steady clock's readings could not be compared
  // across a reboot.
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  std::lock_guard lock(mutex_);
  Statement st(db_, kTakeRegularAdSql, path_);
  st.Bind(1, deviceKey);
  st.Bind(2, cap.freeRequests);
  // Scaled to the microseconds of `now`, and widened before multiplying: an hour is 3,600,000,000,
  // more than 32 bits hold.
  st.Bind(3, std::int64_t{cap.intervalSeconds} * 1'000'000);
  st.Bind(4, now);
  const bool served = st.Step() && st.Int(0) != 0;
  // Steps on until no row is left, so the statement has run to its end before the method returns.
  while (st.Step()) {
  }
  return served;
}

// A game id of 0 or an empty text switches its condition off. `since` is inclusive and `until`
// exclusive, both compared as text, which works because created_at is written with a fixed width,
// largest unit first. A bare day sorts before every time on that day, so as `since` it takes the
// day in and as `until` it leaves it out.
std::vector<StoredScore> Database::FindScores(const ScoreFilter& filter) {
  std::lock_guard lock(mutex_);
  Statement st(db_,
               "SELECT id, video_game_id, player, score, ip, ua, remote_addr, created_at "
               "FROM scores WHERE (?1 = 0 OR video_game_id = ?1) AND (?2 = '' OR player = ?2) "
               "AND (?3 = '' OR created_at >= ?3) AND (?4 = '' OR created_at < ?4) ORDER BY id",
               path_);
  st.Bind(1, filter.gameId);
  st.Bind(2, filter.player);
  st.Bind(3, filter.since);
  st.Bind(4, filter.until);
  std::vector<StoredScore> rows;
  while (st.Step()) {
    rows.push_back({st.Int(0), static_cast<std::int32_t>(st.Int(1)), st.Text(2),
                    static_cast<std::int32_t>(st.Int(3)), st.Text(4), st.Text(5), st.Text(6),
                    st.Text(7)});
  }
  return rows;
}

// Counts rows, not ids: an unknown or repeated id adds 0, so {7, 7, 9} with rows 7 and 9 present
// gives 2.
std::int64_t Database::RemoveScores(const std::vector<std::int64_t>& ids) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_, path_);
  std::int64_t removed = 0;
  for (const std::int64_t id : ids) {
    Statement st(db_, "DELETE FROM scores WHERE id = ?1", path_);
    st.Bind(1, id);
    st.Step();
    // The count belongs to the connection and to its last write, so it must be read before the
    // lock is released.
    removed += sqlite3_changes(db_);
  }
  transaction.Commit();
  return removed;
}

// Banning a prefix again replaces only the reason; created_at stays, and with it the ban's place
// in Bans().
void Database::AddBan(const Ban& ban) {
  std::lock_guard lock(mutex_);
  Statement st(db_,
               "INSERT INTO bans (prefix, reason) VALUES (?1, ?2) "
               "ON CONFLICT (prefix) DO UPDATE SET reason = excluded.reason",
               path_);
  st.Bind(1, ban.prefix);
  st.Bind(2, ban.reason);
  st.Step();
}

// Matches the stored text exactly: a wider or narrower ban that overlaps this prefix stays.
bool Database::RemoveBan(const std::string& prefix) {
  std::lock_guard lock(mutex_);
  Statement st(db_, "DELETE FROM bans WHERE prefix = ?1", path_);
  st.Bind(1, prefix);
  st.Step();
  return sqlite3_changes(db_) > 0;
}

std::vector<Ban> Database::Bans() {
  std::lock_guard lock(mutex_);
  Statement st(db_, "SELECT prefix, reason, created_at FROM bans ORDER BY created_at, prefix",
               path_);
  std::vector<Ban> bans;
  while (st.Step()) bans.push_back({st.Text(0), st.Text(1), st.Text(2)});
  return bans;
}

}  // namespace pourly::server
