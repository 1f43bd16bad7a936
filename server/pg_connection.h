#pragma once
// One libpq connection and its results, for the PostgreSQL store. Every
// statement goes with its values as separate parameters, never inside the SQL
// text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pourly::server {

class PgResult {
 public:
  explicit PgResult(pg_result* result);
  int rows() const;
  std::string Text(int row, int column) const;
  std::int64_t Int(int row, int column) const;

 private:
  std::shared_ptr<pg_result> result_;
};

class PgConnection {
 public:
  // Connects to `url`. Throws StoreUnavailable with libpq's reason; `url`'s
  // password shows in no message.
  explicit PgConnection(const std::string& url);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Runs one statement. Throws std::runtime_error when it fails.
  PgResult Exec(const std::string& sql, const std::vector<std::string>& params = {});

  // Several statements without parameters (schema changes).
  void ExecScript(const char* sql);

  // Prepares a named statement for Run.
  void Prepare(const char* name, const char* sql);
  PgResult Run(const char* name, const std::vector<std::string>& params);
  // Runs a prepared statement once per set of values, one after the other,
  // in one round trip (libpq's pipeline mode). A failure skips the ones after
  // it and throws. Keep the sets few (dozens): the replies are read only
  // after everything is sent.
  std::vector<PgResult> RunPipelined(const char* name,
                                     const std::vector<std::vector<std::string>>& paramsEach);

  // False once the server went away or the link broke; such a connection
  // is of no further use.
  bool healthy() const;
  // For an idle connection: reads what the server sent meanwhile (a server
  // shutting down says goodbye) and tells whether the link is still good.
  bool StillThere();
  pg_conn* raw() { return conn_; }
  const std::string& shownUrl() const { return shownUrl_; }

 private:
  PgResult Check(pg_result* result, const std::string& what);

  pg_conn* conn_ = nullptr;
  bool broken_ = false;  // left in a state no statement can follow
  std::string url_;
  std::string shownUrl_;
};

// A libpq message made one line, without the URL's passwords.
std::string PgMessage(const char* message, const std::string& url);

}  // namespace pourly::server
