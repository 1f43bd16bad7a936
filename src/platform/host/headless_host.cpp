#include "platform/host/headless_host.h"

#include <algorithm>

#include "platform/host/game_session.h"
#include "platform/host/replay.h"
#include "platform/input/input.h"
#include "platform/net/http_client.h"

namespace pourly {

HeadlessResult RunHeadlessOnce(const HostOptions& options, const GameHooks& hooks,
                               const FrameObserver& afterFrame) {
  HeadlessResult result;
  Replay replay;
  std::unique_ptr<GameSession> session;
  try {
    if (options.replay) replay = Replay::Load(*options.replay);
    session = std::make_unique<GameSession>(options, hooks);
    replay.Apply(0, session->engine().input());
    session->LoadFirstScene();
  } catch (const std::exception& e) {
    result.code = 2;
    result.error = e.what();
    return result;
  }
  Engine& engine = session->engine();
  const size_t replayFrames = replay.frames.size();
  const size_t total = options.frames ? replayFrames + *options.frames
                                      : std::max<size_t>(kDefaultHeadlessFrames, replayFrames);
  size_t frame = 0;
  while (frame < total) {
    replay.Apply(frame, engine.input());
    // Escape on the launch scene leaves the game, as in the window.
    const bool leaving =
        engine.input().keyPressed(Key::Escape) && engine.activeSceneBuildIndex() == 0;
    engine.Frame(Clock::kFixedDeltaTime);
    // The frame's requests are answered before the next frame, so the run goes the same way
    // however fast the network is.
    if (options.waitNetwork) HttpClient::Current().WaitUntilIdle();
    ++frame;
    if (afterFrame) afterFrame(engine, frame);
    if (leaving) break;
    // A finished level ends the run early, but never before its replay is over.
    if (!options.frames && frame >= replayFrames && hooks.stopAfterFrames) {
      auto left = hooks.stopAfterFrames();
      if (left && *left <= 0) break;
    }
  }
  result.summary.Add("scene", options.scene.empty() ? engine.activeSceneName() : options.scene);
  result.summary.Add("frames", frame);
  if (hooks.addSummary) hooks.addSummary(result.summary);
  return result;
}

int RunHeadless(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                std::ostream& err) {
  HeadlessResult r = RunHeadlessOnce(options, hooks);
  if (r.code != 0) {
    err << hooks.name << ": " << r.error << "\n";
    return r.code;
  }
  out << r.summary.Dump() << "\n";
  out.flush();
  return 0;
}

}  // namespace pourly
