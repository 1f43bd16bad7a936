#pragma once
// The orthographic camera looking along +z at the 2D scene. It sees
// 2 * orthographicSize world units from the bottom of the screen to the top,
// and the width follows the screen's aspect, down to a 9:16 field: a screen
// narrower than that sees the field's full width and more height instead. So
// the field always fits, centred, whatever the window's shape. Its rotation is
// not used.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/input/input.h"

namespace pourly {

template <class T>
class Describer;

class Camera : public Component {
 public:
  static void Describe(Describer<Camera>& d);

  static constexpr float kFieldAspect = 9.0f / 16.0f;  // width / height that always fits

  float orthographicSize = 5;  // half the visible height, world units (on a wide enough screen)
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
  // Half the height seen on a screen of that shape.
  static float VisibleHalfHeight(float orthographicSize, int screenWidth, int screenHeight);
};

}  // namespace pourly
