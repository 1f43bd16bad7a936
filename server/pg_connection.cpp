#include "server/pg_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <stdexcept>

#include "server/backend_store.h"
#include "server/database_url.h"

namespace pourly::server {
namespace {

// A server that does not answer at all fails the start after this long
// instead of the system's TCP timeout; a URL may set its own.
constexpr const char* kConnectTimeoutSeconds = "10";
// Set after connecting rather than as a startup option, which connection
// poolers refuse.
constexpr const char* kStatementTimeout = "SET statement_timeout = '10s'";

std::vector<const char*> ParamPointers(const std::vector<std::string>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const std::string& p : params) {
    // Text parameters end at the first NUL byte: refuse what would be cut.
    if (p.find('\0') != std::string::npos) {
      throw std::invalid_argument("a database value holds a NUL byte");
    }
    values.push_back(p.c_str());
  }
  return values;
}

}  // namespace

std::string PgMessage(const char* message, const std::string& url) {
  std::string line;
  for (const char* c = message ? message : ""; *c; ++c) {
    const bool space = *c == '\n' || *c == '\t' || *c == '\r';
    if (space && (line.empty() || line.back() == ' ')) continue;
    line += space ? ' ' : *c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return HideDatabasePasswords(line.empty() ? "unknown error" : line, url);
}

PgResult::PgResult(pg_result* result) : result_(result, PQclear) {}

int PgResult::rows() const {
  return PQntuples(result_.get());
}

std::string PgResult::Text(int row, int column) const {
  return std::string(PQgetvalue(result_.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

std::int64_t PgResult::Int(int row, int column) const {
  return std::stoll(Text(row, column));
}

PgConnection::PgConnection(const std::string& url) : url_(url), shownUrl_(MaskDatabaseUrl(url)) {
  // Keywords before dbname are defaults the URL may override.
  const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {kConnectTimeoutSeconds, "pourly-server", url.c_str(), nullptr};
  conn_ = PQconnectdbParams(keywords, values, 1);
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    const std::string reason = PgMessage(conn_ ? PQerrorMessage(conn_) : "out of memory", url_);
    PQfinish(conn_);
    conn_ = nullptr;
    throw StoreUnavailable("cannot reach database " + shownUrl_ + ": " + reason);
  }
  // Notices (such as "relation already exists, skipping") are not the log's business.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  try {
    // A statement stuck behind a lock must not hold a request thread for good.
    ExecScript(kStatementTimeout);
  } catch (...) {
    PQfinish(conn_);
    throw;
  }
}

PgConnection::~PgConnection() {
  PQfinish(conn_);
}

bool PgConnection::healthy() const {
  return !broken_ && PQstatus(conn_) == CONNECTION_OK;
}

bool PgConnection::StillThere() {
  if (!healthy()) return false;
  pollfd fd{PQsocket(conn_), POLLIN, 0};
  // Nothing to read: nothing happened. Something to read on an idle
  // connection is a notice or a farewell; libpq then marks it broken or not.
  if (poll(&fd, 1, 0) <= 0) return true;
  return PQconsumeInput(conn_) == 1 && healthy();
}

PgResult PgConnection::Check(pg_result* raw, const std::string& what) {
  PgResult result(raw);
  const ExecStatusType status = PQresultStatus(raw);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  const char* message = raw ? PQresultErrorMessage(raw) : PQerrorMessage(conn_);
  throw std::runtime_error("database " + shownUrl_ + ": " + what +
                           " failed: " + PgMessage(message, url_));
}

PgResult PgConnection::Exec(const std::string& sql, const std::vector<std::string>& params) {
  const auto values = ParamPointers(params);
  return Check(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                            values.data(), nullptr, nullptr, 0),
               "statement");
}

void PgConnection::ExecScript(const char* sql) {
  Check(PQexec(conn_, sql), "schema change");
}

void PgConnection::Prepare(const char* name, const char* sql) {
  Check(PQprepare(conn_, name, sql, 0, nullptr), std::string("preparing ") + name);
}

PgResult PgConnection::Run(const char* name, const std::vector<std::string>& params) {
  const auto values = ParamPointers(params);
  return Check(PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(), nullptr,
                              nullptr, 0),
               name);
}

std::vector<PgResult> PgConnection::RunPipelined(
    const char* name, const std::vector<std::vector<std::string>>& paramsEach) {
  std::vector<std::vector<const char*>> values;
  values.reserve(paramsEach.size());
  for (const auto& params : paramsEach) values.push_back(ParamPointers(params));
  if (PQenterPipelineMode(conn_) != 1) {
    throw std::runtime_error("database " + shownUrl_ + ": " + name + " failed: no pipeline");
  }
  bool sent = true;
  for (const auto& v : values) {
    sent = sent && PQsendQueryPrepared(conn_, name, static_cast<int>(v.size()), v.data(), nullptr,
                                       nullptr, 0) == 1;
  }
  sent = sent && PQpipelineSync(conn_) == 1;
  std::vector<PgResult> results;
  std::string failure = sent ? "" : PgMessage(PQerrorMessage(conn_), url_);
  // Every statement's result, each followed by its end; then the sync.
  for (std::size_t i = 0; sent && i < values.size(); ++i) {
    pg_result* raw = PQgetResult(conn_);
    if (!raw) {
      sent = false;
      failure = PgMessage(PQerrorMessage(conn_), url_);
      break;
    }
    const ExecStatusType status = PQresultStatus(raw);
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
      results.emplace_back(raw);
    } else {
      // The first failure says why; the statements after it were skipped.
      if (failure.empty()) failure = PgMessage(PQresultErrorMessage(raw), url_);
      PQclear(raw);
    }
    while (pg_result* extra = PQgetResult(conn_)) PQclear(extra);
  }
  if (sent) {
    pg_result* sync = PQgetResult(conn_);
    sent = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    PQclear(sync);
  }
  // A connection left in the middle of a pipeline serves nothing else.
  if (!sent || PQexitPipelineMode(conn_) != 1) broken_ = true;
  if (!failure.empty() || broken_) {
    throw std::runtime_error("database " + shownUrl_ + ": " + name + " failed: " +
                             (failure.empty() ? std::string("pipeline broke") : failure));
  }
  return results;
}

}  // namespace pourly::server
