// The pourly-server program's own exits, before it would start serving.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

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

}  // namespace
