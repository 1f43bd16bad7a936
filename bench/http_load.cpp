// Load on a real pourly-server over loopback: top scores and uploads per
// second with 8 and 256 keep-alive connections (p50, p99), alone and with 50
// slow and 200 idle connections held open; then the three hostile-client
// goals: a fresh client's top-scores request among those, RSS under header
// floods, floods of uploads and of device registrations from one address
// against the limits, and a fresh client's top scores while 4,500 idle and
// 1,000 slow connections from many loopback addresses are held (the crowd;
// `--only crowd` runs it alone; `--only store` runs only the throughput without
// attackers and the floods).
//
//   build/bench/http_load [--db VALUE] [--seconds S] [--server PATH] [--only crowd|store]
//
// --db is passed on to pourly-server as it is (default: a SQLite file in a
// folder of its own, removed at the end). The throughput runs turn the upload
// limit off, so that they measure the store; the flood runs with the defaults.
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One cap for all clients of a run together, which also bounds the latencies kept in memory.
constexpr int kMaxRequestsPerRun = 200'000;
constexpr int kSlowClients = 50;
constexpr int kIdleClients = 200;
// For each connection, so the whole flood is eight times this.
constexpr std::size_t kFloodBytes = 100u * 1024 * 1024;
constexpr int kFloodConnections = 8;
constexpr int kFloodUploads = 10'000;

// pourly-server with the given flags on a free port; its request log is read and dropped.
class Server {
 public:
  // Starts the program in a child process with its stderr on a pipe, and returns only once the
  // server has printed its address, so port() is valid from then on. Create it while no other
  // thread runs: the child still allocates memory between fork and exec.
  Server(const std::string& program, std::vector<std::string> args) {
    int err[2];
    if (pipe(err) != 0) throw std::runtime_error("cannot make a pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(err[1], 2);
      close(err[0]);
      args.insert(args.begin(), program);
      args.insert(args.end(), {"--port", "0"});
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      // Reached only if exec failed. The exit closes the child's end of the pipe, so the parent's
      // read returns 0 and the constructor throws. _exit, unlike exit, doesn't flush the stdout
      // buffer copied from the parent, which would print its text twice.
      _exit(127);
    }
    // The parent must give up its write end, or its reads would never see the end of the stream
    // and the destructor would wait forever for the drain thread.
    close(err[1]);
    err_ = err[0];
    const std::string marker = "serving on http://127.0.0.1:";
    std::string text;
    // Until the marker arrives the inner find gives npos, and a search from npos finds nothing, so
    // the loop goes on. Waiting for the newline after the marker makes sure that the port's digits
    // are all there, even if a read ends in the middle of them.
    while (text.find('\n', text.find(marker)) == std::string::npos) {
      char buffer[512];
      const ssize_t n = read(err_, buffer, sizeof buffer);
      if (n <= 0) throw std::runtime_error("pourly-server did not start: " + text);
      text.append(buffer, static_cast<std::size_t>(n));
    }
    port_ = std::stoi(text.substr(text.find(marker) + marker.size()));
    // Keep reading after the start: once a pipe is full, the server would block on its next log
    // line and the figures would measure that.
    drain_ = std::thread([fd = err_] {
      char buffer[64 * 1024];
      while (read(fd, buffer, sizeof buffer) > 0) {
      }
    });
  }
  // The order matters: when the server has exited, the pipe's last write end is closed, the drain
  // thread's read returns 0 and the join can finish. Only then is the descriptor closed, as the
  // thread reads from it until the end.
  ~Server() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    drain_.join();
    close(err_);
  }
  int port() const { return port_; }
  // Resident memory from the kernel's status file. stol skips the blanks before the number and
  // stops at the unit after it; -1 means that the line could not be read.
  long RssKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int err_ = -1;
  int port_ = 0;
  std::thread drain_;
};

// A blocking loopback connection that the caller must close, or -1 if it could not be made.
int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return fd;
  }
  if (fd >= 0) close(fd);
  return -1;
}

