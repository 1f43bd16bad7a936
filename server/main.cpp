// pourly-server: the reference backend on its own.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "server/admin_command.h"
#include "server/backend_server.h"
#include "server/backend_store.h"
#include "server/server_flags.h"

int main(int argc, char** argv) {
  using namespace pourly::server;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "admin") {
    return RunAdmin({args.begin() + 1, args.end()}, std::cout, std::cerr);
  }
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
  // The stop signals are blocked before any server thread starts, so every thread inherits
  // the mask and only the wait below takes them, on this thread, whenever they come.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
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
  int signal = 0;
  while (sigwait(&stopSignals, &signal) != 0) {
  }
  server.Quiesce();
  std::fprintf(stderr, "pourly-server: stopping\n");
  server.Stop();
  return 0;
}
