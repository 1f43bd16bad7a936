#pragma once
// The orthographic camera looking along +z at the 2D scene. It sees
// 2 * orthographicSize world units from the bottom of the screen to the top;
// the width follows the screen's aspect. Its rotation is not used.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pourly {

template <class T>
class Describer;

class Camera : public Component {
 public:
  static void Describe(Describer<Camera>& d);

  float orthographicSize = 5;  // half the visible height, world units
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  // The camera on the first active object tagged "MainCamera"; nullptr if none.
  static Camera* main();

  // Screen pixels (top-left origin, y down; Screen::width x Screen::height) to
  // world units at depth 0: the result's z is 0 whatever the input's z is.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;

  // The same mappings for an explicit camera centre, size and screen, for the
  // window host and for code that has no camera object at hand.
  static Vec2 ScreenToWorld(Vec2 screen, Vec2 cameraCentre, float orthographicSize, int screenWidth,
                            int screenHeight);
  static Vec2 WorldToScreen(Vec2 world, Vec2 cameraCentre, float orthographicSize, int screenWidth,
                            int screenHeight);
};

}  // namespace pourly