// A connection from the loopback address 127.0.<net>.<host> (0.0: the usual one), given up
// when it is not made within 100 ms: a server that stops accepting must not stall the crowd.
int ConnectFrom(int port, int net, int host) {
  if (net == 0 && host == 0) return Connect(port);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_in source{};
  source.sin_family = AF_INET;
  source.sin_addr.s_addr =
      htonl((127u << 24) | (static_cast<unsigned>(net) << 8) | static_cast<unsigned>(host));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  pollfd ready{fd, POLLOUT, 0};
  int error = 0;
  socklen_t size = sizeof error;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) == 0 &&
      (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
       (errno == EINPROGRESS && poll(&ready, 1, 100) == 1 &&
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0))) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }
  close(fd);
  return -1;
}

// send may take only part of the data, so it is repeated from where it stopped. MSG_NOSIGNAL turns
// a closed peer into a false result instead of a SIGPIPE.
bool SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Looks without waiting. A readable socket has either data or the end of the stream: recv gives 0
// for a close and a negative value for an error. Data counts as still open and is thrown away, so
// a reply followed by a close is noticed on a later call.
bool PeerClosed(int fd) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, 0) <= 0) return false;
  char buffer[4096];
  return recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0;
}

// Who holds connections open: `slow` clients sending a header line every 2 s
// and `idle` ones sending nothing, each reconnecting when the server closes
// it, so that as many stay open. Each kind comes from its own loopback
// addresses, that many of them (0: all from 127.0.0.1).
struct Crowd {
  int idle = kIdleClients;
  int slow = kSlowClients;
  int idleAddresses = 0;
  int slowAddresses = 0;
};

class Attackers {
 public:
  Attackers(int port, Crowd crowd) : port_(port), crowd_(crowd), thread_([this] { Run(); }) {}
  ~Attackers() {
    stop_ = true;
    thread_.join();
  }
  int reconnects() const { return reconnects_; }
  int open() const { return open_; }

 private:
  // The i-th client's address: 127.0.1.n for idle ones, 127.0.2.n for slow ones.
  int Reconnect(int fd, int i, int addresses, int net) {
    if (fd >= 0) close(fd), ++reconnects_;
    return addresses == 0 ? Connect(port_) : ConnectFrom(port_, net, 1 + i % addresses);
  }

  void Run() {
    std::vector<int> slow(static_cast<std::size_t>(crowd_.slow), -1);
    std::vector<int> idle(static_cast<std::size_t>(crowd_.idle), -1);
    auto lastLine = Clock::now() - 2s;
    while (!stop_) {
      int open = 0;
      for (std::size_t i = 0; i < idle.size(); ++i) {
        int& fd = idle[i];
        if (fd < 0 || PeerClosed(fd))
          fd = Reconnect(fd, static_cast<int>(i), crowd_.idleAddresses, 1);
        open += fd >= 0;
      }
      const bool lineDue = Clock::now() - lastLine >= 2s;
      if (lineDue) lastLine = Clock::now();
      for (std::size_t i = 0; i < slow.size(); ++i) {
        int& fd = slow[i];
        if (fd >= 0 && !PeerClosed(fd) && (!lineDue || SendAll(fd, "X-Slow: 1\r\n"))) {
          ++open;
          continue;
        }
        fd = Reconnect(fd, static_cast<int>(i), crowd_.slowAddresses, 2);
        if (fd >= 0) SendAll(fd, "GET /video_games/topscore/29 HTTP/1.1\r\nHost: x\r\n");
        open += fd >= 0;
      }
      open_ = open;
      std::this_thread::sleep_for(50ms);
    }
    for (int fd : slow) close(fd);
    for (int fd : idle) close(fd);
  }

  const int port_;
  const Crowd crowd_;
  std::atomic<bool> stop_{false};
  std::atomic<int> reconnects_{0};
  std::atomic<int> open_{0};
  // Declared last, so that the flag and the counter it uses are initialised before the thread
  // starts.
  std::thread thread_;
};

struct Figures {
  double perSecond = 0;
  double p50 = 0;  // ms
  double p99 = 0;  // ms
  int errors = 0;
  std::size_t count = 0;
};

