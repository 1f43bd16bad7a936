/*
 * Runs the window host inside the test process on SDL's offscreen, software and dummy drivers, and
 * checks its exit codes, error text, pictures and recordings. Most tests adjust the result of
 * Options and hand it to Run, which plays a whole run in one call; the test of the screen after a
 * replay steps WindowHostRun itself. Key presses are pushed into SDL's queue before the run that
 * should see them.
 */
#include "platform/host/window_host.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/game_hooks.h"
#include "platform/host/replay.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

// Creates the folder but not the file, so a name with further folders in it stays unwritable.
std::filesystem::path Temp(const std::string& name) {
  auto dir = ProcessTempDir() / "window-host";
  std::filesystem::create_directories(dir);
  return dir / name;
}

// The real program's set-up and the sandbox level, in a window on SDL's
// offscreen driver (the screenshot test runs the real program under Xvfb).
class WindowHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // SDL reads these when a subsystem starts, so they must be set before the first run. The last
    // argument, 1, overrides values from the shell.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  HostOptions Options() {
    HostOptions o;
    o.scene = "sandbox";
    o.dataDir = Temp("data");
    return o;
  }
  int Run(const HostOptions& o) {
    GameHooks hooks = PourlyGameHooks();
    return RunWindowHost(o, hooks, out, err);
  }
  // Both streams collect over all runs of one test; a later search of err also sees the earlier
  // runs' messages.
  std::ostringstream out, err;
};

TEST_F(WindowHostTest, AScreenshotRunWritesTheLastFrameAsAPicture) {
  auto o = Options();
  o.frames = 3;
  o.screenshot = Temp("shot.png");
  // A picture left by an earlier run must not pass for this one's.
  std::filesystem::remove(*o.screenshot);
  ASSERT_EQ(Run(o), 0) << err.str();
  SDL_Surface* s = IMG_Load(o.screenshot->string().c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 540);
  EXPECT_EQ(s->h, 960);
  SDL_FreeSurface(s);
}

TEST_F(WindowHostTest, F3ShowsTheFrameTimes) {
  auto o = Options();
  o.frames = 2;
  o.screenshot = Temp("overlay.png");
  auto topLeftDark = [&] {
    SDL_Surface* s = IMG_Load(o.screenshot->string().c_str());
    if (!s) return false;
    // The shifts below need a known 32-bit layout, whatever format the PNG was loaded in.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    // The pitch is in bytes, so a quarter of it is a row of pixels: this is pixel (14, 14).
    Uint32 px = static_cast<Uint32*>(argb->pixels)[14 * argb->pitch / 4 + 14];
    SDL_FreeSurface(argb);
    SDL_FreeSurface(s);
    // The three channels add up to at most 765; below 300 means an average under 100.
    return int(px >> 16 & 255) + int(px >> 8 & 255) + int(px & 255) < 300;
  };
  ASSERT_EQ(Run(o), 0) << err.str();
  EXPECT_FALSE(topLeftDark()) << "no overlay unless asked for";
  // The key press waits in SDL's queue for the window's first frame.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SDL_Event f3{};
  f3.type = SDL_KEYDOWN;
  f3.key.keysym.sym = SDLK_F3;
  SDL_PushEvent(&f3);
  ASSERT_EQ(Run(o), 0) << err.str();
  // SDL counts the inits of a subsystem. The test's own init kept the event queue, and the F3 in
  // it, alive for the run; this call balances it.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_TRUE(topLeftDark());
}

