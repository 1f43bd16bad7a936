/*
 * Runs initdb and pg_ctl through the shell to build a private PostgreSQL cluster, then hands out
 * databases in it. Shared constructs the one instance; the constructor finds the binaries,
 * prepares the folder, runs initdb, leaves a watchdog behind and starts the server. A step that
 * fails throws with the end of its log, which Shared passes on as the reason. Queries go through
 * libpq, with a new connection for each.
 */
#include "support/postgres_cluster.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace pourly::testing {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) {
  std::string out = "'";
  // Inside single quotes the shell treats only the quote itself specially, so each one closes the
  // string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The newest server binaries Debian installed, or POURLY_PG_BIN.
std::string FindBinaries() {
  if (const char* bin = std::getenv("POURLY_PG_BIN")) return bin;
  int best = -1;
  std::error_code ec;
  // With the error code, a missing folder gives an empty loop and the message below instead of a
  // filesystem exception.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const std::string name = entry.path().filename().string();
    // Only names made of digits reach stoi. Comparing numbers ranks 16 above 9, which comparing
    // text would not.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (!fs::exists(entry.path() / "bin" / "initdb")) continue;
    best = std::max(best, std::stoi(name));
  }
  if (best < 0) throw std::runtime_error("no initdb under /usr/lib/postgresql/*/bin");
  return "/usr/lib/postgresql/" + std::to_string(best) + "/bin";
}

// In a child with no descriptor of ours but the log file: a server it starts
// must not hold this process's sockets or ctest's pipes.
pid_t Launch(const std::string& script, const std::string& log) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Must come before the opens below, or it would close their descriptors too.
  close_range(3, ~0U, 0);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  dup2(in, 0);
  // If the log cannot be opened, both outputs take the /dev/null descriptor, so the child still
  // lets go of the parent's streams.
  dup2(out < 0 ? in : out, 1);
  dup2(out < 0 ? in : out, 2);
  execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
  // Reached only when exec fails. _exit skips the exit handlers and stream buffers copied from the
  // parent, and Run reads 127 as a failure.
  _exit(127);
}

std::string Tail(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string all = text.str();
  // Keeps the last 600 bytes, where the cause of a failure usually stands; newlines then become
  // spaces so that the message fits on one line.
  if (all.size() > 600) all = "..." + all.substr(all.size() - 600);
  std::replace(all.begin(), all.end(), '\n', ' ');
  return all;
}

void Run(const std::string& script, const std::string& log, const std::string& what) {
  int status = 0;
  waitpid(Launch(script, log), &status, 0);
  // A child ended by a signal counts as failed, as does a nonzero exit code.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(what + " failed: " + Tail(log));
  }
}

}  // namespace

int FreeLoopbackPort() {
  const int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  if (sock < 0 || bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    if (sock >= 0) close(sock);
    throw std::runtime_error("no free loopback port");
  }
  // Nothing reserves the port after this, so callers must be ready to find it taken; Start retries
  // for that reason.
  close(sock);
  return ntohs(addr.sin_port);
}

namespace {

std::string RandomHex(int length) {
  std::random_device seed;
  std::string out;
  // Each character carries 4 random bits, so the 24 of the password make 96. Hex digits also need
  // no escaping in a URL.
  for (int i = 0; i < length; ++i) out += "0123456789abcdef"[seed() % 16];
  return out;
}

}  // namespace

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

PostgresCluster* PostgresCluster::Shared(std::string* why) {
  static std::string failure;
  // The initializer runs once, even with several threads calling. A failed start is therefore not
  // retried, and later calls report the same reason. The static pointer runs the destructor at
  // normal exit.
  static const std::unique_ptr<PostgresCluster> cluster = []() -> std::unique_ptr<PostgresCluster> {
    try {
      // The constructor is private, so make_unique could not call it.
      return std::unique_ptr<PostgresCluster>(new PostgresCluster());
    } catch (const std::exception& e) {
      failure = e.what();
      return nullptr;
    }
  }();
  if (!cluster && why) *why = failure;
  return cluster.get();
}