// Takes only the latencies of answered requests; failures are counted but affect neither the rate
// nor the percentiles. With 1,000 values the median is the sorted value at index 500 and p99 the
// one at 990. With none, the rate and percentiles stay 0.
Figures Summarise(std::vector<double> ms, double seconds, int errors) {
  Figures f;
  f.errors = errors;
  f.count = ms.size();
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  f.perSecond = static_cast<double>(ms.size()) / seconds;
  f.p50 = ms[ms.size() / 2];
  f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  return f;
}

// A name of its own for every upload, across the runs: one name is taken only so often.
std::string UploadForm(int n) {
  static std::atomic<int> next{0};
  return "video_game_id=29&player=Load+" + std::to_string(next++) +
         "&score=" + std::to_string(2 + n % 30) + "&ip=127.0.0.1&ua=bench";
}

// `connections` keep-alive clients, each sending requests back to back for `seconds`.
Figures Throughput(int port, int connections, bool uploads, double seconds) {
  std::mutex merge;
  std::vector<double> all;
  std::atomic<int> errors{0};
  std::atomic<int> total{0};
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      // As the game's HTTP client does; without it each form's body waits for a delayed ACK.
      client.set_tcp_nodelay(true);
      client.set_read_timeout(30, 0);
      std::vector<double> mine;
      for (int n = 0; Clock::now() < end && total++ < kMaxRequestsPerRun; ++n) {
        const auto t0 = Clock::now();
        auto res = uploads ? client.Post("/video_games/score/save", UploadForm(n),
                                         "application/x-www-form-urlencoded")
                           : client.Get("/video_games/topscore/29");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (res && res->status == 200) {
          mine.push_back(ms);
        } else {
          ++errors;
        }
      }
      std::lock_guard lock(merge);
      all.insert(all.end(), mine.begin(), mine.end());
    });
  }
  for (auto& t : threads) t.join();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  return Summarise(std::move(all), took, errors);
}

// A player's request: a fresh connection each time, one after the other (for a minute at most;
// a request that takes over 5 s counts as failed). The percentiles take failed requests in at
// the time they took.
Figures FreshTopScores(int port, int count) {
  std::vector<double> ms;
  std::vector<double> all;
  int errors = 0;
  const auto start = Clock::now();
  for (int i = 0; i < count && Clock::now() - start < 60s; ++i) {
    httplib::Client client("127.0.0.1", port);
    client.set_tcp_nodelay(true);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(5, 0);
    const auto t0 = Clock::now();
    auto res = client.Get("/video_games/topscore/29");
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    all.push_back(took);
    if (res && res->status == 200) {
      ms.push_back(took);
    } else {
      ++errors;
    }
  }
  Figures f =
      Summarise(std::move(ms), std::chrono::duration<double>(Clock::now() - start).count(), errors);
  // A player who got no answer waited too: the percentiles count every request.
  const Figures everyone = Summarise(std::move(all), 1, 0);
  f.p50 = everyone.p50;
  f.p99 = everyone.p99;
  return f;
}

void Print(const char* what, const Figures& f) {
  std::printf("%-44s %9.0f /s   p50 %7.2f ms   p99 %7.2f ms   (%zu answered, %d failed)\n", what,
              f.perSecond, f.p50, f.p99, f.count, f.errors);
  // Shows each result as its run ends, even when stdout goes to a file or a pipe.
  std::fflush(stdout);
}

