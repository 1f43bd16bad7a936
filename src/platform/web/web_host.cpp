#include "platform/web/web_host.h"

#include <emscripten.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/summary.h"
#include "platform/host/window_host.h"
#include "platform/store/player_prefs.h"
#include "platform/web/internal/idb_sync.h"
#include "platform/web/internal/web_controls.h"
#include "platform/web/internal/web_text_field.h"

namespace pourly {
namespace {

struct WebRun {
  WebRun(const HostOptions& options, const GameHooks& hooks, std::ostream& out, std::ostream& err)
      : hooks(hooks), window(options, hooks, out, err), sync(*options.dataDir) {}
  GameHooks hooks;
  WindowHostRun window;
  IdbSync sync;
  WebTextField textField;
  int frames = 0;
  bool ended = false;
};

double Particles(const GameHooks& hooks) {
  if (!hooks.overlayCounts) return 0;
  for (const auto& [name, value] : hooks.overlayCounts())
    if (name == "particles") return value;
  return 0;
}

void Tick(void* arg) {
  WebRun& run = *static_cast<WebRun*>(arg);
  if (run.ended) return;
  // The page's queued typing goes in before the frame takes its events.
  EM_ASM({
    if (Module.pourly.beforeFrame) Module.pourly.beforeFrame();
  });
  auto start = std::chrono::steady_clock::now();
  bool more = run.window.Frame();
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ++run.frames;
  run.sync.AfterFrame();
  if (more) {
    run.textField.AfterFrame(run.window);
    ReportControls(run.window);
  }
  EM_ASM(
      {
        var p = Module.pourly;
        p.frames = $0;
        p.frameMs = $1;
        p.particles = $2;
        if ($0 == 1) p.firstFrameMs = performance.now();
        if (p.samples) p.samples.push([ $1, $2 ]);
        if (p.afterFrame) p.afterFrame();
      },
      run.frames, ms, Particles(run.hooks));
  // The game's fields of the headless summary line (docs/summary.md), a few times a second.
  if (run.hooks.addSummary && (run.frames % 10 == 1 || !more)) {
    SummaryLine line;
    run.hooks.addSummary(line);
    const std::string text = line.Dump();
    EM_ASM({ Module.pourly.summary = JSON.parse(UTF8ToString($0)); }, text.c_str());
  }
  if (more) return;
  run.ended = true;
  emscripten_cancel_main_loop();
  int code = run.window.Finish();
  run.sync.Now();
  EM_ASM(
      {
        Module.pourly.ended = true;
        Module.pourly.exitCode = $0;
      },
      code);
}

// The console's levels match the log's, so a page's console shows errors as errors and the
// rest as information.
void LogToConsole(const LogLine& line) {
  if (line.level == LogLevel::Error) {
    EM_ASM({ console.error(UTF8ToString($0)); }, line.text.c_str());
  } else {
    EM_ASM({ console.info(UTF8ToString($0)); }, line.text.c_str());
  }
}

}  // namespace

int StartWebHost(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                 std::ostream& err) {
  EM_ASM({
    if (!Module.pourly) Module.pourly = {};
    Module.pourly.frames = 0;
  });
  Log::SetEcho(false);
  Log::AddSink(&LogToConsole);
  // Lives as long as the page: the browser may call a frame until the page goes away.
  auto* run = new WebRun(options, hooks, out, err);
  run->window.KeepOpen();
  if (int code = run->window.Begin()) return code;
  // A page being hidden or closed may never come back: the game hears of it at once, as an
  // app being paused (it stores what it must), and what the store holds goes out now. The
  // frames stop meanwhile, so this cannot wait for the next one.
  EM_ASM({
    var hidden = false;
    var leave = function() {
      if (!hidden) {
        hidden = true;
        Module.ccall("pourly_page_hidden", null, ["number"], [1]);
      }
      if (!Module.pourly.flushStore()) FS.syncfs(false, function(err){});
    };
    var back = function() {
      if (hidden) {
        hidden = false;
        Module.ccall("pourly_page_hidden", null, ["number"], [0]);
      }
    };
    document.addEventListener(
        "visibilitychange",
        function() { document.visibilityState == "hidden" ? leave() : back(); });
    window.addEventListener("pagehide", leave);
    document.addEventListener("freeze", leave);
    window.addEventListener("pageshow", back);
  });
  emscripten_set_main_loop_arg(Tick, run, 0, false);
  return 0;
}

}  // namespace pourly

extern "C" EMSCRIPTEN_KEEPALIVE void pourly_page_hidden(int hidden) {
  if (pourly::Engine::exists()) pourly::Engine::current().SendApplicationPause(hidden != 0);
}

// Gives 0 both when no engine exists and when the key has no stored value.
extern "C" EMSCRIPTEN_KEEPALIVE int pourly_store_int(const char* key) {
  if (!pourly::Engine::exists()) return 0;
  return pourly::PlayerPrefs::GetInt(key, 0);
}