PostgresCluster::PostgresCluster() : bin_(FindBinaries()), password_(RandomHex(24)) {
  std::string pattern = (fs::temp_directory_path() / "pourly-pg-XXXXXX").string();
  // mkdtemp replaces the X characters in place and creates the folder for its owner alone, so
  // under root it must be handed to the postgres user below.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  dir_ = pattern;
  try {
    if (geteuid() == 0) {
      const passwd* user = getpwnam("postgres");
      if (!user) throw std::runtime_error("running as root and there is no postgres user");
      if (chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0) {
        throw std::runtime_error("cannot hand " + dir_ + " to the postgres user");
      }
      asUser_ = "runuser -u postgres -- ";
    }
    const std::string pwfile = dir_ + "/pwfile";
    // The temporary stream is closed at the end of this statement, so the password is on disk
    // before initdb reads it.
    std::ofstream(pwfile) << password_ << "\n";
    if (geteuid() == 0) {
      const passwd* user = getpwnam("postgres");
      if (chown(pwfile.c_str(), user->pw_uid, user->pw_gid) != 0) {
        throw std::runtime_error("cannot hand the password file to the postgres user");
      }
    }
    // Local trust lets NewDatabase connect through the socket without a password, while TCP
    // connections need it.
    Run(asUser_ + Quoted(bin_ + "/initdb") + " -D " + Quoted(dir_ + "/data") +
            " -U postgres --pwfile=" + Quoted(pwfile) +
            " --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C --no-sync",
        dir_ + "/initdb.log", "initdb");
    fs::remove(pwfile);
    // Stops the cluster and removes the folder once this process is gone,
    // however it ended; the destructor normally gets there first.
    const std::string watchdog = "while kill -0 " + std::to_string(getpid()) +
                                 " 2>/dev/null; do sleep 1; done; " + asUser_ +
                                 Quoted(bin_ + "/pg_ctl") + " -D " + Quoted(dir_ + "/data") +
                                 " -m immediate stop; rm -rf " + Quoted(dir_);
    // Two forks detach the watchdog: the middle child opens a new session, launches the script and
    // exits, so it is reaped here and the script outlives this process. It is launched before
    // Start, so a server is covered from its first moment.
    const pid_t keeper = fork();
    if (keeper == 0) {
      setsid();
      Launch(watchdog, "/dev/null");
      _exit(0);
    }
    waitpid(keeper, nullptr, 0);
    Start();
  } catch (...) {
    // The destructor does not run when the constructor throws, so the folder is removed here. The
    // error code keeps a failed removal from replacing the original exception.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    throw;
  }
}

void PostgresCluster::Start() {
  // Another process may take the free port before the server binds it.
  for (int attempt = 1;; ++attempt) {
    port_ = FreeLoopbackPort();
    try {
      // -w makes pg_ctl wait until the server is ready, for up to 120 seconds. The -k folder must
      // match the host in NewDatabase. The settings that give up crash durability suit data that
      // is thrown away.
      Run(asUser_ + Quoted(bin_ + "/pg_ctl") + " -D " + Quoted(dir_ + "/data") + " -l " +
              Quoted(dir_ + "/server.log") + " -w -t 120 -o " +
              Quoted("-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " + dir_ +
                     " -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
                     " -c shared_buffers=16MB -c max_connections=200") +
              " start",
          dir_ + "/pg_ctl.log", "pg_ctl start");
      return;
    } catch (const std::exception&) {
      // Any failure is retried on a new port, not just a taken one; the third is passed on.
      if (attempt == 3) throw;
    }
  }
}

PostgresCluster::~PostgresCluster() {
  try {
    // Fast mode disconnects clients instead of waiting for them to leave. Errors are swallowed
    // because a destructor must not throw.
    Run(asUser_ + Quoted(bin_ + "/pg_ctl") + " -D " + Quoted(dir_ + "/data") + " -m fast -w stop",
        dir_ + "/pg_ctl.log", "pg_ctl stop");
  } catch (const std::exception&) {
  }
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string PostgresCluster::NewDatabase() {
  std::lock_guard lock(mutex_);
  const std::string name = "pourly_" + std::to_string(++databases_);
  // A host that begins with a slash names a socket folder to libpq; the port is still needed, as
  // it is part of the socket's file name.
  PostgresQuery("postgresql://postgres@/postgres?host=" + dir_ + "&port=" + std::to_string(port_),
                "CREATE DATABASE " + name);
  return "postgresql://postgres:" + password_ + "@127.0.0.1:" + std::to_string(port_) + "/" + name;
}

SqlRows PostgresQuery(const std::string& url, const std::string& sql) {
  // libpq wants PQfinish even after a failed connection, hence the owner before the status check.
  std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(url.c_str()), PQfinish);
  if (PQstatus(conn.get()) != CONNECTION_OK) {
    throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(conn.get()));
  }
  // Without this, libpq prints server notices to stderr.
  PQsetNoticeProcessor(
      conn.get(), [](void*, const char*) {}, nullptr);
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn.get(), sql.c_str()), PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error(PQresultErrorMessage(result.get()) + std::string(" in ") + sql);
  }
  SqlRows rows;
  for (int r = 0; r < PQntuples(result.get()); ++r) {
    rows.emplace_back();
    for (int c = 0; c < PQnfields(result.get()); ++c) {
      rows.back().emplace_back(PQgetvalue(result.get(), r, c));
    }
  }
  return rows;
}

}  // namespace pourly::testing
