#pragma once
// Runs the game on a web page: the window run (window_host.h) on the page's canvas, one frame
// per animation frame of the browser, the store's folder kept in IndexedDB. The page can watch
// the run through Module.pourly:
//   frames       frames run so far
//   firstFrameMs when the first frame was drawn (performance.now())
//   frameMs      how long the last frame took to run and draw
//   particles    the drops on screen in the last frame
//   summary      the game's fields of the headless summary line, a few times a second
//   synced       writes of the store to IndexedDB finished
//   ended        the run is over, with its exit code in exitCode
//   textField    the text field a tap may type into (internal/web_text_field.h)
// and calls Module.pourly.beforeFrame and afterFrame around each frame when the page sets them
// (web/loader.js). A hidden page pauses the game (OnApplicationPause) and writes the store.
// and read a stored value with Module.ccall("pourly_store_int", "number", ["string"], [key]).
#include <ostream>

#include "platform/host/game_hooks.h"
#include "platform/host/host_options.h"

namespace pourly {

// Starts the run and returns at once; the browser calls the frames. Returns non-zero (an exit
// code) when the run cannot start.
int StartWebHost(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                 std::ostream& err);

}  // namespace pourly
