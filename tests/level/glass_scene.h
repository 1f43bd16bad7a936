#pragma once
// The glass tests on the kit's glass level (kit/level_scenes.h), as levels "1" to "3" of a
// small build list. Particles are bodies made in code and handed to the triggers.
#include <nlohmann/json.hpp>
#include <string>

#include "kit/level_scenes.h"
#include "leaderboard/check_score_eligibility.h"
#include "level/game_manager.h"
#include "level/glass_fill.h"
#include "level/glass_out.h"
#include "level/level_fixture.h"
#include "platform/core/behaviour.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/ui/slider.h"
#include "progress/temp_assets.h"

namespace pourly::testing {

// The glass level's objects, as a scene file lists them.
inline nlohmann::json GlassLevelObjects() {
  return kit::Scene(kit::GlassLevel())["objects"];
}

class GlassTest : public LevelTest {
 protected:
  GlassTest() {
    for (std::string name : {"1", "2", "3"}) assets_.Scene(name, GlassLevelObjects());
    std::filesystem::create_directory_symlink(std::filesystem::path(POURLY_ASSETS_DIR) / "sounds",
                                              assets_.root() / "sounds");
    EngineOptions options;
    options.assets = assets_.root();
    options.build = TestBuild({"MainMenu", "LevelMenu", "1", "2", "3"});
    engine(options);
  }

  // Loads a level and runs its first frame, so that everything has started.
  void Play(const std::string& level, float ink = 1) {
    engine().LoadSceneNow(level);
    Frame();
    pen().SetValue(ink);
  }
  GlassFill& fill() { return *engine().Find("Fill")->GetComponent<GlassFill>(); }
  GlassOut& out() { return *engine().Find("Out")->GetComponent<GlassOut>(); }
  Slider& pen() { return *engine().Find("Pen")->GetComponent<Slider>(); }
  GameObject& retryPanel() { return *CHeckScoreEligibility::instance->GOPanel; }
  GameObject& levelComplete() {
    return *engine().Find("Controller")->GetComponent<GameManager>()->LevComp;
  }

  // A fluid particle as the taps make them, away from the glass.
  GameObject* Particle(std::string tag = "DynamicParticle") {
    GameObject* p = engine().CreateObject("Particle");
    p->SetTag(std::move(tag));
    p->transform().SetPosition({5, 5, 0});
    auto* body = p->AddComponent<Rigidbody2D>();
    body->SetVelocity({0, -8});
    p->AddComponent<CircleCollider2D>()->SetRadius(0.05f);
    return p;
  }
  // Hands `n` new particles to the fill trigger, one per frame.
  void Pour(int n) {
    for (int i = 0; i < n; ++i) {
      fill().OnTriggerEnter2D(*Particle()->GetComponent<Collider2D>());
      Frame();
    }
  }

  TempAssets assets_;
};

}  // namespace pourly::testing
