// A statement whose commit's reply is lost is run again on a fresh
// connection; what it did must then count once.
#include <gtest/gtest.h>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/postgres_store.h"
#include "server_fixture.h"
#include "support/cutting_proxy.h"
#include "support/temp_dir.h"

namespace pourly::server {
namespace {

class PgRetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NewStore(StoreKind::Postgres, dir_.path(), &url_);
    if (url_.empty()) return;
    proxy_ =
        std::make_unique<testing::CuttingProxy>(testing::PostgresCluster::Shared(nullptr)->port());
    store_ = std::make_unique<PostgresStore>(proxy_->Through(url_), [](const std::string&) {});
    // The pool's first connection, made and prepared before anything is cut.
    store_->ScoreCount(29);
  }

  // Runs `write` with the reply to its (first) statement lost after the commit.
  void CutAfterCommit(const std::function<void()>& write) {
    const int before = proxy_->cuts();
    proxy_->CutAfterNextReply();
    write();
    EXPECT_EQ(proxy_->cuts(), before + 1) << "the statement's reply was not cut";
  }

  Table Sql(const std::string& sql) { return testing::PostgresQuery(url_, sql); }

  TempDir dir_;
  std::string url_;
  std::unique_ptr<testing::CuttingProxy> proxy_;
  std::unique_ptr<PostgresStore> store_;
};

TEST_F(PgRetryTest, ARegistrationWhoseReplyIsLostCountsOnce) {
  if (!store_) return;
  const NewDevice device{"dev-1", "9999", "127.0.0.1", "127.0.0.1"};
  CutAfterCommit([&] { store_->RegisterDevice(device, 100); });
  EXPECT_EQ(store_->DeviceRegistrations("dev-1"), 1);
  CutAfterCommit([&] { store_->RegisterDevice(device, 100); });
  EXPECT_EQ(store_->DeviceRegistrations("dev-1"), 2);
}

TEST_F(PgRetryTest, AScoreWhoseReplyIsLostIsStoredOnce) {
  if (!store_) return;
  CutAfterCommit([&] { store_->SaveBest({29, "Ann", 5, "", "android", "127.0.0.1"}); });
  EXPECT_EQ(Sql("SELECT player, score FROM scores"), (Table{{"Ann", "5"}}));
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM superseded_scores"), (Table{{"0"}}));
}

TEST_F(PgRetryTest, ATakeFromALimitWhoseReplyIsLostCountsOnce) {
  if (!store_) return;
  const auto limit = store_->SharedLimit("upload", RatePace::PerMinute(1, 2));
  // The limits' own first connection, made before anything is cut.
  EXPECT_FALSE(limit->Take("192.0.2.1"));
  CutAfterCommit([&] { EXPECT_FALSE(limit->Take("127.0.0.1")); });
  EXPECT_FALSE(limit->Take("127.0.0.1"));  // the burst's second
  EXPECT_TRUE(limit->Take("127.0.0.1"));
}

// Not a retry, but the other way a committed-together batch can fail: one
// write the database refuses must fail alone, whatever batch it shared.
TEST_F(PgRetryTest, AWriteTheDatabaseRefusesFailsAloneInItsBatch) {
  if (!store_) return;
  std::mutex mutex;
  std::condition_variable heard;
  std::vector<std::string> outcomes(5);
  int left = 5;
  for (int i = 0; i < 5; ++i) {
    // Not UTF-8: PostgreSQL refuses the text.
    const std::string player = i == 2 ? std::string("Bad\xff") : "Ann" + std::to_string(i);
    store_->SaveBestLater({29, player, 5, "", "android", "127.0.0.1"},
                          [&, i](bool changed, std::exception_ptr error) {
                            std::lock_guard lock(mutex);
                            outcomes[i] = error ? "refused" : changed ? "saved" : "unchanged";
                            --left;
                            heard.notify_all();
                          });
  }
  std::unique_lock lock(mutex);
  heard.wait(lock, [&] { return left == 0; });
  EXPECT_EQ(outcomes, (std::vector<std::string>{"saved", "saved", "refused", "saved", "saved"}));
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM scores"), (Table{{"4"}}));
}

}  // namespace
}  // namespace pourly::server