// Each of 8 connections sends header lines until 100 MB are out, reconnecting
// whenever the server closes it; the server's RSS is sampled meanwhile.
void HeaderFlood(Server& server) {
  // The baseline is taken from a server that has already been through the throughput runs, so
  // memory they left in use is not charged to the flood.
  const long before = server.RssKiB();
  std::atomic<long> peak{before};
  std::atomic<bool> done{false};
  std::thread sampler([&] {
    while (!done) {
      // Only this thread writes the peak, so a separate load and store lose nothing. A spike
      // shorter than the 20 ms between samples can be missed.
      peak = std::max(peak.load(), server.RssKiB());
      std::this_thread::sleep_for(20ms);
    }
  });
  std::atomic<long> reconnects{0};
  const auto start = Clock::now();
  std::vector<std::thread> floods;
  for (int c = 0; c < kFloodConnections; ++c) {
    floods.emplace_back([&] {
      const std::string line = "X-Flood: " + std::string(1014, 'a') + "\r\n";
      std::size_t sent = 0;
      // The byte count carries over from one connection to the next. The time limit ends the flood
      // even if the server refuses connections or reads slowly.
      while (sent < kFloodBytes && Clock::now() - start < 120s) {
        const int fd = Connect(server.port());
        if (fd < 0) continue;
        if (SendAll(fd, "GET /video_games/topscore/29 HTTP/1.1\r\nHost: x\r\n")) {
          while (sent < kFloodBytes && SendAll(fd, line)) sent += line.size();
        }
        close(fd);
        ++reconnects;
      }
    });
  }
  for (auto& t : floods) t.join();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  // Leaves time for a few more samples after the last connection closes, before the sampler stops
  // and the final figure is read.
  std::this_thread::sleep_for(200ms);
  done = true;
  sampler.join();
  const long after = server.RssKiB();
  std::printf("header flood: %d connections x 100 MB in %.1f s (%ld reconnects)\n",
              kFloodConnections, took, reconnects.load());
  std::printf(
      "  server RSS %ld KiB before, %ld KiB at most, %ld KiB after: %+.1f MB at most"
      " (goal: within 20 MB)\n",
      before, peak.load(), after, static_cast<double>(peak.load() - before) / 1024.0);
}

// The crowd a server must hold without shutting players out: 4,500 idle connections from 75
// addresses (60 each) and 1,000 slow ones from 16 (63 each, within the default per-address
// limit), all reconnecting, against a server with its default limits.
void ConnectionCrowd(const std::string& program, const std::string& db,
                     std::vector<std::string> flags) {
  std::string shown;
  for (const auto& flag : flags) shown += " " + flag;
  flags.insert(flags.begin(), {"--db", db});
  Server server(program, flags);
  const long start = server.RssKiB();
  const Crowd crowd{4500, 1000, 75, 16};
  Attackers attackers(server.port(), crowd);
  const auto giveUp = Clock::now() + 20s;
  while (attackers.open() < crowd.idle + crowd.slow && Clock::now() < giveUp) {
    std::this_thread::sleep_for(100ms);
  }
  std::this_thread::sleep_for(1s);
  const long held = server.RssKiB();
  std::printf("with %d idle connections from %d addresses and %d slow from %d held open%s%s:\n",
              crowd.idle, crowd.idleAddresses, crowd.slow, crowd.slowAddresses,
              shown.empty() ? "" : ", server flags", shown.c_str());
  const int reconnectsBefore = attackers.reconnects();
  Print("  a fresh client's top scores, one at a time", FreshTopScores(server.port(), 1000));
  std::printf(
      "  (goal: p99 under 50 ms; %d of the crowd's connections open, %d reconnects while"
      " measured)\n",
      attackers.open(), attackers.reconnects() - reconnectsBefore);
  std::printf("  server RSS %ld KiB at start, %ld KiB with the crowd held, %ld KiB after\n", start,
              held, server.RssKiB());
}

