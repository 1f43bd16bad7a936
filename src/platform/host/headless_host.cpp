#include "platform/host/headless_host.h"

#include <algorithm>

#include "platform/host/game_session.h"
#include "platform/host/replay.h"
#include "platform/host/summary.h"

namespace pourly {

int RunHeadless(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                std::ostream& err) {
  Replay replay;
  if (options.replay) {
    try {
      replay = Replay::Load(*options.replay);
    } catch (const ReplayError& e) {
      err << "pourly: " << e.what() << "\n";
      return 2;
    }
  }
  std::unique_ptr<GameSession> session;
  try {
    session = std::make_unique<GameSession>(options, hooks);
    replay.Apply(0, session->engine().input());
    session->LoadFirstScene();
  } catch (const std::exception& e) {
    err << "pourly: " << e.what() << "\n";
    return 2;
  }
  Engine& engine = session->engine();
  const size_t replayFrames = replay.frames.size();
  const size_t total = options.frames ? replayFrames + *options.frames
                                      : std::max<size_t>(kDefaultHeadlessFrames, replayFrames);
  size_t frame = 0;
  while (frame < total) {
    replay.Apply(frame, engine.input());
    engine.Frame(Clock::kFixedDeltaTime);
    ++frame;
    if (!options.frames && frame >= replayFrames && hooks.stopAfterFrames) {
      auto left = hooks.stopAfterFrames();
      if (left && *left <= 0) break;
    }
  }
  SummaryLine line;
  line.Add("scene", options.scene.empty() ? engine.activeSceneName() : options.scene);
  line.Add("frames", frame);
  if (hooks.addSummary) hooks.addSummary(line);
  out << line.Dump() << "\n";
  out.flush();
  return 0;
}

}  // namespace pourly
