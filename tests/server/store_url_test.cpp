// What --db accepts, and that a PostgreSQL URL's password never shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/database_url.h"
#include "server/server_flags.h"

namespace pourly::server {
namespace {

TEST(StoreUrlTest, PasswordsAreMaskedWhereverLibpqReadsThem) {
  struct Case {
    const char* url;
    const char* masked;
  };
  const Case cases[] = {
      {"postgresql://pourly:s3cret@db.example:5432/scores",
       "postgresql://pourly:***@db.example:5432/scores"},
      {"postgres://pourly:s3cret@db.example/scores", "postgres://pourly:***@db.example/scores"},
      {"postgresql://pourly@db.example/scores", "postgresql://pourly@db.example/scores"},
      {"postgresql://db.example/scores?password=s3cret&sslmode=require",
       "postgresql://db.example/scores?password=***&sslmode=require"},
      {"postgresql:///scores?host=/run/pg&pass%77ord=s3cret",
       "postgresql:///scores?host=/run/pg&pass%77ord=***"},
      // libpq ends the user part at the first '@' before any '/'.
      {"postgresql://u:a?b@h/d", "postgresql://u:***@h/d"},
      {"postgresql://u:p@h/d?x=1&password=q", "postgresql://u:***@h/d?x=1&password=***"},
      {"postgresql://h/d/x@y", "postgresql://h/d/x@y"},
      {"scores.db", "scores.db"},
      {"u:p@host", "u:p@host"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskDatabaseUrl(c.url), c.masked) << c.url;
}

TEST(StoreUrlTest, MessagesLoseThePasswordInEitherSpelling) {
  const std::string url = "postgresql://pourly:p%40ss@db.example/scores";
  EXPECT_EQ(HideDatabasePasswords("token p%40ss, decoded p@ss, user pourly", url),
            "token ***, decoded ***, user pourly");
}

TEST(StoreUrlTest, DbFlagTakesAFileOrAReadableUrl) {
  EXPECT_EQ(ParseServerFlags({"--db", "postgresql://u:p@127.0.0.1:5432/scores"}).options.dbPath,
            "postgresql://u:p@127.0.0.1:5432/scores");
  EXPECT_EQ(ParseServerFlags({"--db=postgres:///scores?host=/tmp"}).options.dbPath,
            "postgres:///scores?host=/tmp");
  EXPECT_EQ(ParseServerFlags({"--db", "data/scores.db"}).options.dbPath, "data/scores.db");

  struct Bad {
    const char* url;
    const char* says;
  };
  const Bad bad[] = {
      {"postgresql://u:s3cret%zz@h/d", "percent-encoded"},
      {"postgresql://u:s3cret@h/d?nosuchoption=1", "nosuchoption"},
      {"postgresql://u:s3cret@[::1/d", "bad database URL"},
      {"postgresq://u:s3cret@h/d", "postgresql:// URL"},
      {"mysql://u:s3cret@h/d", "postgresql:// URL"},
  };
  for (const Bad& b : bad) {
    try {
      ParseServerFlags({"--db", b.url});
      ADD_FAILURE() << b.url << " was taken";
    } catch (const FlagError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(b.says), std::string::npos) << what;
      EXPECT_EQ(what.find("s3cret"), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace pourly::server
