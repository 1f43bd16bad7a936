#pragma once
// A small level for the glass tests: a controller whose pen is a slider, the glass with its
// face, its fill and out triggers, the level-complete panel with three stars, a main camera
// with the win sound and a celebration effect, and the kept score-eligibility component with
// its retry panel. Particles are bodies made in code and handed to the triggers.
#include <nlohmann/json.hpp>
#include <string>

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

inline nlohmann::json GlassLevelObjects() {
  using nlohmann::json;
  json stars = json::array();
  for (int i = 1; i <= 3; ++i)
    stars.push_back({{"name", "Star" + std::to_string(i)}, {"active", false}});
  return json::array({
      {{"name", "Camera"},
       {"tag", "MainCamera"},
       {"components",
        {{{"type", "Camera"}},
         {{"type", "AudioSource"}, {"clip", "win.ogg"}, {"playOnAwake", false}}}},
       {"children", {{{"name", "Sparkles"}, {"components", {{{"type", "ParticleSystem"}}}}}}}},
      {{"name", "Keeper"},
       {"components", {{{"type", "CHeckScoreEligibility"}, {"GOPanel", "/Keeper/Retry"}}}},
       {"children", {{{"name", "Retry"}, {"active", false}}}}},
      {{"name", "Controller"},
       {"components",
        {{{"type", "GameManager"},
          {"SurpriseGlass", "glass_surprised"},
          {"HappyGlass", "glass_happy"},
          {"PenCapacity", "/Canvas/Pen"},
          {"LevComp", "/Canvas/LevelComplete"}}}}},
      {{"name", "Canvas"},
       {"components", {{{"type", "Canvas"}}}},
       {"children",
        {{{"name", "Pen"}, {"components", {{{"type", "Slider"}, {"value", 1}}}}},
         {{"name", "LevelComplete"}, {"active", false}, {"children", stars}}}}},
      {{"name", "Glass"},
       {"tag", "GlassParent"},
       {"components",
        {{{"type", "Rigidbody2D"}, {"bodyType", "Static"}},
         {{"type", "BoxCollider2D"}, {"size", {2, 0.2}}, {"offset", {0, -1}}}}},
       {"children",
        {{{"name", "Face"},
          {"components", {{{"type", "SpriteRenderer"}, {"sprite", "glass_neutral"}}}}},
         {{"name", "Fill"},
          {"components",
           {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {1.6, 1.6}}},
            {{"type", "GlassFill"}}}}},
         {{"name", "Out"},
          {"position", {0, 1.5}},
          {"components",
           {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {1.6, 0.4}}},
            {{"type", "GlassOut"}}}}}}}},
  });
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
