#include "platform/host/game_session.h"

#include "platform/audio/internal/media_volume.h"
#include "platform/core/class_wide.h"
#include "platform/host/engine_setup.h"
#include "platform/physics/physics_world.h"
#include "platform/store/key_value_store.h"

namespace pourly {

GameSession::GameSession(const HostOptions& options, const GameHooks& hooks)
    : options_(options), hooks_(hooks) {
  // A run starts with no class-wide state left by an earlier one in this process.
  ClassWideState::ResetAll();
  EngineOptions eo;
  eo.assets = options.assets;
  eo.seed = options.seed;
  engine_ = std::make_unique<Engine>(eo);
  SetUpEngine(*engine_);
  if (hooks_.addSystems) hooks_.addSystems(*engine_);
  if (!options.continuous.empty())
    engine_->system<PhysicsWorld>().continuous = options.continuous == "box2d"
                                                     ? PhysicsWorld::Continuous::Box2D
                                                     : PhysicsWorld::Continuous::Swept;
  if (options.inMemoryStore) {
    engine_->SetStore(KeyValueStore::OpenInMemory());
  } else {
    auto dir = options.dataDir ? *options.dataDir : DefaultDataDir(hooks_.name);
    engine_->SetStore(KeyValueStore::Open(dir / (hooks_.name + ".db")));
  }
  // Every sound of the run, the first one too, plays at the media volume.
  auto& volume = engine_->system<MediaVolume>();
  if (options.volume) {
    volume.UseForRun(*options.volume);
  } else {
    volume.level();
  }
  if (hooks_.startServices) services_ = hooks_.startServices(options, *engine_);
  if (hooks_.registerTypes) hooks_.registerTypes();
}

GameSession::~GameSession() {
  engine_.reset();
  services_.reset();
}

void GameSession::LoadFirstScene() {
  if (engine_->build().scenes.empty()) throw std::runtime_error("the build list has no scenes");
  const std::string& launch = engine_->build().scenes[0];
  const std::string scene = options_.scene.empty() ? launch : options_.scene;
  // The launch scene brings the objects a whole run keeps (the backend client, the ad
  // controller, the services); no frame shows it before the asked-for scene replaces it.
  if (scene != launch && options_.launchSceneFirst) {
    if (!engine_->build().hasScene(scene))
      throw std::runtime_error("scene \"" + scene + "\" is not in the build list");
    engine_->LoadSceneNow(launch);
  }
  engine_->LoadSceneNow(scene);
}

}  // namespace pourly
