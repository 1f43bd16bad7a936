#pragma once
// Runs the game in a window (SDL2): portrait 540x960 by default, resizable, the
// game's screen letterboxed to 9:16; world and UI drawn every frame; mouse,
// touch and keys as the game's input; sounds through SDL_mixer; F3 shows frame
// times. With --screenshot it renders the frames asked for, writes the last as
// a PNG and exits; with --record it writes the run's input as a replay.
#include <memory>
#include <ostream>

#include "platform/core/math.h"
#include "platform/host/game_hooks.h"
#include "platform/host/host_options.h"
#include "platform/host/window_display.h"  // NoDisplayError

namespace pourly {

// Exit codes: 0 done, 2 bad input (replay, scene, assets), 3 the screenshot or
// the recording could not be written (also when the window closed first).
// Escape (Android's back) on the launch scene closes the window. Throws NoDisplayError before
// anything else when there is no display; the caller then runs headless.
int RunWindowHost(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                  std::ostream& err);

// The same run driven one frame at a time by a loop outside, such as a browser's (which paces
// the frames itself): Begin, then Frame until it returns false, then Finish for the exit code.
class WindowHostRun {
 public:
  WindowHostRun(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                std::ostream& err);
  ~WindowHostRun();
  WindowHostRun(const WindowHostRun&) = delete;
  WindowHostRun& operator=(const WindowHostRun&) = delete;

  // Opens the window and loads the first scene; non-zero (an exit code) when it cannot.
  int Begin();
  // Runs one frame; false once the run is over.
  bool Frame();
  int Finish();
  // Escape on the launch scene no longer ends the run (a page cannot close its window).
  void KeepOpen();
  // Valid between Begin and Finish.
  Engine& engine();
  // A point of the game's screen in the window's output pixels (a page's canvas pixels).
  Vec2 ScreenToOutput(Vec2 screen) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> run_;
};

// Frames a screenshot run renders when --frames is not given.
constexpr int kDefaultScreenshotFrames = 60;

}  // namespace pourly
