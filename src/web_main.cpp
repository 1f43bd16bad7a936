// pourly on a web page: the flags come from the page's address (app/page_query.h),
// the assets and the font from the preloaded data, the store from IndexedDB.
#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/app_flags.h"
#include "app/game_hooks.h"
#include "app/page_query.h"
#include "platform/web/web_host.h"

int main() {
  using namespace pourly;
  const std::string query = emscripten_run_script_string("location.search");
  const std::string origin = emscripten_run_script_string("location.origin");
  ParsedAppFlags flags;
  try {
    flags = ParseAppFlags(PageFlags(query, origin));
  } catch (const FlagError& e) {
    std::cerr << "pourly: the page's address: " << e.what() << "; starting without it\n";
    flags = ParseAppFlags(PageFlags("", origin));
  }
  AppOptions options = flags.options;
  options.dataDir = "/data";  // mounted on IndexedDB by the page
  setenv("SDL_VIDEODRIVER", "emscripten", 1);
  int code = StartWebHost(options, PourlyGameHooks(options), std::cout, std::cerr);
  if (code)
    EM_ASM(
        {
          Module.pourly.ended = true;
          Module.pourly.exitCode = $0;
        },
        code);
  return code;
}