// Runs a query that gives a single number, on a read-only connection of its own, as the server may
// still have the file open. Returns -1 if the file can't be opened or the query fails; finalize
// and close both accept the null pointers left by a failure.
long CountRows(const std::string& dbFile, const char* sql) {
  sqlite3* db = nullptr;
  long n = -1;
  if (sqlite3_open_v2(dbFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      n = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return n;
}

// One address writing as fast as it can, each write under a name or id of its own.
struct Flood {
  const char* what;            // "uploads"
  const char* path;            // the route
  std::string (*form)(int n);  // the n-th write
  const char* rows;            // counts the rows the flood left, in a SQLite file
};

// 10,000 writes from one address against the default limits.
void RunFlood(const std::string& program, const std::string& db, bool sqliteFile,
              const Flood& flood) {
  Server server(program, {"--db", db, "--connections-per-address", "0"});
  const long rssAtStart = server.RssKiB();
  std::atomic<int> saved{0};
  std::atomic<int> limited{0};
  std::atomic<int> other{0};
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int c = 0; c < 8; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", server.port());
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      for (int n = c; n < kFloodUploads; n += 8) {
        auto res = client.Post(flood.path, flood.form(n), "application/x-www-form-urlencoded");
        if (res && res->status == 200) {
          ++saved;
        } else if (res && res->status == 429) {
          ++limited;
        } else {
          ++other;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%s flood: %d from one address in %.1f s: %d taken, %d refused with 429, %d other\n",
              flood.what, kFloodUploads, took, saved.load(), limited.load(), other.load());
  std::printf("  server RSS %ld KiB at start, %ld KiB after the flood\n", rssAtStart,
              server.RssKiB());
  if (sqliteFile) {
    std::printf(
        "  rows stored by the flood: %ld (the default limits allow a burst of 6 and 6 a"
        " minute)\n",
        CountRows(db, flood.rows));
  }
}

constexpr Flood kFloods[] = {
    {"upload", "/video_games/score/save",
     [](int n) {
       return "video_game_id=29&player=Flood+" + std::to_string(n) +
              "&score=31&ip=1.2.3.4&ua=bench";
     },
     "SELECT COUNT(*) FROM scores WHERE player LIKE 'Flood %'"},
    {"registration", "/store-device-id",
     [](int n) { return "radio_id=9999&device_id=flood-" + std::to_string(n); },
     "SELECT COUNT(*) FROM devices WHERE device_id LIKE 'flood-%'"},
};

}  // namespace

int main(int argc, char** argv) {
  std::string db;
  double seconds = 3;
  std::string program = POURLY_SERVER_PROGRAM;
  bool crowdOnly = false;
  bool storeOnly = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--only" && std::string(argv[i + 1]) == "crowd") {
      crowdOnly = true;
    } else if (flag == "--only" && std::string(argv[i + 1]) == "store") {
      storeOnly = true;
    } else if (flag == "--db") {
      db = argv[i + 1];
    } else if (flag == "--seconds") {
      seconds = std::clamp(std::atof(argv[i + 1]), 0.5, 30.0);
    } else if (flag == "--server") {
      program = argv[i + 1];
    } else {
      std::fprintf(
          stderr,
          "usage: http_load [--db VALUE] [--seconds S] [--server PATH] [--only crowd|store]\n");
      return 2;
    }
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "pourly-load-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const std::filesystem::path dir = pattern;
  const bool ownDb = db.empty();
  if (ownDb) db = (dir / "load.db").string();
  signal(SIGPIPE, SIG_IGN);
  // The crowd holds thousands of sockets.
  if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  std::printf("pourly-server %s, --db %s, %.1f s a run\n", program.c_str(), db.c_str(), seconds);
  // The crowd against the default total, then against a total it overflows.
  const auto crowds = [&] {
    ConnectionCrowd(program, db, {});
    ConnectionCrowd(program, db, {"--max-connections", "4000"});
  };
  if (crowdOnly) {
    crowds();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
  }
  {
    // The limits that would refuse a load generator on one address are off here.
    Server server(program,
                  {"--db", db, "--uploads-per-minute", "0", "--connections-per-address", "0"});
    for (const bool attacked : {false, true}) {
      if (attacked && storeOnly) break;
      std::unique_ptr<Attackers> attackers;
      if (attacked) {
        attackers = std::make_unique<Attackers>(server.port(), Crowd{});
        std::this_thread::sleep_for(1s);  // all of them connected
        std::printf("with %d slow and %d idle connections held open:\n", kSlowClients,
                    kIdleClients);
      }
      for (const int connections : {8, 256}) {
        for (const bool uploads : {false, true}) {
          const std::string what = std::string(uploads ? "  uploads" : "  top scores") + ", " +
                                   std::to_string(connections) + " connections";
          Print(what.c_str(), Throughput(server.port(), connections, uploads, seconds));
        }
      }
      if (attacked) {
        Print("  a fresh client's top scores, one at a time", FreshTopScores(server.port(), 1000));
        std::printf("  (goal: p99 under 50 ms; %d attacker reconnects)\n", attackers->reconnects());
      }
    }
    if (!storeOnly) HeaderFlood(server);
  }
  if (!storeOnly) crowds();
  const std::string floodDb = ownDb ? (dir / "flood.db").string() : db;
  for (const Flood& flood : kFloods) RunFlood(program, floodDb, ownDb, flood);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
