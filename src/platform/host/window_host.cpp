#include "platform/host/window_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/audio/internal/media_volume.h"
#include "platform/audio/internal/sdl_audio_backend.h"
#include "platform/host/game_session.h"
#include "platform/host/internal/frame_pacer.h"
#include "platform/host/internal/window_input.h"
#include "platform/host/internal/window_recorder.h"
#include "platform/host/replay.h"
#include "platform/host/window_frame_stats.h"
#include "platform/host/window_physics_clock.h"
#include "platform/render/sdl_scene_drawer.h"
#include "platform/ui/ui_system.h"

namespace pourly {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kLongestFrame = 0.1;  // after a stall the game slows down instead of jumping
// The least a control takes presses in, in window units: a fingertip on a phone's page.
constexpr float kTouchTarget = 44;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

class WindowRun {
 public:
  WindowRun(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
            std::ostream& err)
      : options_(options), hooks_(hooks), out_(out), err_(err) {}

  int Run() {
    if (int code = Begin()) return code;
    while (Running()) {
      Frame();
      // The browser paces its own main loop; the desktop holds a fixed 60 FPS beat.
      if (!fixedFrames_) pacer_.Wait();
    }
    return Finish();
  }

  int Begin() {
    display_ = std::make_unique<WindowDisplay>(
        WindowDisplay::Options{options_.width, options_.height, hooks_.title});
    display_->SetIcon(options_.assets / "sprites" / "logo.svg");
    return Prepare();
  }

  bool Running() const { return !quit_ && (!total_ || frame_ < *total_); }

 private:
  int Prepare() {
    try {
      if (options_.replay) replay_ = Replay::Load(*options_.replay);
    } catch (const ReplayError& e) {
      err_ << hooks_.name << ": " << e.what() << "\n";
      return 2;
    }
    screenW_ = options_.replay ? replay_.width : options_.width;
    screenH_ = options_.replay ? replay_.height : options_.height;
    try {
      session_ = std::make_unique<GameSession>(options_, hooks_);
      Engine& engine = session_->engine();
      physicsMeasured_ = physicsClock_.Install(engine);
      if (!options_.screenshot) InstallSdlAudio(engine);
      live_.screenWidth = screenW_;
      live_.screenHeight = screenH_;
      engine.input() = live_;
      replay_.Apply(0, engine.input());
      session_->LoadFirstScene();
    } catch (const std::exception& e) {
      err_ << hooks_.name << ": " << e.what() << "\n";
      return 2;
    }
    drawer_ = std::make_unique<SdlSceneDrawer>(display_->renderer(), options_.assets);
    if (options_.record) recorder_.emplace(*options_.record, screenW_, screenH_);
    size_t replayFrames = replay_.frames.size();
    if (options_.screenshot) {
      int extra = std::max(0, options_.frames.value_or(kDefaultScreenshotFrames));
      total_ = std::max<size_t>(1, replayFrames + static_cast<size_t>(extra));
    } else if (options_.frames) {
      total_ = replayFrames + static_cast<size_t>(std::max(0, *options_.frames));
    }
    fixedFrames_ = options_.screenshot.has_value();
    UpdateView();
    return 0;
  }

  void UpdateView() {
    int w = 0, h = 0;
    display_->OutputSize(w, h);
    // The game's screen takes the window's shape, as a phone's does when it turns, and the
    // layout follows it. A replay's positions belong to the screen it was made on, and a
    // recording keeps one screen, so those keep theirs, shown as large as fits; once a replay
    // is over the play is live, on the window's shape (but for a screenshot of the replay).
    const bool replayOver = frame_ >= replay_.frames.size() && !options_.screenshot;
    if ((!options_.replay || replayOver) && !options_.record && w > 0 && h > 0) {
      screenW_ = w;
      screenH_ = h;
      live_.screenWidth = w;
      live_.screenHeight = h;
    }
    view_ = ScreenView::Fit(w, h, screenW_, screenH_);
    input_.SetPixelRatio(display_->PixelRatio());
  }

 public:
  // One frame: the window's events, the engine, the drawing.
  void Frame() {
    Engine& engine = session_->engine();
    auto frameStart = frameStart_ = Clock::now();
    if (frame_ == 0) last_ = frameStart;
    {
      Events();
      bool replaying = frame_ < replay_.frames.size();
      if (options_.replay && frame_ == replay_.frames.size() && frame_ > 0) {
        UpdateView();
        drawer_->sprites().Clear();
      }
      engine.input() = live_;
      if (replaying) {
        replay_.Apply(frame_, engine.input());
        engine.input().text = replay_.frames[frame_].text;
        engine.input().backspace = false;
        live_.position = engine.input().position;  // the pointer stays put when the replay ends
      }
      if (recorder_) recorder_->Add(engine.input(), engine.input().text);

      double realDt = std::chrono::duration<double>(frameStart - last_).count();
      last_ = frameStart;
      double dt = (replaying || fixedFrames_ || frame_ == 0) ? kFrameSeconds
                                                             : std::min(realDt, kLongestFrame);
      FrameTimes times;
      auto t0 = Clock::now();
      engine.Frame(dt);
      times.updateMs = MsSince(t0);
      times.physicsMs = physicsClock_.TakeMs();
      if (overlay_ && hooks_.overlayCounts) times.counts = hooks_.overlayCounts();

      auto t1 = Clock::now();
      drawer_->Draw(engine, view_);
      if (overlay_) drawer_->DrawOverlay(OverlayLines(), view_);
      DrawVolumeBar(engine);
      SDL_RenderFlush(display_->renderer());
      times.renderMs = MsSince(t1);
      stats_.Add(times);

      ++frame_;
      if (options_.screenshot && total_ && frame_ == *total_) SaveScreenshot();
      SDL_RenderPresent(display_->renderer());
    }
  }

