#pragma once
// The level controller's test level (kit/level_scenes.h) on the game's real build list (its
// layers and collision rules), with pointer helpers in world units.
#include <vector>

#include "kit/level_scenes.h"
#include "level/game_manager.h"
#include "level_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/ui/slider.h"

namespace pourly::testing {

class ControllerTest : public LevelTest {
 protected:
  ControllerTest() { Reload(); }

  // A fresh engine with the level loaded and started.
  void Reload() {
    engine(kit::GameOptions());
    kit::Load(engine(), kit::ControllerLevel(), "controller level");
    gm = FindObjectOfType<GameManager>();
    Frame();  // Start: the set-up
  }

  // The camera sees 10 units from bottom to top: 192 pixels a unit, origin at the centre.
  static Vec2 Screen(Vec2 world) { return {540 + 192 * world.x, 960 - 192 * world.y}; }

  void PressAt(Vec2 w) {
    Press(Screen(w));
    Frame();
  }
  void HoldAt(Vec2 w) {
    Hold(Screen(w));
    Frame();
  }
  void ReleaseAt(Vec2 w) {
    Release(Screen(w));
    Frame();
  }
  // Press at the first point, hold through the others, release at the last.
  void Stroke(const std::vector<Vec2>& points, bool release = true) {
    PressAt(points.front());
    for (size_t i = 1; i < points.size(); ++i) HoldAt(points[i]);
    if (release) ReleaseAt(points.back());
  }
  // Points from `from` in `steps` equal steps of `step`.
  static std::vector<Vec2> Steps(Vec2 from, Vec2 step, int steps) {
    std::vector<Vec2> out{from};
    for (int i = 1; i <= steps; ++i) out.push_back(from + step * static_cast<float>(i));
    return out;
  }

  Rigidbody2D* BodyOf(const char* name) {
    return GameObject::Find(name)->GetComponent<Rigidbody2D>();
  }
  Slider& pen() { return *GameObject::Find("Pen")->GetComponent<Slider>(); }

  GameManager* gm = nullptr;
};

}  // namespace pourly::testing
