#include "support/run_pourly.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>

namespace pourly::testing {

PourlyRun RunPourly(const std::string& args) {
  std::string cmd = std::string(POURLY_BINARY_DIR) + "/pourly " + args + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  int status = pclose(pipe.release());
  return {WEXITSTATUS(status), out};
}

}  // namespace pourly::testing
