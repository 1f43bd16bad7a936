#pragma once
// A throwaway PostgreSQL cluster for the tests of one process: made with
// initdb in a folder of its own, started on a free loopback port with its
// socket in that folder, stopped and removed when the process ends (or, if
// the process dies first, by a watchdog). Under root it runs as the
// `postgres` user, since PostgreSQL refuses to run as root.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pourly::testing {

using SqlRows = std::vector<std::vector<std::string>>;

class PostgresCluster {
 public:
  // The process's cluster, started on the first call. Null when it cannot
  // start, with the reason in `why`.
  static PostgresCluster* Shared(std::string* why);

  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // A new empty database; its URL, over TCP and with the password.
  std::string NewDatabase();

  int port() const { return port_; }
  const std::string& password() const { return password_; }

 private:
  PostgresCluster();  // throws std::runtime_error with the reason
  void Start();

  std::string bin_;
  std::string dir_;
  std::string password_;
  int port_ = 0;
  std::string asUser_;  // "runuser -u postgres -- " under root
  std::mutex mutex_;
  int databases_ = 0;
};

// Runs SQL on a PostgreSQL URL; rows of text ("" for NULL). Throws
// std::runtime_error with the server's message.
SqlRows PostgresQuery(const std::string& url, const std::string& sql);

// A loopback port that nothing listens on at the moment of asking.
int FreeLoopbackPort();

// True in CI (CI=true), where a store that cannot be tested is a failure.
bool InCi();

}  // namespace pourly::testing
