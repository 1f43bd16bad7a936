/*
 * Runs this same program a second time as a child process, waits for it to end and returns its
 * exit code. Failing to find the executable, to start it or to wait for it gives -1, and so does a
 * child that a signal ended.
 */
#include "app/pin_level.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <vector>

extern char** environ;

namespace pourly {

int PinLevelApart(const std::string& level, const std::filesystem::path& assets) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return -1;
  std::vector<std::string> args = {self.string(), "--pin-levels", "--scene",
                                   level,         "--assets",     assets.string()};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not change before the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Its report and its logs are not this run's: a headless editor's one summary line stays one.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int started = posix_spawn(&child, self.c_str(), &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (started != 0) return -1;
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so EINTR waits again.
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace pourly
