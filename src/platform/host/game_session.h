#pragma once
// Everything a run of the game needs around the engine: the store in the data
// directory, the game's types, and the first scene. Both hosts start from here.
#include <memory>

#include "platform/core/engine.h"
#include "platform/host/game_hooks.h"
#include "platform/host/host_options.h"

namespace pourly {

class GameSession {
 public:
  // Throws std::runtime_error (bad assets folder, unreadable build list, bad service address).
  GameSession(const HostOptions& options, const GameHooks& hooks);
  ~GameSession();

  Engine& engine() { return *engine_; }
  // The scene the options name, else the build's first; throws with a one-line reason.
  void LoadFirstScene();
  const HostOptions& options() const { return options_; }
  const GameHooks& hooks() const { return hooks_; }

 private:
  HostOptions options_;
  GameHooks hooks_;
  // Outlives the engine: objects going away at the end still reach the HTTP client.
  std::unique_ptr<RunServices> services_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace pourly
