// The pourly-server program's own exits: before it would start serving, and
// on SIGTERM.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/raw_connection.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

int ExitCode(const std::string& args) {
  const std::string command =
      "'" + std::string(POURLY_BINARY_DIR) + "/pourly-server' " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServerProgramTest, HelpBadFlagsAndBadDatabase) {
  EXPECT_EQ(ExitCode("--help"), 0);
  EXPECT_EQ(ExitCode("--bogus"), 2);
  EXPECT_EQ(ExitCode("--port 99999"), 2);
  EXPECT_EQ(ExitCode("--ads sometimes"), 2);
  EXPECT_EQ(ExitCode("--port 0 --db /nonexistent-dir/sub/backend.db"), 1);
}

// pourly-server on a free port, its standard error read until it names the port.
class ServerProcess {
 public:
  explicit ServerProcess(const std::string& db) {
    int err[2];
    if (pipe(err) != 0) throw std::runtime_error("cannot make a pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(err[1], 2);
      const std::string program = std::string(POURLY_BINARY_DIR) + "/pourly-server";
      execl(program.c_str(), program.c_str(), "--port", "0", "--db", db.c_str(), nullptr);
      _exit(127);
    }
    close(err[1]);
    err_ = err[0];
    const std::string marker = "serving on http://127.0.0.1:";
    if (!SaysWithin(marker, 30s)) throw std::runtime_error("pourly-server did not start: " + said_);
    port_ = std::stoi(said_.substr(said_.find(marker) + marker.size()));
  }
  ~ServerProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(err_);
  }

  int port() const { return port_; }
  pid_t pid() const { return pid_; }

  // Whether its standard error shows a line with `marker` within `wait`.
  bool SaysWithin(const std::string& marker, std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    auto said = [&] {
      const auto at = said_.find(marker);
      return at != std::string::npos && said_.find('\n', at) != std::string::npos;
    };
    while (!said() && std::chrono::steady_clock::now() < end) {
      pollfd ready{err_, POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(err_, buffer, sizeof buffer);
      if (n <= 0) break;
      said_.append(buffer, static_cast<std::size_t>(n));
    }
    return said();
  }

  // The exit status once it has ended, polled until `wait` passes; -1 if it runs on.
  int WaitExit(std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(2ms);
    } while (std::chrono::steady_clock::now() < end);
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int err_ = -1;
  std::string said_;
  int port_ = 0;
  bool exited_ = false;
};

TEST(ServerProgramTest, SigtermAnswersTheRequestInFlightThenExitsPromptly) {
  pourly::TempDir dir;
  ServerProcess server((dir.path() / "backend.db").string());
  // Idle connections must not hold the exit up.
  pourly::testing::RawConnection idle(server.port());
  pourly::testing::RawConnection upload(server.port());
  const std::string form = "video_game_id=29&player=Ann&score=5&ip=1.2.3.4&ua=test";
  // The interim answer says the server has the headers: the request is in flight.
  ASSERT_TRUE(
      upload.Send("POST /video_games/score/save HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                  "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                  std::to_string(form.size()) + "\r\n\r\n"));
  ASSERT_NE(upload.ReadUntil(" 100 ", 10s).find(" 100 "), std::string::npos) << upload.received();
  ASSERT_TRUE(upload.Send(form.substr(0, 10)));
  ASSERT_EQ(kill(server.pid(), SIGTERM), 0);
  // Once it says so it has stopped accepting, however loaded the machine is.
  ASSERT_TRUE(server.SaysWithin("pourly-server: stopping", 10s));
  EXPECT_EQ(server.WaitExit(100ms), -1) << "exited before answering the request in flight";

  ASSERT_TRUE(upload.Send(form.substr(10)));
  const std::string& answer = upload.ReadUntil(R"({"status":"saved"})", 5s);
  ASSERT_NE(answer.find(R"({"status":"saved"})"), std::string::npos) << answer;
  EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
  // Promptly: the idle connection does not hold the exit up for its 10 s request time.
  EXPECT_EQ(server.WaitExit(5s), 0);
}

}  // namespace