 private:
  // Shown for a moment after each change, fading out over its last fifth of a second.
  void DrawVolumeBar(Engine& engine) {
    auto* volume = engine.findSystem<MediaVolume>();
    if (!volume) return;
    double left = volume->barSecondsLeft();
    if (left <= 0) return;
    float opacity = static_cast<float>(std::min(1.0, left / 0.2));
    drawer_->DrawVolumeBar(volume->level(), MediaVolume::kMaxLevel, opacity, view_);
  }

  std::vector<std::string> OverlayLines() const {
    auto lines = stats_.OverlayLines();
    if (!physicsMeasured_) lines[1] = "physics not measured";
    return lines;
  }

  // The frame's window events into the live input.
  void Events() {
    input_.BeginFrame(live_);
    WindowControls controls;
    SDL_Event e;
    while (SDL_PollEvent(&e)) input_.Handle(e, view_, live_, controls);
    input_.EndFrame(live_);
    if (controls.quit) quit_ = true;
    // Back on the launch scene leaves the game, as a phone's back key does at an
    // app's first screen; anywhere else it is the game's key.
    if (live_.keyPressed(Key::Escape) && session_->engine().activeSceneBuildIndex() == 0 &&
        !keepOpen_)
      quit_ = true;
    if (controls.toggleOverlay) overlay_ = !overlay_;
    if (controls.resized) {
      UpdateView();
      drawer_->sprites().Clear();  // rasterised again at the new size, once
    }
    if (controls.focused) session_->engine().SendApplicationPause(!*controls.focused);
    // A fingertip's width in window units (CSS pixels on a page), on the game's screen.
    session_->engine().system<UiSystem>().SetMinimumTarget(kTouchTarget * display_->PixelRatio() /
                                                           std::max(view_.scale(), 1e-3f));
    FollowTextField();
  }

  // SDL sends typed text (and shows a phone's keyboard) while a shown, uncovered input field is
  // selected; otherwise +, = and - reach the game as keys.
  void FollowTextField() {
    const bool wanted = session_->engine().system<UiSystem>().textField() != nullptr;
    input_.SetTextEntry(wanted);
    if (wanted != (SDL_IsTextInputActive() == SDL_TRUE))
      wanted ? SDL_StartTextInput() : SDL_StopTextInput();
  }

  void SaveScreenshot() {
    try {
      display_->SavePng(*options_.screenshot);
    } catch (const std::exception& e) {
      err_ << hooks_.name << ": " << e.what() << "\n";
      failed_ = true;
    }
  }

 public:
  // Writes the screenshot and the recording asked for; returns the exit code.
  int Finish() {
    if (options_.screenshot && total_ && frame_ < *total_) {
      err_ << hooks_.name << ": the window closed at frame " << frame_ << " of " << *total_
           << "; no screenshot written\n";
      failed_ = true;
    }
    if (recorder_) {
      try {
        recorder_->Save();
        out_ << hooks_.name << ": recorded " << recorder_->replay().frames.size() << " frames to "
             << recorder_->file().string() << "\n";
      } catch (const std::exception& e) {
        err_ << hooks_.name << ": " << e.what() << "\n";
        failed_ = true;
      }
    }
    drawer_.reset();
    session_.reset();
    return failed_ ? 3 : 0;
  }

  Engine& engine() { return session_->engine(); }
  Vec2 ScreenToOutput(Vec2 screen) const { return view_.ToOutput(screen); }
  bool keepOpen_ = false;  // a page has no window to close: back on the launch scene stays

 private:
  HostOptions options_;
  GameHooks hooks_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<WindowDisplay> display_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<SdlSceneDrawer> drawer_;
  PhysicsClock physicsClock_;
  bool physicsMeasured_ = false;
  Replay replay_;
  std::optional<WindowRecorder> recorder_;
  WindowInput input_;
  InputState live_;
  ScreenView view_;
  FrameStats stats_;
  FramePacer pacer_{60};
  int screenW_ = 540, screenH_ = 960;
  size_t frame_ = 0;
  Clock::time_point frameStart_, last_;
  std::optional<size_t> total_;
  bool fixedFrames_ = false;
  bool overlay_ = false;
  bool quit_ = false;
  bool failed_ = false;
};

}  // namespace

struct WindowHostRun::Impl : WindowRun {
  using WindowRun::WindowRun;
};

int RunWindowHost(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                  std::ostream& err) {
  WindowRun run(options, hooks, out, err);
  return run.Run();
}

WindowHostRun::WindowHostRun(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                             std::ostream& err)
    : run_(std::make_unique<Impl>(options, hooks, out, err)) {}
WindowHostRun::~WindowHostRun() = default;
int WindowHostRun::Begin() {
  return run_->Begin();
}
bool WindowHostRun::Frame() {
  if (run_->Running()) run_->Frame();
  return run_->Running();
}
int WindowHostRun::Finish() {
  return run_->Finish();
}
void WindowHostRun::KeepOpen() {
  run_->keepOpen_ = true;
}
Engine& WindowHostRun::engine() {
  return run_->engine();
}
Vec2 WindowHostRun::ScreenToOutput(Vec2 screen) const {
  return run_->ScreenToOutput(screen);
}

}  // namespace pourly
