/*
 * Starts the program through a shell, collects its standard output from the pipe and turns the
 * wait status into one exit code. RunPourly and RunPourlyLogged only build the command line for
 * Run; args goes in unquoted, so the shell splits and expands it.
 */
#include "support/run_pourly.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/temp_dir.h"

namespace pourly::testing {
namespace {

PourlyRun Run(const std::string& cmd) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  // release() hands the stream over so that the deleter does not close it again; death by signal 9
  // reads as 128 + 9 = 137.
  int status = pclose(pipe.release());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out, ""};
}

std::string Program() {
  return std::string(POURLY_BINARY_DIR) + "/pourly ";
}

}  // namespace

PourlyRun RunPourly(const std::string& args) {
  return Run(Program() + args + " 2>/dev/null");
}

PourlyRun RunPourlyLogged(const std::string& args, int wallSeconds) {
  TempDir dir;
  const auto log = dir.path() / "stderr.log";
  // coreutils' timeout answers kHungCode when it had to stop the program.
  PourlyRun run = Run("timeout -k 5 " + std::to_string(wallSeconds) + " " + Program() + args +
                      " 2>" + log.string());
  std::ostringstream err;
  err << std::ifstream(log).rdbuf();
  run.err = err.str();
  return run;
}

}  // namespace pourly::testing