TEST_F(WindowHostTest, BackOnTheLaunchSceneClosesTheWindow) {
  auto escape = [] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
  };
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  auto o = Options();
  o.scene = "MainMenu";  // build index 0
  o.frames = 100;
  o.screenshot = Temp("closed.png");
  escape();
  // Closing before the requested 100 frames are done is reported as 3, not as success.
  EXPECT_EQ(Run(o), 3);
  EXPECT_NE(err.str().find("the window closed at frame 1 of 100"), std::string::npos) << err.str();
  // In a level it is the game's key and the run goes on.
  o.scene = "sandbox";
  escape();
  EXPECT_EQ(Run(o), 0) << err.str();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(WindowHostTest, RecordingAReplayedRunGivesTheReplayBack) {
  Replay script;
  script.width = 540;
  script.height = 960;
  auto frame = [](bool p, bool h, bool r, Vec2 pos) {
    ReplayFrame f;
    f.pressed = p;
    f.held = h;
    f.released = r;
    f.position = pos;
    return f;
  };
  // A press at (100, 500), a drag over two frames and a release at (220, 540). The press frame is
  // also held, the release frame is not.
  script.frames = {frame(false, false, false, {270, 480}), frame(true, true, false, {100, 500}),
                   frame(false, true, false, {160, 520}),  frame(false, true, false, {220, 540}),
                   frame(false, false, true, {220, 540}),  frame(false, false, false, {220, 540})};
  script.frames[5].keys = {Key::Delete};
  auto replayFile = Temp("script.json"), recordFile = Temp("recorded.json");
  script.Save(replayFile);
  auto o = Options();
  o.replay = replayFile;
  // With 0 the replay sets the length, so the recording holds the same six frames and none after
  // them.
  o.frames = 0;
  o.record = recordFile;
  o.screenshot = Temp("recorded.png");
  ASSERT_EQ(Run(o), 0) << err.str();
  EXPECT_EQ(Replay::Load(recordFile).ToJson(), script.ToJson());
}

// A replay plays on the screen it was made on; the live play after it is on the window's
// shape (a page turned sideways meanwhile lays out sideways once the replay is over).
TEST_F(WindowHostTest, AfterAReplayTheScreenIsTheWindows) {
  Replay script;
  script.width = 1080;
  script.height = 1920;
  script.frames.resize(3);
  auto replayFile = Temp("short.json");
  script.Save(replayFile);
  auto o = Options();
  o.replay = replayFile;
  o.width = 960;
  o.height = 540;
  GameHooks hooks = PourlyGameHooks();
  // Stepped by hand because the engine's input has to be looked at between frames, which Run does
  // not allow.
  WindowHostRun run(o, hooks, out, err);
  ASSERT_EQ(run.Begin(), 0) << err.str();
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(run.Frame());
    const InputState& input = run.engine().input();
    // Frames 0 to 2 come from the three-frame script, 3 and 4 are live.
    if (frame < 3) {
      EXPECT_EQ(input.screenWidth, 1080);
      EXPECT_EQ(input.screenHeight, 1920);
    } else {
      EXPECT_EQ(input.screenWidth, 960);
      EXPECT_EQ(input.screenHeight, 540);
    }
  }
  run.Finish();
}

TEST_F(WindowHostTest, BadInputAndUnwritableFilesGiveExitCodes) {
  auto bad = Temp("bad.json");
  // A string where a number belongs; the error has to name the exact place, frames[0].x.
  std::ofstream(bad) << R"({"frames": [{"x": "left"}]})";
  auto o = Options();
  o.replay = bad;
  o.screenshot = Temp("never.png");
  // Code 2 stands for input that cannot be used, here a broken replay and below an unknown scene;
  // a picture that cannot be written gives 3.
  EXPECT_EQ(Run(o), 2);
  EXPECT_NE(err.str().find("frames[0].x"), std::string::npos) << err.str();

  o = Options();
  o.scene = "NoSuchScene";
  o.screenshot = Temp("never.png");
  EXPECT_EQ(Run(o), 2);

  o = Options();
  o.frames = 1;
  o.screenshot = Temp("no/such/folder/shot.png");
  EXPECT_EQ(Run(o), 3);
  EXPECT_NE(err.str().find("shot.png"), std::string::npos) << err.str();
}

TEST_F(WindowHostTest, WithoutADisplayItSaysSoAndLeavesTheRunToTheCaller) {
  std::map<std::string, std::optional<std::string>> saved;
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    // Copied into a string because the pointer from getenv may not outlive the unsetenv below.
    saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
    unsetenv(name);
  }
  auto o = Options();
  o.frames = 1;
  try {
    Run(o);
    ADD_FAILURE() << "expected NoDisplayError";
  } catch (const NoDisplayError& e) {
    EXPECT_EQ(std::string(e.what()), "DISPLAY is not set");
  }
  // The suite's set-up runs only once, so tests after this one still need the offscreen driver.
  // Variables that were unset before stay unset.
  for (auto& [name, value] : saved)
    if (value) setenv(name.c_str(), value->c_str(), 1);
}

}  // namespace
}  // namespace pourly
