// pourly-server: the reference backend on its own.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "server/backend_server.h"
#include "server/backend_store.h"
#include "server/server_flags.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
  g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace pourly::server;
  std::vector<std::string> args(argv + 1, argv + argc);
  ServerFlags flags;
  try {
    flags = ParseServerFlags(args);
  } catch (const FlagError& e) {
    std::fprintf(stderr, "pourly-server: %s\n%s\n", e.what(), kServerUsage);
    return 2;
  }
  if (flags.help) {
    std::printf("%s\n", kServerUsage);
    return 0;
  }
  // Each connection is a file descriptor: the usual soft limit of 1024 would
  // refuse connections long before --max-connections does.
  if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  BackendServer server(flags.options);
  try {
    server.Start();
  } catch (const StoreUnavailable& e) {
    // The database --db names is not there to be had: as wrong as a bad flag.
    std::fprintf(stderr, "pourly-server: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pourly-server: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "pourly-server: serving on %s\n", server.baseUrl().c_str());
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!g_stop) pause();
  server.Stop();
  return 0;
}
